// JPEG 2000 pictures come in two forms: the JP2 file format (a box structure whose
// first box is the JPEG 2000 signature box) and a bare codestream (beginning with the
// SOC marker 0xFF4F followed by the SIZ marker 0xFF51). The form is told by these
// signatures, whatever the file's extension; the picture module reads and writes
// both through OpenJPEG under the coder names here. Header-only: the picture module
// shares it without linking the program's libraries.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyph {

inline constexpr std::string_view kJp2Coder = "JP2"; // the JP2 file format
inline constexpr std::string_view kJ2kCoder = "J2K"; // a bare codestream

// The JPEG 2000 signature box: length 12, type "jP  ", content 0x0D0A870A.
inline constexpr std::array<std::uint8_t, 12> kJp2Signature{0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                                            0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
// SOC then SIZ.
inline constexpr std::array<std::uint8_t, 4> kCodestreamSignature{0xFF, 0x4F, 0xFF, 0x51};

// kJp2Coder or kJ2kCoder by the bytes' signature; empty for anything else.
inline std::string_view Jpeg2000CoderOf(std::span<const std::uint8_t> bytes)
{
    const auto startsWith = [bytes](std::span<const std::uint8_t> signature) {
        return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
    };
    if (startsWith(kJp2Signature))
        return kJp2Coder;
    if (startsWith(kCodestreamSignature))
        return kJ2kCoder;
    return {};
}

inline bool IsJpeg2000Coder(std::string_view coder) { return coder == kJp2Coder || coder == kJ2kCoder; }

} // namespace glyph
