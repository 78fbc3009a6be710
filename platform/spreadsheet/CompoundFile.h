// One stream of a compound document (the container of .xls workbooks), read whole
// from the file's bytes: the header, the sector allocation tables (with their
// extension chain), the directory and the mini stream for small streams. Every
// sector number and chain is checked against the file, so damaged files give no
// stream instead of reading outside the bytes or looping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// Little-endian numbers as compound documents and the streams in them store them;
// the caller checks that the bytes are there.
inline std::uint16_t LittleEndian16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}
inline std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(LittleEndian16(bytes, at)) | static_cast<std::uint32_t>(LittleEndian16(bytes, at + 2)) << 16;
}

// The bytes of the first stream named `name` (ASCII, compared exactly); none when
// the file is no compound document, is damaged or has no such stream.
std::optional<std::string> ReadCompoundStream(std::string_view file, std::string_view name);

} // namespace glyph
