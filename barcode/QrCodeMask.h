// QR Code masking: the eight data mask patterns, the format information that names
// the mask, and the choice of the mask with the lowest penalty score.
#pragma once

#include <cstdint>
#include <vector>

namespace glyph {

// Matrix cells: bit 0 dark, bit 1 part of a function pattern (never masked).
inline constexpr std::uint8_t kQrDark = 1;
inline constexpr std::uint8_t kQrFunction = 2;

// The data mask patterns (ISO/IEC 18004, Table 10); x column, y row.
bool QrMaskBit(int mask, int x, int y);

// 15 bits of format information: level (0 L, 1 M, 2 Q, 3 H) and mask, BCH(15,5)
// with generator 0x537, XOR 0x5412.
int QrFormatBits(int level, int mask);

// Calls place(x, y, dark) for every module of both copies of the format
// information in a symbol of `size` modules.
template <typename Place>
void QrForEachFormatModule(int size, int bits, Place place)
{
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i)
        place(8, i, bit(i));
    place(8, 7, bit(6));
    place(8, 8, bit(7));
    place(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        place(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i)
        place(size - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        place(8, size - 15 + i, bit(i));
}

// The mask of lowest penalty for an unmasked matrix of size x size cells, each
// scored with its format information in place; the lower number on equal scores.
int QrChooseMask(const std::vector<std::uint8_t>& cells, int size, int level);

} // namespace glyph
