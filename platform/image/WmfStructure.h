// Whether an old-style (16-bit) Windows metafile's records run whole to its end
// record. The metafile player (WmfPlayer.h) plays only a file whose records do, and
// tells a cut or damaged one by this walk's verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace glyph {

// How an old-style metafile's records run, walked from its header to its end record.
// A record is its size in 16-bit words (four bytes), its function (two bytes) and its
// parameters. Whatever follows the end record (function 0) is not read.
struct WmfWalk {
    enum class Verdict {
        notMetafile, // no metafile header: another reader judges the bytes
        whole,       // the records run to the end record
        endsEarly,   // the bytes end inside the header, inside a record or between records
        badRecord,   // a record shorter than its own size and function, or longer than
                     // the header's largest record
        badHeader,   // the header's largest record is longer than the records' bytes
    };
    Verdict verdict = Verdict::notMetafile;
    std::size_t at = 0; // where the bad record starts, from the file's first byte
};

// The walk of the bytes: after a placeable header or without one.
inline WmfWalk WalkWmf(std::span<const std::uint8_t> bytes)
{
    using Verdict = WmfWalk::Verdict;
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
        return {at != 0 ? Verdict::endsEarly : Verdict::notMetafile};
    const std::uint32_t type = word(at), headerWords = word(at + 2), version = word(at + 4);
    if ((type != 1 && type != 2) || headerWords < kMinHeaderWords || (version != 0x0100 && version != 0x0300))
        return {Verdict::notMetafile};
    if (size - at < headerWords * 2)
        return {Verdict::endsEarly};
    // The largest record's words (after the header's size in words and its objects).
    const std::uint64_t largest = dword(at + 12);
    at += headerWords * 2;
    const std::size_t records = at;
    // A record shorter than its own head, or longer than the header's largest record,
    // and a largest record that the bytes after the header cannot hold, mark a
    // damaged file: such files are refused here.
    std::optional<std::size_t> tooLong;
    for (;;) {
        if (size - at < kRecordHead)
            return {Verdict::endsEarly};
        const std::uint64_t words = dword(at);
        const std::uint32_t function = word(at + 4);
        if (words < kMinRecordWords)
            return {Verdict::badRecord, at};
        if (words - kMinRecordWords > largest && !tooLong)
            tooLong = at;
        if (function == 0)
            break; // the end record
        if (size - at < words * 2)
            return {Verdict::endsEarly};
        at += static_cast<std::size_t>(words * 2);
    }
    if (largest * 2 > size - records)
        return {Verdict::badHeader};
    if (tooLong)
        return {Verdict::badRecord, *tooLong};
    return {Verdict::whole};
}

// True when the bytes start as a metafile: the placeable header's key, or a metafile
// header kept in memory (type 1, 9 words) or on disk (type 2), whatever follows.
// Such bytes go to the metafile player only: the picture library would hand them to
// the metafile library by their first bytes, whatever reader it was asked for.
inline bool HasWmfSignature(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return false;
    if (bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A)
        return true;
    return (bytes[0] == 1 || bytes[0] == 2) && bytes[1] == 0 && bytes[2] == 9 && bytes[3] == 0;
}

// True when the bytes hold a metafile header and end before the end record.
inline bool WmfEndsEarly(std::span<const std::uint8_t> bytes)
{
    return WalkWmf(bytes).verdict == WmfWalk::Verdict::endsEarly;
}

} // namespace glyph
