// The label format is the first record of every document file. Any bytes must either
// load or raise an archive error; a record that loads must store and load again to
// the same record.
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    CLabelFormat format;
    try {
        CArchive in(std::vector<std::uint8_t>(data, data + size));
        format.Serialize(in);
    } catch (const CArchiveException&) {
        return 0;
    } catch (const CRefusedInput&) {
        return 0;
    }
    CArchive out;
    format.Serialize(out);
    CLabelFormat again;
    CArchive back(out.TakeBytes());
    again.Serialize(back);
    if (!again.IsEqual(format) || back.Remaining() != 0)
        std::abort();
    // The layout arithmetic must cope with whatever counts the file held.
    for (int index : {-1, 0, 7, 1 << 30}) {
        format.GetLabelCell(index);
        format.GetLabelOrigin(index);
    }
    format.GetPageContentSize();
    return 0;
}
