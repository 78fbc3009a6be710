// Whether a JPEG file's bytes run out before its end: the picture library reads a JPEG
// cut short as far as its bytes go and only warns of it, and it tells only the first
// of its warnings, so the file's own markers are walked to tell such a file from a
// whole one. Header-only: the picture module shares it without linking the program's
// libraries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace glyph {

// True when the bytes begin with a JPEG's start-of-image marker and end before an
// end-of-image marker that follows a scan: inside a segment, inside a scan's
// entropy-coded data, or between segments (a progressive picture's later scans
// missing). Markers are found as libjpeg finds them: bytes that are no marker are
// passed over (a whole file may carry such extraneous bytes), fill bytes 0xFF before
// a marker are skipped, and inside a scan's data a stuffed 0xFF00 and the restart
// markers belong to the data. Whatever follows the end-of-image marker is not read
// (trailing bytes, a second picture). Not a JPEG, or a segment length below its own
// two bytes: false, the library's reader judges those.
inline bool JpegEndsEarly(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint8_t kPrefix = 0xFF, kStuffed = 0x00, kTem = 0x01, kRst0 = 0xD0, kRst7 = 0xD7, kSoi = 0xD8,
                           kEoi = 0xD9, kSos = 0xDA;
    const std::size_t size = bytes.size();
    if (size < 2 || bytes[0] != kPrefix || bytes[1] != kSoi)
        return false;
    const auto nextPrefix = [&](std::size_t from) {
        const auto found = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), kPrefix);
        return static_cast<std::size_t>(found - bytes.begin());
    };
    std::size_t at = 2;
    for (;;) {
        // The next marker: its prefix, any fill bytes, then its code.
        at = nextPrefix(at);
        while (at < size && bytes[at] == kPrefix)
            ++at;
        if (at >= size)
            return true;
        const std::uint8_t marker = bytes[at++];
        if (marker == kStuffed || marker == kTem || marker == kSoi || (marker >= kRst0 && marker <= kRst7))
            continue; // no segment follows
        if (marker == kEoi)
            return false; // the end it declares (before any scan: the library refuses such a file)
        if (size - at < 2)
            return true;
        const std::size_t length = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
        if (length < 2)
            return false;
        if (size - at < length)
            return true;
        at += length;
        if (marker != kSos)
            continue;
        // The scan's entropy-coded data, up to the first marker that is neither a
        // stuffed zero nor a restart.
        for (;;) {
            at = nextPrefix(at);
            std::size_t code = at + 1;
            while (code < size && bytes[code] == kPrefix)
                ++code;
            if (code >= size)
                return true;
            if (bytes[code] != kStuffed && (bytes[code] < kRst0 || bytes[code] > kRst7)) {
                at = code - 1; // the prefix of the marker that ends the data
                break;
            }
            at = code + 1;
        }
    }
}

} // namespace glyph
