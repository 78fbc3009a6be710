// JPEG 2000 and PGX files come from outside like every picture file. The PGX reader
// either refuses the bytes or gives exactly its picture's samples within the bounds;
// a picture read through either path becomes a BMP image of its size and writes
// itself again as PGX and JPEG 2000 files that read back at that size.
#include "platform/image/Dib.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/Pgx.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace glyph;
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    if (const std::optional<PgxPicture> pgx = ReadPgx(bytes, error)) {
        if (pgx->width < 1 || pgx->height < 1 || pgx->width > picture_budget::kMaxSide ||
            pgx->height > picture_budget::kMaxSide || pgx->depth < 1 || pgx->depth > kPgxMaxDepth ||
            pgx->grey.size() != static_cast<std::size_t>(pgx->width) * static_cast<std::size_t>(pgx->height))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }

    for (const int type : {IMAGE_FORMAT_JP2, IMAGE_FORMAT_JPC, IMAGE_FORMAT_PGX}) {
        CImage image;
        if (!image.Decode(bytes, type))
            continue;
        const std::optional<DibLayout> layout = ParseDib(image.EncodeBmp());
        if (!layout || layout->width != image.GetWidth() || layout->height != image.GetHeight())
            std::abort();
        for (const int written : {IMAGE_FORMAT_PGX, IMAGE_FORMAT_JP2, IMAGE_FORMAT_JPC}) {
            std::vector<std::uint8_t> file;
            CImage again;
            if (!image.Encode(written, file) || !again.Decode(file, written) ||
                again.GetWidth() != image.GetWidth() || again.GetHeight() != image.GetHeight())
                std::abort();
        }
    }
    return 0;
}
