// JPEG 2000 reading and writing through OpenJPEG, part of the picture module
// (libglyphmill-pictures.so) like GraphicsMagick: the program links neither. The
// module's Read and Encode hand the JPEG 2000 coders (Jpeg2000Signature.h) here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Pixels at 8 bits a sample, row by row from the top, samples in `map` order: "I"
// (grey), "IA" (grey and alpha), "RGB" or "RGBA".
struct Jpeg2000Pixels {
    int width = 0;
    int height = 0;
    std::string map;
    std::vector<std::uint8_t> samples;
};

// The picture of a JP2 file (kJp2Coder) or a bare codestream (kJ2kCoder); nothing,
// with the reason in `error`, when it cannot be read. The size, the components and
// the tiles its header states are checked against the picture budget before
// OpenJPEG allocates anything for them; a JP2 file's palette counts as the
// components it makes, one for each of its columns.
std::optional<Jpeg2000Pixels> DecodeJpeg2000(std::span<const std::uint8_t> bytes, std::string_view coder,
                                             std::string& error);

// The pixels ("I" or "RGB") written losslessly as a JP2 file or a bare codestream.
bool EncodeJpeg2000(const Jpeg2000Pixels& pixels, std::string_view coder, std::vector<std::uint8_t>& out,
                    std::string& error);

} // namespace glyph
