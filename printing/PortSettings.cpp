#include "printing/PortSettings.h"

#include "services/StringUtil.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace glyph {

namespace {

constexpr int kIndexRange = 65536;

} // namespace

void PORTSETTINGS::Parse(std::string_view text)
{
    Reset();
    const std::array<int*, 9> fields{&m_nPortCode, &m_nBaudRate, &m_nDataBits, &m_nParity, &m_nStopBits,
                                     &m_nFlowControl, &m_nAddress, &m_nSpare, &m_nFlags};
    const std::vector<std::string> pieces = SplitString(text, ',');
    for (std::size_t i = 0; i < fields.size() && i < pieces.size(); ++i)
        *fields[i] = AtoI(pieces[i]);
}

std::string PORTSETTINGS::Format() const
{
    std::string text;
    for (int v : {m_nPortCode, m_nBaudRate, m_nDataBits, m_nParity, m_nStopBits, m_nFlowControl, m_nAddress,
                  m_nSpare, m_nFlags}) {
        if (!text.empty())
            text += ',';
        text += IntToText(v);
    }
    return text;
}

std::string PORTSETTINGS::FormatPortName(int portCode) const
{
    // A negative code (only a damaged text holds one) names no port.
    if (portCode < 0)
        return {};
    const int index = portCode % kIndexRange;
    char name[32];
    switch (portCode / kIndexRange) {
    case PORTKIND_LPT:
        std::snprintf(name, sizeof name, "LPT%d", index + 1);
        return name;
    case PORTKIND_COM:
        std::snprintf(name, sizeof name, "COM%d", index + 1);
        return name;
    case PORTKIND_NETWORK: {
        const auto address = static_cast<std::uint32_t>(m_nAddress);
        std::snprintf(name, sizeof name, "IP_%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                      (address >> 8) & 0xFF, address & 0xFF);
        return name;
    }
    case PORTKIND_USB:
        std::snprintf(name, sizeof name, "USB%04d", index + 1);
        return name;
    default:
        return {};
    }
}

} // namespace glyph
