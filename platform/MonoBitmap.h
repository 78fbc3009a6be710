// A monochrome bitmap in the layout label printers and the barcode library share:
// rows padded to 16 bits, the most significant bit leftmost, bit 1 = white (paper),
// bit 0 = black (ink). A value type: it moves freely and copies only when asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyph {

class CMonoBitmap {
public:
    CMonoBitmap() = default;
    // A width x height bitmap, all white. Negative sizes give an empty bitmap.
    CMonoBitmap(int width, int height);

    CMonoBitmap(CMonoBitmap&&) noexcept = default;
    CMonoBitmap& operator=(CMonoBitmap&&) noexcept = default;
    // Copies are explicit, so that a large bitmap is never copied by accident.
    CMonoBitmap Clone() const { return CMonoBitmap(*this); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    // Bytes per row: the width rounded up to a multiple of 16 bits.
    int Stride() const { return m_stride; }
    static int StrideFor(int width) { return width <= 0 ? 0 : ((width + 15) / 16) * 2; }

    // True where the pixel is ink. Outside the bitmap counts as white.
    bool IsBlack(int x, int y) const;
    void SetBlack(int x, int y, bool black = true);
    // Ink on [x0, x1) of row y, clipped to the bitmap.
    void FillRow(int y, int x0, int x1, bool black = true);
    // Ink on the rectangle [x0, x1) x [y0, y1), clipped.
    void FillRect(int x0, int y0, int x1, int y1, bool black = true);
    void Clear(bool black = false);

    std::uint8_t* Row(int y) { return m_bits.data() + static_cast<std::size_t>(y) * m_stride; }
    const std::uint8_t* Row(int y) const { return m_bits.data() + static_cast<std::size_t>(y) * m_stride; }
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }
    std::vector<std::uint8_t>& Bits() { return m_bits; }

    friend bool operator==(const CMonoBitmap& a, const CMonoBitmap& b);

private:
    CMonoBitmap(const CMonoBitmap&) = default;
    CMonoBitmap& operator=(const CMonoBitmap&) = default;

    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<std::uint8_t> m_bits;
};

} // namespace glyph
