#include "platform/ControlCharacters.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace glyph {

namespace {

// Characters beyond C0 and C1 that still rearrange what is shown: the line and
// paragraph separators break a line, and the bidirectional marks, embeddings,
// overrides and isolates move the text after them about (an override shows
// "gpj.exe" as "exe.jpg"). Closed ranges of code points.
struct CodePointRange {
    char32_t first;
    char32_t last;
};
constexpr CodePointRange kRearrangingCharacters[] = {
    {0x061C, 0x061C}, // Arabic letter mark
    {0x200E, 0x200F}, // left-to-right and right-to-left marks
    {0x2028, 0x2029}, // line and paragraph separators
    {0x202A, 0x202E}, // embeddings, pop, overrides
    {0x2066, 0x2069}, // isolates and their pop
};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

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

// The code point of the well-formed UTF-8 character of `length` bytes at `pos`.
char32_t CodePointAt(std::string_view text, std::size_t pos, std::size_t length)
{
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[pos]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
    return code;
}

bool IsShownCodePoint(char32_t code)
{
    if (code >= 0x80 && code <= 0x9F)
        return true; // C1
    return std::any_of(std::begin(kRearrangingCharacters), std::end(kRearrangingCharacters),
                       [code](const CodePointRange& range) { return code >= range.first && code <= range.last; });
}

// Walks the text and hands every control character, rearranging character or
// invalid byte to `shown` (its code: the byte, or the code point of a C1 or
// rearranging character or of a name's marked line feed or tab; and whether it is
// shown as a code point); all else is copied.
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
        } else if (const char32_t code = CodePointAt(text, pos, length); IsShownCodePoint(code)) {
            shown(out, static_cast<unsigned>(code), true);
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
    return Filtered(text, layout, [](std::string& out, unsigned code, bool codePoint) {
        char escape[8];
        std::snprintf(escape, sizeof escape, codePoint ? "\\u%04X" : "\\x%02X", code);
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
