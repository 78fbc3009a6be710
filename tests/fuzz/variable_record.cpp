// A variable's stored record comes from document files and clipboard data. Any bytes
// must either load or raise an archive error; a record that loads must give its
// values (serial steps, dates, text rules with whatever counts it holds) without
// hanging or crashing, and store and load again to the same record.
#include "document/Variable.h"
#include "objects/LabelNo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    CVariable variable;
    try {
        CArchive in(std::vector<std::uint8_t>(data, data + size));
        variable.Serialize(in);
    } catch (const CArchiveException&) {
        return 0;
    }
    variable.SetDocument(nullptr);
    for (int index : {0, 1, 7, 1 << 30}) {
        CLabelNo label;
        label.m_nIndex = index;
        label.m_nLabel = index / 2;
        label.m_nCopy = index % 3;
        variable.GetValueAt(&label, nullptr, CLOCKMODE_PROGRAM);
    }
    variable.GetDisplayValue(nullptr, CLOCKMODE_PROGRAM);
    variable.GetPrinterRepeat();
    variable.GetPrinterStep(3);

    CArchive out;
    variable.Serialize(out);
    CVariable again;
    CArchive back(out.TakeBytes());
    again.Serialize(back);
    if (!again.IsEqual(variable) || back.Remaining() != 0)
        std::abort();
    return 0;
}
