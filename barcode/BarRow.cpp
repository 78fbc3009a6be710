#include "barcode/BarRow.h"

#include <algorithm>
#include <cstring>

namespace glyph {

void BarRow::Append(int dots, bool bar)
{
    if (dots <= 0)
        return;
    const int x0 = m_width;
    m_width += dots;
    m_bits.resize(static_cast<std::size_t>(WordsPerRow()) * 2, 0);
    if (bar)
        SetBars(x0, m_width);
}

void BarRow::Modules(const char* pattern, int module)
{
    // Runs of equal modules become one element, which keeps wide modules cheap.
    while (*pattern != '\0') {
        const char kind = *pattern;
        int run = 0;
        while (*pattern == kind) {
            ++run;
            ++pattern;
        }
        Append(run * module, kind == '1');
    }
}

void BarRow::SetBars(int x0, int x1)
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width);
    if (x0 >= x1)
        return;
    std::uint8_t* bits = m_bits.data();
    const int firstByte = x0 >> 3;
    const int lastByte = (x1 - 1) >> 3;
    const auto mask = [](int from, int to) { // bits [from, to) of one byte, MSB first
        return static_cast<std::uint8_t>((0xFF >> from) & (0xFF << (8 - to)));
    };
    if (firstByte == lastByte) {
        bits[firstByte] |= mask(x0 & 7, ((x1 - 1) & 7) + 1);
        return;
    }
    bits[firstByte] |= mask(x0 & 7, 8);
    if (lastByte > firstByte + 1)
        std::memset(bits + firstByte + 1, 0xFF, static_cast<std::size_t>(lastByte - firstByte - 1));
    bits[lastByte] |= mask(0, ((x1 - 1) & 7) + 1);
}

void BarRow::PaintInto(CMonoBitmap& bitmap, int y) const
{
    std::uint8_t* target = bitmap.Row(y);
    const std::size_t bytes = std::min(m_bits.size(), static_cast<std::size_t>(bitmap.Stride()));
    for (std::size_t i = 0; i < bytes; ++i)
        target[i] = static_cast<std::uint8_t>(~m_bits[i]);
}

} // namespace glyph
