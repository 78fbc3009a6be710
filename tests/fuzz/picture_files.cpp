// Picture files come from outside: files linked to labels, files named by data fields.
// Any input either fails to read or becomes a BMP image that the picture holder takes,
// turns and draws onto a printer's one-bit bitmap, within the holder's bounds.
#include "objects/PictureImage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/Dib.h"
#include "platform/image/EmfSignature.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/Jpeg2000Signature.h"
#include "platform/image/Pgx.h"
#include "platform/image/WmfStructure.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace glyph;
    // Without a signature the extension's type chooses the reader: try those of
    // the types that have none (a ".wmf" or ".emf" file's type sends content of no
    // other kind to the metafile player), and one that lets the content decide.
    // Content whose signature chooses its reader (a metafile, JPEG 2000, PGX) is read
    // alike whatever the type, so it is read once: a few bytes of it may state a
    // picture of millions of pixels.
    const std::span bytes(data, size);
    const bool chosenBySignature = HasWmfSignature(bytes) || HasEmfSignature(bytes) || HasPgxSignature(bytes) ||
                         !Jpeg2000CoderOf(bytes).empty();
    for (const int type : {IMAGE_FORMAT_UNKNOWN, IMAGE_FORMAT_TGA, IMAGE_FORMAT_WBMP, IMAGE_FORMAT_WMF}) {
        if (type != IMAGE_FORMAT_UNKNOWN && chosenBySignature)
            break;
        CImage image;
        if (!image.Decode(bytes, type))
            continue;
        image.MakeTransparentWhite();
        if (image.HasTransparency())
            std::abort();
        std::vector<std::uint8_t> bmp = image.EncodeBmp();
        const std::optional<DibLayout> layout = ParseDib(bmp);
        if (!layout || layout->width != image.GetWidth() || layout->height != image.GetHeight())
            std::abort();
        CImageObject holder;
        if (!holder.Attach(std::move(bmp)) || !holder.Rotate(90))
            std::abort();
        CDC dc = CDC::CreateMono(64, 48);
        holder.Draw(dc, 0, 0, 64, 48);
    }
    return 0;
}
