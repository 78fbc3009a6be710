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

// Walks the text and hands every control character or invalid byte to `shown`
// (its bytes, and whether it is a C1 character); all else is copied.
template <typename Shown>
std::string Filtered(std::string_view text, TextLayout layout, Shown shown)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return IsPlainAscii(static_cast<unsigned char>(c)); }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        const std::size_t length = Utf8CharLength(text, pos);
        if (c < 0x80) {
            if (IsPlainAscii(c) || IsKeptLayout(c, layout))
                out.push_back(static_cast<char>(c));
            else
                shown(out, text.substr(pos, 1), false);
        } else if (length == 1) {
            shown(out, text.substr(pos, 1), false); // not UTF-8
        } else if (c == kC1Lead && static_cast<unsigned char>(text[pos + 1]) <= kC1Last) {
            shown(out, text.substr(pos, length), true);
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
    return Filtered(text, layout, [](std::string& out, std::string_view bytes, bool c1) {
        char escape[8];
        if (c1)
            std::snprintf(escape, sizeof escape, "\\u00%02X", static_cast<unsigned char>(bytes[1]));
        else
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[0]));
        out += escape;
    });
}

std::string ReplaceControlCharacters(std::string_view text, TextLayout layout)
{
    return Filtered(text, layout, [](std::string& out, std::string_view, bool) { out += kReplacementCharacter; });
}

} // namespace glyph
