// Pictures as complete BMP file images: the 14-byte file header, the 40-byte info
// header, the colour table and the pixel rows, bottom-up, each row padded to a
// multiple of 4 bytes, without compression. Documents store embedded pictures in this
// form, so the reader trusts nothing in it: every size and offset is checked against
// the bytes before a pixel is touched.
#pragma once

#include "platform/Geometry.h"
#include "platform/image/PictureBudget.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyph {

inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;
// Resolutions below this many pixels per metre count as none: 96 dots per inch serve.
inline constexpr int kDibMinPelsPerMeter = 961;
// Largest picture accepted, in pixels (PictureBudget.h): far above any label picture,
// low enough that a forged header cannot ask for an absurd allocation.
inline constexpr std::int64_t kDibMaxPixels = picture_budget::kMaxHeldPixels;

// Where the parts of a checked BMP file image lie, and what its headers say.
struct DibLayout {
    int width = 0;                // pixels
    int height = 0;               // pixels; the rows are stored bottom-up
    int planes = 1;
    int bitCount = 0;             // 1, 4, 8, 16, 24 or 32
    int colors = 0;               // colour-table entries (0 above 8 bits per pixel)
    int xPelsPerMeter = 0;
    int yPelsPerMeter = 0;
    std::size_t paletteOffset = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;       // bytes per row

    std::size_t RowOffset(int y) const
    {
        return pixelOffset + static_cast<std::size_t>(height - 1 - y) * stride;
    }
};

// Bytes per row for a width and bit count: padded to a multiple of 4.
std::size_t DibStride(int width, int bitCount);

// The layout of a BMP file image, or nullopt when it is not one this program draws:
// signature "BM", an info header of at least 40 bytes, one plane, positive width and
// height, 1/4/8/16/24/32 bits per pixel without compression, and the colour table and
// every row inside the bytes. A colour table has the header's count of used colours,
// or all 2^bits entries when it gives none.
std::optional<DibLayout> ParseDib(std::span<const std::uint8_t> bytes);

// A new BMP file image of that size and depth with the given colour table (padded
// with black to 2^bits entries up to 8 bits per pixel, ignored above) and zeroed
// pixels. Empty when the size or depth cannot be made.
std::vector<std::uint8_t> MakeDib(int width, int height, int bitCount, std::span<const COLORREF> palette,
                                  int xPelsPerMeter = 0, int yPelsPerMeter = 0);

// The raw value of pixel (x, y), y counted from the top: the colour index up to 8 bits
// per pixel, else the stored bytes as a little-endian number.
std::uint32_t GetDibPixel(const DibLayout& layout, const std::uint8_t* bytes, int x, int y);
void SetDibPixel(const DibLayout& layout, std::uint8_t* bytes, int x, int y, std::uint32_t value);
// Colour-table entry i (black outside the table).
COLORREF GetDibPaletteColor(const DibLayout& layout, const std::uint8_t* bytes, int index);
void SetDibPaletteColor(const DibLayout& layout, std::uint8_t* bytes, int index, COLORREF color);
// The colour of a raw pixel value.
COLORREF DibValueToColor(const DibLayout& layout, const std::uint8_t* bytes, std::uint32_t value);
// The raw value of a colour for depths above 8 bits per pixel.
std::uint32_t DibColorToValue(int bitCount, COLORREF color);

} // namespace glyph
