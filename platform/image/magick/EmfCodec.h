// EMF reading, part of the picture module (libglyphmill-pictures.so): libemf2svg turns
// the records into an SVG document in memory and librsvg draws that onto a white
// surface of the picture's size. The program links neither. The module's Read hands
// EMF files (EmfSignature.h) here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

} // namespace glyph
