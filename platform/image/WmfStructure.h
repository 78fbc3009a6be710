// Whether an old-style (16-bit) Windows metafile's records run out before its end
// record. The metafile library that reads WMF files for the picture library writes
// its complaint about such a file to the program's stderr and gives up with no word
// of why, so a cut file is told before it is handed over. Header-only: the picture
// module shares it without linking the program's libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyph {

// True when the bytes hold a metafile header (after a placeable header or without
// one) and end before the end record (function 0): inside the header, inside a
// record, or between records. A record is its size in 16-bit words (four bytes), its
// function (two bytes) and its parameters. Not a metafile, or a record shorter than
// its own size and function: false, the library's reader judges those. Whatever
// follows the end record is not read.
inline bool WmfEndsEarly(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
    constexpr std::size_t kPlaceableSize = 22, kMinHeaderWords = 9, kRecordHead = 6, kMinRecordWords = 3;
    const std::size_t size = bytes.size();
    const auto word = [&](std::size_t at) { return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8); };
    const auto dword = [&](std::size_t at) { return word(at) | (word(at + 2) << 16); };

    std::size_t at = 0;
    if (size >= 4 && dword(0) == kPlaceableKey)
        at = kPlaceableSize;
    // The metafile header: its type (1 in memory, 2 on disk), its size in words (9)
    // and its version (0x0100 or 0x0300).
    if (size < at + 6)
        return at != 0;
    const std::uint32_t type = word(at), headerWords = word(at + 2), version = word(at + 4);
    if ((type != 1 && type != 2) || headerWords < kMinHeaderWords || (version != 0x0100 && version != 0x0300))
        return false;
    if (size - at < headerWords * 2)
        return true;
    at += headerWords * 2;
    for (;;) {
        if (size - at < kRecordHead)
            return true;
        const std::uint64_t words = dword(at);
        const std::uint32_t function = word(at + 4);
        if (words < kMinRecordWords)
            return false;
        if (function == 0)
            return false; // the end record
        if (size - at < words * 2)
            return true;
        at += static_cast<std::size_t>(words * 2);
    }
}

} // namespace glyph
