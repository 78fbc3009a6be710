// Label bitmaps in the form printers take: rows of ceil(width / 8) bytes, top to
// bottom, the most significant bit leftmost, 1 = black, the bits beyond the width
// cleared (they would print black otherwise). The one place where the bitmap's own
// layout (16-bit rows, 1 = white) turns into a printer's.
#pragma once

#include "platform/MonoBitmap.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyph {

struct PackedBitmap {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    std::vector<std::uint8_t> bits;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    std::span<const std::uint8_t> Row(int y) const
    {
        return {bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes),
                static_cast<std::size_t>(rowBytes)};
    }
};

PackedBitmap PackBlackRows(const CMonoBitmap& bitmap);

// Bytes as upper-case hexadecimal, two characters each, high nibble first.
std::string HexText(std::span<const std::uint8_t> bytes);

} // namespace glyph
