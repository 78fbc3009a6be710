// The picture printer reads the headers of whatever file stands at a picture's name,
// whoever wrote it. Any bytes must be read without touching memory past their end and
// without undefined arithmetic; the type, size and depth read do not depend on the
// comment looked for, a file of no known type reads as nothing at all, and no comment
// is found when none is looked for.
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureFileFacts.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace glyph;
    const std::span<const std::uint8_t> bytes(data, size);
    const PictureFileFacts plain = ReadPictureFileFacts(bytes, {});
    const PictureFileFacts marked = ReadPictureFileFacts(bytes, "Glyphmill BW Picture Printer");
    if (plain.commented || !plain.SameLayout(marked))
        std::abort();
    if (plain.type == IMAGE_FORMAT_UNKNOWN && (plain.width != 0 || plain.height != 0 || plain.depth != 0))
        std::abort();
    if (marked.type == IMAGE_FORMAT_UNKNOWN && marked.commented)
        std::abort();
    return 0;
}
