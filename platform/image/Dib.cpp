#include "platform/image/Dib.h"


namespace glyph {
namespace {

constexpr std::uint16_t kBmpSignature = 0x4D42; // "BM"
constexpr std::uint32_t kBiRgb = 0;

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::int32_t ReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadU32(p)); }

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

bool IsSupportedDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

int ExpandFiveBits(std::uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }

} // namespace

std::size_t DibStride(int width, int bitCount)
{
    if (width <= 0 || bitCount <= 0)
        return 0;
    const std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount);
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

std::optional<DibLayout> ParseDib(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kBmpFileHeaderSize + kBmpInfoHeaderSize)
        return std::nullopt;
    const std::uint8_t* p = bytes.data();
    if (ReadU16(p) != kBmpSignature)
        return std::nullopt;
    const std::uint32_t offBits = ReadU32(p + 10);
    const std::uint8_t* info = p + kBmpFileHeaderSize;
    const std::uint32_t infoSize = ReadU32(info);
    if (infoSize < kBmpInfoHeaderSize || infoSize > bytes.size() - kBmpFileHeaderSize)
        return std::nullopt;

    DibLayout layout;
    layout.width = ReadI32(info + 4);
    layout.height = ReadI32(info + 8);
    layout.planes = ReadU16(info + 12);
    layout.bitCount = ReadU16(info + 14);
    const std::uint32_t compression = ReadU32(info + 16);
    layout.xPelsPerMeter = ReadI32(info + 24);
    layout.yPelsPerMeter = ReadI32(info + 28);
    const std::uint32_t colorsUsed = ReadU32(info + 32);
    if (layout.width <= 0 || layout.height <= 0 || layout.planes != 1 || !IsSupportedDepth(layout.bitCount) ||
        compression != kBiRgb)
        return std::nullopt;
    if (static_cast<std::int64_t>(layout.width) * layout.height > kDibMaxPixels)
        return std::nullopt;

    if (layout.bitCount <= 8) {
        const std::uint32_t full = 1u << layout.bitCount;
        layout.colors = static_cast<int>(colorsUsed > 0 && colorsUsed <= full ? colorsUsed : full);
    }
    layout.paletteOffset = kBmpFileHeaderSize + infoSize;
    const std::size_t paletteEnd = layout.paletteOffset + 4 * static_cast<std::size_t>(layout.colors);
    // The file header may place the rows further on; never inside the colour table.
    layout.pixelOffset = offBits >= paletteEnd ? offBits : paletteEnd;
    layout.stride = DibStride(layout.width, layout.bitCount);
    if (layout.pixelOffset > bytes.size())
        return std::nullopt;
    const std::uint64_t rows = static_cast<std::uint64_t>(layout.stride) * static_cast<std::uint64_t>(layout.height);
    if (rows > bytes.size() - layout.pixelOffset)
        return std::nullopt;
    return layout;
}

std::vector<std::uint8_t> MakeDib(int width, int height, int bitCount, std::span<const COLORREF> palette,
                                  int xPelsPerMeter, int yPelsPerMeter)
{
    if (width <= 0 || height <= 0 || !IsSupportedDepth(bitCount) ||
        static_cast<std::int64_t>(width) * height > kDibMaxPixels)
        return {};
    const int colors = bitCount <= 8 ? 1 << bitCount : 0;
    const std::size_t stride = DibStride(width, bitCount);
    const std::size_t pixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + 4 * static_cast<std::size_t>(colors);
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> dib(pixelOffset + imageSize, 0);

    std::uint8_t* p = dib.data();
    PutU16(p, kBmpSignature);
    PutU32(p + 2, static_cast<std::uint32_t>(dib.size()));
    PutU32(p + 10, static_cast<std::uint32_t>(pixelOffset));
    std::uint8_t* info = p + kBmpFileHeaderSize;
    PutU32(info, kBmpInfoHeaderSize);
    PutU32(info + 4, static_cast<std::uint32_t>(width));
    PutU32(info + 8, static_cast<std::uint32_t>(height));
    PutU16(info + 12, 1);
    PutU16(info + 14, static_cast<std::uint16_t>(bitCount));
    PutU32(info + 16, kBiRgb);
    PutU32(info + 20, static_cast<std::uint32_t>(imageSize));
    PutU32(info + 24, static_cast<std::uint32_t>(xPelsPerMeter));
    PutU32(info + 28, static_cast<std::uint32_t>(yPelsPerMeter));
    PutU32(info + 32, static_cast<std::uint32_t>(colors));

    std::uint8_t* table = info + kBmpInfoHeaderSize;
    for (int i = 0; i < colors && i < static_cast<int>(palette.size()); ++i) {
        table[4 * i] = static_cast<std::uint8_t>(GetBValue(palette[i]));
        table[4 * i + 1] = static_cast<std::uint8_t>(GetGValue(palette[i]));
        table[4 * i + 2] = static_cast<std::uint8_t>(GetRValue(palette[i]));
    }
    return dib;
}

std::uint32_t GetDibPixel(const DibLayout& layout, const std::uint8_t* bytes, int x, int y)
{
    const std::uint8_t* row = bytes + layout.RowOffset(y);
    switch (layout.bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu;
    case 8: return row[x];
    case 16: return ReadU16(row + 2 * static_cast<std::size_t>(x));
    case 24: {
        const std::uint8_t* px = row + 3 * static_cast<std::size_t>(x);
        return static_cast<std::uint32_t>(px[0] | px[1] << 8 | px[2] << 16);
    }
    default: return ReadU32(row + 4 * static_cast<std::size_t>(x));
    }
}

void SetDibPixel(const DibLayout& layout, std::uint8_t* bytes, int x, int y, std::uint32_t value)
{
    std::uint8_t* row = bytes + layout.RowOffset(y);
    switch (layout.bitCount) {
    case 1: {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((value & 0x0F) << shift));
        break;
    }
    case 8: row[x] = static_cast<std::uint8_t>(value); break;
    case 16: PutU16(row + 2 * static_cast<std::size_t>(x), static_cast<std::uint16_t>(value)); break;
    case 24: {
        std::uint8_t* px = row + 3 * static_cast<std::size_t>(x);
        px[0] = static_cast<std::uint8_t>(value);
        px[1] = static_cast<std::uint8_t>(value >> 8);
        px[2] = static_cast<std::uint8_t>(value >> 16);
        break;
    }
    default: PutU32(row + 4 * static_cast<std::size_t>(x), value); break;
    }
}

COLORREF GetDibPaletteColor(const DibLayout& layout, const std::uint8_t* bytes, int index)
{
    if (index < 0 || index >= layout.colors)
        return RGB(0, 0, 0);
    const std::uint8_t* entry = bytes + layout.paletteOffset + 4 * static_cast<std::size_t>(index);
    return RGB(entry[2], entry[1], entry[0]);
}

void SetDibPaletteColor(const DibLayout& layout, std::uint8_t* bytes, int index, COLORREF color)
{
    if (index < 0 || index >= layout.colors)
        return;
    std::uint8_t* entry = bytes + layout.paletteOffset + 4 * static_cast<std::size_t>(index);
    entry[0] = static_cast<std::uint8_t>(GetBValue(color));
    entry[1] = static_cast<std::uint8_t>(GetGValue(color));
    entry[2] = static_cast<std::uint8_t>(GetRValue(color));
}

COLORREF DibValueToColor(const DibLayout& layout, const std::uint8_t* bytes, std::uint32_t value)
{
    switch (layout.bitCount) {
    case 1:
    case 4:
    case 8: return GetDibPaletteColor(layout, bytes, static_cast<int>(value));
    case 16: // 5-5-5, red highest
        return RGB(ExpandFiveBits((value >> 10) & 0x1F), ExpandFiveBits((value >> 5) & 0x1F),
                   ExpandFiveBits(value & 0x1F));
    default: // blue, green, red in byte order
        return RGB(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                   static_cast<int>(value & 0xFF));
    }
}

std::uint32_t DibColorToValue(int bitCount, COLORREF color)
{
    const auto r = static_cast<std::uint32_t>(GetRValue(color));
    const auto g = static_cast<std::uint32_t>(GetGValue(color));
    const auto b = static_cast<std::uint32_t>(GetBValue(color));
    if (bitCount == 16)
        return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    return r << 16 | g << 8 | b;
}

} // namespace glyph
