/*
 * Reads a device-independent bitmap: an info header of at least 40 bytes, optional bit masks, a
 * colour table, then rows padded to 4 bytes. Indexed pixels and plain 32-bit pixels are exposed in
 * place through CImagePixels, so `pixels.data` points into `bytes`, which must outlive the result.
 * Pixels of 16 or 24 bits, and 32 bits with masks, are converted into the bitmap's own top-down
 * 32-bit buffer.
 */
#include "platform/image/WmfBitmap.h"

#include "platform/image/PictureBudget.h"

#include <bit>
#include <cstdlib>

namespace glyph {
namespace {

constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t Dword(std::span<const std::uint8_t> b, std::size_t at)
{
    // The top byte is widened to 32 bits before its shift; a byte of 0x80 or more shifted by 24 as
    // an int would overflow.
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | std::uint32_t{b[at + 3]} << 24;
}

// A channel of a pixel value under a mask, scaled to 0..255.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    // Example: mask 0x7C00 gives shift 10 and top 31, so a field of 16 scales to 16*255/31 = 131,
    // and 31 scales to 255.
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return ((value & mask) >> shift) * 255 / top;
}

} // namespace

std::optional<CWmfBitmap> CWmfBitmap::Read(std::span<const std::uint8_t> bytes, bool paletteIndexes)
{
    if (bytes.size() < kInfoHeaderBytes)
        return std::nullopt;
    const std::uint32_t headerBytes = Dword(bytes, 0);
    const std::int64_t width = static_cast<std::int32_t>(Dword(bytes, 4));
    const std::int64_t signedHeight = static_cast<std::int32_t>(Dword(bytes, 8));
    // The low 16 bits of this dword are the plane count; the bit count is the high half.
    const std::uint32_t bitCount = Dword(bytes, 12) >> 16;
    const std::uint32_t compression = Dword(bytes, 16);
    const std::uint32_t colorsUsed = Dword(bytes, 32);
    // The height is taken in 64 bits, so a stored -2^31 still has a positive magnitude to check.
    const std::int64_t height = std::abs(signedHeight);
    using namespace picture_budget;
    if (headerBytes < kInfoHeaderBytes || headerBytes > bytes.size() || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide || width * height > kMaxDecodedPixels)
        return std::nullopt;
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!indexed && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    // Only uncompressed rows are read, with masks allowed just for 16 and 32 bits.
    if (compression != kBiRgb && !(compression == kBiBitfields && (bitCount == 16 || bitCount == 32)))
        return std::nullopt;

    CWmfBitmap bitmap;
    std::size_t at = headerBytes;
    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    // Without explicit masks, 16-bit pixels are 5-5-5.
    if (bitCount == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (compression == kBiBitfields) {
        // After a 40-byte header the masks take the next 12 bytes, ahead of the colour table. A
        // larger header holds them at offset 40 within itself, so `at` does not move.
        if (headerBytes == kInfoHeaderBytes) { // the masks follow a 40-byte header
            if (bytes.size() < at + 12)
                return std::nullopt;
            at += 12;
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = Dword(bytes, kInfoHeaderBytes + 4 * static_cast<std::size_t>(i));
    }
    if (indexed) {
        const std::size_t entries = std::size_t{1} << bitCount;
        // A count of zero, or one above 2^bits, means a full table. Entries past `given` stay
        // black.
        const std::size_t given = colorsUsed == 0 || colorsUsed > entries ? entries : colorsUsed;
        const std::size_t entryBytes = paletteIndexes ? 2 : 4;
        if (bytes.size() - at < given * entryBytes)
            return std::nullopt;
        bitmap.m_palette.assign(entries, 0);
        for (std::size_t i = 0; i < given; ++i) {
            if (paletteIndexes) {
                // The low byte of each 2-byte entry becomes a grey level. With 16 entries, 5 gives
                // 5*255/15 = 85.
                const std::uint32_t grey = (bytes[at + 2 * i] * 255u / (given > 1 ? given - 1 : 1)) & 0xFF;
                bitmap.m_palette[i] = grey << 16 | grey << 8 | grey;
            } else {
                bitmap.m_palette[i] = Dword(bytes, at + 4 * i) & 0xFFFFFF;
            }
        }
        at += given * entryBytes;
    }
    // Example: width 3 at 24 bits gives (72+31)/32*4 = 12 bytes a row.
    const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    // Dividing, rather than multiplying stride by height, cannot overflow.
    if ((bytes.size() - at) / stride < static_cast<std::size_t>(height))
        return std::nullopt;
    const std::uint8_t* rows = bytes.data() + at;
    bitmap.m_topDown = signedHeight < 0;
    CImagePixels& pixels = bitmap.m_pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    if (indexed || (bitCount == 32 && compression == kBiRgb)) {
        pixels.bitCount = static_cast<int>(bitCount);
        pixels.palette = indexed ? bitmap.m_palette.data() : nullptr;
        if (bitmap.m_topDown) {
            pixels.data = rows;
            pixels.stride = static_cast<int>(stride);
        } else {
            // Bottom-up rows: data starts at the last stored row, and a negative stride walks
            // upward, so row 0 is the top.
            pixels.data = rows + (static_cast<std::size_t>(height) - 1) * stride;
            pixels.stride = -static_cast<int>(stride);
        }
        return bitmap;
    }
    // 16 and 24 bits, and 32 bits with masks: turned into 32-bit pixels, top row first.
    bitmap.m_converted.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(bitmap.m_topDown ? y : height - 1 - y) * stride;
        std::uint32_t* out = bitmap.m_converted.data() + static_cast<std::size_t>(y * width);
        for (std::int64_t x = 0; x < width; ++x) {
            if (bitCount == 24) {
                const std::uint8_t* p = row + 3 * x;
                out[x] = std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
                continue;
            }
            // 16-bit values are little-endian; 32-bit ones go through Dword.
            const std::uint32_t value = bitCount == 16 ? std::uint32_t{row[2 * x]} | std::uint32_t{row[2 * x + 1]} << 8
                                                       : Dword(std::span(row + 4 * x, 4), 0);
            out[x] = Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 | Channel(value, masks[2]);
        }
    }
    pixels.bitCount = 32;
    pixels.data = reinterpret_cast<const std::uint8_t*>(bitmap.m_converted.data());
    pixels.stride = static_cast<int>(width * 4);
    return bitmap;
}

} // namespace glyph
