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

void BarRow::Modules(std::string_view pattern, int module)
{
    if (module <= 0 || pattern.empty())
        return;
    int x = m_width;
    Space(static_cast<int>(pattern.size()) * module);
    if (module == 1) {
        for (char kind : pattern) {
            if (kind == '1')
                m_bits[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            ++x;
        }
        return;
    }
    // Runs of equal modules become one element, which keeps wide modules cheap.
    for (std::size_t i = 0; i < pattern.size();) {
        const char kind = pattern[i];
        std::size_t j = i;
        while (j < pattern.size() && pattern[j] == kind)
            ++j;
        const int width = static_cast<int>(j - i) * module;
        if (kind == '1')
            SetBars(x, x + width);
        x += width;
        i = j;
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

void BarRow::PaintRows(CMonoBitmap& bitmap, int y0, int y1) const
{
    y0 = std::max(y0, 0);
    y1 = std::min(y1, bitmap.Height());
    if (y0 >= y1)
        return;
    // Invert once into the first row, then copy that row down.
    std::uint8_t* first = bitmap.Row(y0);
    const std::size_t bytes = std::min(m_bits.size(), static_cast<std::size_t>(bitmap.Stride()));
    const std::uint8_t* bits = m_bits.data();
    for (std::size_t i = 0; i < bytes; ++i)
        first[i] = static_cast<std::uint8_t>(~bits[i]);
    // Rows are contiguous: copy the rows made so far onto the next ones, doubling.
    const auto stride = static_cast<std::size_t>(bitmap.Stride());
    if (bytes != stride) {
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(bitmap.Row(y), first, bytes);
        return;
    }
    for (int done = 1; done < y1 - y0;) {
        const int copy = std::min(done, y1 - y0 - done);
        std::memcpy(first + done * stride, first, static_cast<std::size_t>(copy) * stride);
        done += copy;
    }
}

} // namespace glyph
