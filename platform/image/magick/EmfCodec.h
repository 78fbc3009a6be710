// EMF reading, a module of its own (libglyphmill-emf.so) beside the picture module:
// libemf2svg turns the records into an SVG document in memory and librsvg draws that
// onto a white surface of the picture's size. Neither the program nor the picture
// module links them. libemf2svg brings libuemf, which defines functions of the same
// names as libwmflite's (wmf_free, ...); libwmflite is linked by GraphicsMagick itself,
// so the two libraries never share a lookup scope: the picture module opens this one
// privately (EmfModule.h) and each binds its calls to its own functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The drawn picture: red, green and blue at 8 bits, row by row from the top, and the
// resolution it was drawn at (its size on paper is the EMF's frame).
struct EmfPixels {
    int width = 0;
    int height = 0;
    int dpi = 0;
    std::vector<std::uint8_t> rgb;
};

// The picture of an EMF file; nothing, with the reason in `error`, when it cannot be
// read. The header and the records' sizes are checked, and the picture's size is
// checked against the picture budget, before either library sees the bytes.
std::optional<EmfPixels> DecodeEmf(std::span<const std::uint8_t> bytes, std::string& error);

// What the EMF module offers the picture module. Both are built together from this
// header; the entry takes kEmfModuleVersion and refuses another.
struct EmfDecoder {
    std::optional<EmfPixels> (*decode)(std::span<const std::uint8_t> bytes, std::string& error);
};

inline constexpr std::string_view kEmfModuleName = "libglyphmill-emf.so";
inline constexpr const char* kEmfModuleSymbol = "GlyphmillEmfDecoder";
inline constexpr int kEmfModuleVersion = 1;
using EmfModuleEntry = const EmfDecoder* (*)(int version);

} // namespace glyph
