// Old-style (16-bit) Windows metafiles holding one picture: the placeable header that
// gives the picture's size and resolution, the metafile header, one StretchDIB record
// drawing the device-independent bitmap at (0, 0) in its own size, and the end record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace glyph {

inline constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7;
inline constexpr std::uint16_t kMetaStretchDib = 0x0F43;
inline constexpr std::uint32_t kRasterSrcCopy = 0x00CC0020;

// `dib` is a BMP file image (Dib.h); its file header is left out of the record.
// `unitsPerInch` is the picture's resolution: the bounding box is its pixel size.
// Empty when the picture does not fit the format's 16-bit coordinates or the DIB
// is not one.
std::vector<std::uint8_t> EncodePlaceableMetafile(std::span<const std::uint8_t> dib, int unitsPerInch);

} // namespace glyph
