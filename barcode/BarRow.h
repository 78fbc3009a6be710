// A row of bar bits as the encoders build it: bit 1 bar, bit 0 space, the leftmost
// dot the most significant bit of the first byte, padded to whole 16-bit words.
// Renderers copy it, inverted, into as many bitmap rows as the bars are high.
#pragma once

#include "platform/MonoBitmap.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace glyph {

class BarRow {
public:
    BarRow() = default;
    // An all-space row of the given width.
    explicit BarRow(int width) { Space(width); }

    // Room for a row of the given width, so that appending does not reallocate.
    void Reserve(int width) { m_bits.reserve(static_cast<std::size_t>((width + 15) / 16) * 2); }
    // Appends an element of the given number of dots.
    void Bar(int dots) { Append(dots, true); }
    void Space(int dots) { Append(dots, false); }
    void Append(int dots, bool bar);
    // Appends one element per character of a module pattern such as "1011" (1 bar,
    // 0 space), each module `module` dots wide.
    void Modules(std::string_view pattern, int module);
    // Marks [x0, x1) as bar in a row already that wide.
    void SetBars(int x0, int x1);

    int Width() const { return m_width; }
    int WordsPerRow() const { return (m_width + 15) / 16; }
    bool IsBar(int x) const { return (m_bits[static_cast<std::size_t>(x >> 3)] & (0x80 >> (x & 7))) != 0; }
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }

    // Writes the row into bitmap rows [y0, y1), bars black; the bitmap is at least as
    // wide as the row.
    void PaintRows(CMonoBitmap& bitmap, int y0, int y1) const;
    void PaintInto(CMonoBitmap& bitmap, int y) const { PaintRows(bitmap, y, y + 1); }

private:
    int m_width = 0;
    std::vector<std::uint8_t> m_bits; // always WordsPerRow() * 2 bytes
};

} // namespace glyph
