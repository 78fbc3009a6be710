// Enhanced metafiles (EMF) begin with their header record: record type 1
// (EMR_HEADER) at offset 0 and the signature " EMF" (0x464D4520, little-endian) at
// offset 40. The picture module reads them by that signature, whatever the file's
// extension, under the coder name here; a ".emf" file without it is read as what its
// content is (an old-style metafile, say). Header-only: the picture module shares it
// without linking the program's libraries.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyph {

inline constexpr std::string_view kEmfCoder = "EMF";

inline constexpr std::uint32_t kEmrHeader = 1;
inline constexpr std::uint32_t kEmrEof = 14;
inline constexpr std::uint32_t kEmfSignature = 0x464D4520;
inline constexpr std::size_t kEmfSignatureOffset = 40;

// The little-endian 32-bit word at `at`; the caller checks the length.
inline std::uint32_t EmfWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

inline bool HasEmfSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kEmfSignatureOffset + 4 && EmfWord(bytes, 0) == kEmrHeader &&
           EmfWord(bytes, kEmfSignatureOffset) == kEmfSignature;
}

} // namespace glyph
