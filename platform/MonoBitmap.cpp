#include "platform/MonoBitmap.h"

#include <algorithm>
#include <cstring>

namespace glyph {

CMonoBitmap::CMonoBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    m_stride = StrideFor(width);
    m_bits.assign(static_cast<std::size_t>(m_stride) * height, 0xFF);
}

bool CMonoBitmap::IsBlack(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    return (Row(y)[x >> 3] & (0x80 >> (x & 7))) == 0;
}

void CMonoBitmap::SetBlack(int x, int y, bool black)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    std::uint8_t& byte = Row(y)[x >> 3];
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (black)
        byte &= static_cast<std::uint8_t>(~bit);
    else
        byte |= bit;
}

void CMonoBitmap::FillRow(int y, int x0, int x1, bool black)
{
    if (y < 0 || y >= m_height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width);
    for (int x = x0; x < x1; ++x)
        SetBlack(x, y, black);
}

void CMonoBitmap::FillRect(int x0, int y0, int x1, int y1, bool black)
{
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_height);
    for (int y = y0; y < y1; ++y)
        FillRow(y, x0, x1, black);
}

void CMonoBitmap::Clear(bool black)
{
    std::fill(m_bits.begin(), m_bits.end(), black ? 0x00 : 0xFF);
}

bool operator==(const CMonoBitmap& a, const CMonoBitmap& b)
{
    if (a.m_width != b.m_width || a.m_height != b.m_height)
        return false;
    // Compare only the pixels: padding bits carry no meaning.
    for (int y = 0; y < a.m_height; ++y)
        for (int x = 0; x < a.m_width; ++x)
            if (a.IsBlack(x, y) != b.IsBlack(x, y))
                return false;
    return true;
}

} // namespace glyph
