// A document file from outside: any bytes must either load or fail with an archive
// error or the not-a-label-file refusal. A document that loads must store; what it
// stores must load, and after that one pass the stored bytes must stay the same
// through every further open and save.
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/UserInteraction.h"
#include "platform/Archive.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> Store(glyph::CGMDoc& doc)
{
    glyph::CArchive out;
    glyph::SerializeDocument(doc, out);
    return out.TakeBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    CGMDoc doc;
    try {
        CArchive in(std::vector<std::uint8_t>(data, data + size));
        SerializeDocument(doc, in);
    } catch (const CArchiveException&) {
        return 0;
    } catch (const CRefusedInput&) {
        return 0;
    }
    CGMDoc second;
    CArchive once(Store(doc));
    SerializeDocument(second, once);
    const std::vector<std::uint8_t> settled = Store(second);
    CGMDoc third;
    CArchive twice(settled);
    SerializeDocument(third, twice);
    if (Store(third) != settled)
        std::abort();
    return 0;
}
