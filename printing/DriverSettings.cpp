#include "printing/DriverSettings.h"

#include "services/StringUtil.h"

#include <vector>

namespace glyph {

void DRIVERSETTINGS::Parse(std::string_view text)
{
    Reset();
    const std::vector<std::string> pieces = SplitString(text, ',');
    for (std::size_t i = 0; i < m_values.size() && i < pieces.size(); ++i)
        m_values[i] = AtoI(pieces[i]);
}

std::string DRIVERSETTINGS::Format() const
{
    std::string text;
    for (int v : m_values) {
        if (!text.empty())
            text += ',';
        text += IntToText(v);
    }
    return text;
}

} // namespace glyph
