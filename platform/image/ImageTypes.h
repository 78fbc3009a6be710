// Picture file types by their numeric ids, as documents and settings keep them, and
// the extension rules that choose a type for a file name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Type ids of picture files. 0 lets the decoder find the type from the content.
inline constexpr int IMAGE_FORMAT_UNKNOWN = 0;
inline constexpr int IMAGE_FORMAT_BMP = 1;
inline constexpr int IMAGE_FORMAT_GIF = 2;
inline constexpr int IMAGE_FORMAT_JPG = 3;
inline constexpr int IMAGE_FORMAT_PNG = 4;
inline constexpr int IMAGE_FORMAT_ICO = 5;
inline constexpr int IMAGE_FORMAT_TIF = 6;
inline constexpr int IMAGE_FORMAT_TGA = 7;
inline constexpr int IMAGE_FORMAT_PCX = 8;
inline constexpr int IMAGE_FORMAT_WBMP = 9;
inline constexpr int IMAGE_FORMAT_WMF = 10;
inline constexpr int IMAGE_FORMAT_JP2 = 11;
inline constexpr int IMAGE_FORMAT_JPC = 12;
inline constexpr int IMAGE_FORMAT_PGX = 13;
inline constexpr int IMAGE_FORMAT_PNM = 14;
inline constexpr int IMAGE_FORMAT_RAS = 15;

// The text after the last '.' of a file name; empty when it has none.
std::string GetFileExtension(std::string_view fileName);
// The type of an extension, compared in lower case; IMAGE_FORMAT_UNKNOWN for any other.
int ImageTypeFromExtension(std::string_view extension);
// Every extension (lower case, no dot) that ImageTypeFromExtension knows: the files the
// picture module reads.
std::vector<std::string_view> PictureFileExtensions();

} // namespace glyph
