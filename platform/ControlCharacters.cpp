#include "platform/ControlCharacters.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstdio>

namespace glyph {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD
// The two-byte UTF-8 forms of C1 begin with this byte.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Last = 0x9F;

bool IsPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

bool IsKeptLayout(unsigned char c, TextLayout layout) { return layout == TextLayout::keep && (c == '\n' || c == '\t'); }

// A name's line feed or tab as MarkedName writes it: the lead byte of an overlong
// two-byte form, then the character with the high bit set.
constexpr unsigned char kMarkLead = 0xC0;
constexpr unsigned char kMarkBit = 0x80;

bool IsMarkedLayout(std::string_view text, std::size_t pos)
{
    if (pos + 1 >= text.size() || static_cast<unsigned char>(text[pos]) != kMarkLead)
        return false;
    const auto c = static_cast<unsigned char>(text[pos + 1]);
    return c == (kMarkBit | '\n') || c == (kMarkBit | '\t');
}

// Walks the text and hands every control character or invalid byte to `shown`
// (its code: the byte, or the code point of a C1 character or of a name's marked
// line feed or tab; and whether it is a C1 character); all else is copied.
template <typename Shown>
std::string Filtered(std::string_view text, TextLayout layout, Shown shown)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return IsPlainAscii(static_cast<unsigned char>(c)); }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (IsMarkedLayout(text, pos)) {
            shown(out, static_cast<unsigned char>(text[pos + 1]) & 0x7Fu, false);
            pos += 2;
            continue;
        }
        const std::size_t length = Utf8CharLength(text, pos);
        if (c < 0x80) {
            if (IsPlainAscii(c) || IsKeptLayout(c, layout))
                out.push_back(static_cast<char>(c));
            else
                shown(out, c, false);
        } else if (length == 1) {
            shown(out, c, false); // not UTF-8
        } else if (c == kC1Lead && static_cast<unsigned char>(text[pos + 1]) <= kC1Last) {
            shown(out, static_cast<unsigned char>(text[pos + 1]), true);
        } else {
            out.append(text.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

} // namespace

std::string EscapeControlCharacters(std::string_view text, TextLayout layout)
{
    return Filtered(text, layout, [](std::string& out, unsigned code, bool c1) {
        char escape[8];
        std::snprintf(escape, sizeof escape, c1 ? "\\u00%02X" : "\\x%02X", code);
        out += escape;
    });
}

std::string ReplaceControlCharacters(std::string_view text, TextLayout layout)
{
    return Filtered(text, layout, [](std::string& out, unsigned, bool) { out += kReplacementCharacter; });
}

std::string MarkedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == '\n' || c == '\t') {
            out.push_back(static_cast<char>(kMarkLead));
            out.push_back(static_cast<char>(kMarkBit | static_cast<unsigned char>(c)));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace glyph
