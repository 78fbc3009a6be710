// The program's text scrambler for stored values: every 3 bytes become 4 characters
// of a 64-character table in an order of our own, and a short final group is
// completed with one of two fill characters that are not in the table. Stored
// property items and a few label-format strings pass through it; every reader and
// writer must use the same table and fills, so they are fixed here once.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

inline constexpr std::string_view kPrivateBase64Table =
    "G4KnvDdxhgiUNo52O1q6ce7mHsMly/QEwp0XR9YL+PkWSIJTCft38BbVrFaAuZjz";
// Fill A marks a missing third character of the final group, fill B a missing fourth.
inline constexpr char kPrivateBase64FillA = '!';
inline constexpr char kPrivateBase64FillB = '~';

// Scrambles any bytes; the result is four characters per started group of three.
std::string EncodePrivateBase64(std::string_view bytes);
// The exact inverse. Only the characters before the first one outside the table
// count (a fill character ends the text); a single leftover character gives nothing.
std::string DecodePrivateBase64(std::string_view encoded);

// The same for UTF-8 text: the scrambler works on the text's code-page bytes, which
// is the form stored files hold.
std::string EncodePrivateText(std::string_view utf8);
std::string DecodePrivateText(std::string_view encoded);

} // namespace glyph
