// Label-stock preset lines come from preset files that users exchange. Any text must
// parse without harm, and the preset it gives must turn into a label format.
#include "document/LabelFormat.h"
#include "document/LabelPreset.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph;
    PREDEFINELABEL preset;
    if (!preset.FromText(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    CLabelFormat format;
    preset.ToLabelFormat(format);
    format.GetLabelCell(3);
    format.GetPageContentSize();
    PREDEFINELABEL again;
    again.FromText(preset.ToText());
    return 0;
}
