#include "printing/languages/PrinterBitmap.h"

namespace glyph {

PackedBitmap PackBlackRows(const CMonoBitmap& bitmap)
{
    PackedBitmap packed;
    if (bitmap.IsEmpty())
        return packed;
    packed.width = bitmap.Width();
    packed.height = bitmap.Height();
    packed.rowBytes = (packed.width + 7) / 8;
    packed.bits.resize(static_cast<std::size_t>(packed.rowBytes) * static_cast<std::size_t>(packed.height));
    const int spare = packed.rowBytes * 8 - packed.width;
    const auto lastMask = static_cast<std::uint8_t>(0xFF << spare);
    for (int y = 0; y < packed.height; ++y) {
        const std::uint8_t* source = bitmap.Row(y);
        std::uint8_t* target = packed.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(packed.rowBytes);
        for (int b = 0; b < packed.rowBytes; ++b)
            target[b] = static_cast<std::uint8_t>(~source[b]);
        target[packed.rowBytes - 1] &= lastMask;
    }
    return packed;
}

std::string HexText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

} // namespace glyph
