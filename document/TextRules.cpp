#include "document/TextRules.h"

#include "document/Variable.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <vector>

namespace glyph {

namespace {

// One character of the text: where it is and how many bytes it takes in the code page.
struct Character {
    std::size_t pos;
    std::size_t size;
    std::size_t bytes;
};

std::vector<Character> Characters(std::string_view text)
{
    std::vector<Character> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = Utf8CharLength(text, pos);
        const std::size_t bytes = n == 1 ? 1 : CodePageLength(text.substr(pos, n));
        characters.push_back({pos, n, bytes});
        pos += n;
    }
    return characters;
}

std::size_t ByteLength(const std::vector<Character>& characters)
{
    std::size_t total = 0;
    for (const Character& c : characters)
        total += c.bytes;
    return total;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimmedView(std::string_view text, int flags)
{
    if (flags & VARFLAG_TRIMLEFT) {
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
    }
    if (flags & VARFLAG_TRIMRIGHT) {
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
    }
    return text;
}

std::string Trim(std::string_view text, int flags) { return std::string(TrimmedView(text, flags)); }

// Trim of a text the caller owns: copied only when something is cut.
void TrimInPlace(std::string& text, int flags)
{
    const std::string_view trimmed = TrimmedView(text, flags);
    if (trimmed.size() != text.size())
        text = std::string(trimmed);
}

// Drops whole characters from the start until at least `count` bytes are gone.
std::string DropLeadingBytes(std::string_view text, std::size_t count)
{
    std::size_t dropped = 0;
    for (const Character& c : Characters(text)) {
        if (dropped >= count)
            return std::string(text.substr(c.pos));
        dropped += c.bytes;
    }
    return {};
}

// The first `count` bytes; a character that would cross the limit goes too, so the
// result never holds more than `count` bytes nor half a character.
std::string KeepLeadingBytes(std::string_view text, std::size_t count) { return CutToCodePageBytes(text, count); }

std::string DropTrailingBytes(std::string_view text, std::size_t count)
{
    const std::size_t length = CodePageLength(text);
    return count >= length ? std::string() : KeepLeadingBytes(text, length - count);
}

// The last `count` bytes; a character that the cut would fall inside stays whole.
std::string KeepTrailingBytes(std::string_view text, std::size_t count)
{
    const std::vector<Character> characters = Characters(text);
    const std::size_t length = ByteLength(characters);
    if (count >= length)
        return std::string(text);
    const std::size_t start = length - count;
    std::size_t offset = 0;
    for (const Character& c : characters) {
        if (offset + c.bytes > start)
            return std::string(text.substr(c.pos));
        offset += c.bytes;
    }
    return {};
}

// Drops leading characters until at most `count` bytes remain.
std::string DropLeadingToFit(std::string_view text, std::size_t count)
{
    const std::vector<Character> characters = Characters(text);
    std::size_t length = ByteLength(characters);
    for (const Character& c : characters) {
        if (length <= count)
            return std::string(text.substr(c.pos));
        length -= c.bytes;
    }
    return {};
}

bool IsDecimalText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
}

std::string Pad(std::string text, const TextRuleSettings& rules, int minLength)
{
    const auto padByte = static_cast<unsigned char>(rules.padChar & 0xFF);
    // Only a character of one byte in both encodings can pad; a NUL or a lone lead
    // byte would corrupt the text, so it pads nothing. A side other than left or
    // right pads nothing either.
    if (padByte == 0 || padByte >= 0x80 || (rules.padSide != 0 && rules.padSide != 1))
        return text;
    const std::size_t length = CodePageLength(text);
    const auto wanted = static_cast<std::size_t>(minLength);
    if (length >= wanted)
        return text;
    const std::string padding(wanted - length, static_cast<char>(padByte));
    return rules.padSide == 0 ? padding + text : text + padding;
}

} // namespace

std::string RoundDecimalText(std::string_view value, int decimals)
{
    if (value.empty())
        return "0";
    if (!IsDecimalText(value))
        return std::string(value);
    std::string text(value);
    const auto n = static_cast<std::size_t>(std::max(decimals, 0));
    std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        if (n == 0)
            return text;
        text += '.';
        dot = text.size() - 1;
    }
    const std::size_t fraction = text.size() - dot - 1;
    if (fraction > n) {
        const char firstDropped = text[dot + 1 + n];
        text.resize(dot + 1 + n);
        if (firstDropped > '4') {
            bool carry = true;
            for (std::size_t i = text.size(); i-- > 0 && carry;) {
                if (text[i] == '.')
                    continue;
                if (text[i] == '9') {
                    text[i] = '0';
                } else {
                    ++text[i];
                    carry = false;
                }
            }
            if (carry)
                text.insert(text.begin(), '1');
        }
    } else if (fraction < n) {
        text.append(n - fraction, '0');
    }
    if (n == 0 && !text.empty() && text.back() == '.')
        text.pop_back();
    // A number below one half without an integer part (".4") rounds to nothing but
    // its dot: it is 0.
    return text.empty() ? "0" : text;
}

std::string IntegerPartText(std::string_view value)
{
    if (value.empty())
        return "0";
    if (!IsDecimalText(value))
        return std::string(value);
    const std::string part(value.substr(0, value.find('.')));
    return part.empty() ? "0" : part;
}

std::string ApplyTextRules(std::string_view value, const TextRuleSettings& rules)
{
    // Without length, drop or keep rules only the trims apply (a merge's usual case).
    if ((rules.flags & (VARFLAG_MINLENGTH | VARFLAG_MAXLENGTH | VARFLAG_DROPLEFT | VARFLAG_DROPRIGHT | VARFLAG_KEEP)) == 0)
        return std::string(TrimmedView(value, rules.flags));
    // Counts from a file are held to sane limits here, where they are used.
    const int minLength = std::clamp(rules.minLength, 1, kTextRuleMaxLength);
    const int maxLength = std::clamp(rules.maxLength, 1, kTextRuleMaxLength);
    const auto dropLeft = static_cast<std::size_t>(std::clamp(rules.dropLeft, 0, kTextRuleMaxLength));
    const auto dropRight = static_cast<std::size_t>(std::clamp(rules.dropRight, 0, kTextRuleMaxLength));
    const int keepCount = std::clamp(rules.keepCount, 0, kTextRuleMaxLength);

    std::string text = Trim(value, rules.flags);
    if (rules.flags & VARFLAG_DROPLEFT)
        text = DropLeadingBytes(text, dropLeft);
    if (rules.flags & VARFLAG_DROPRIGHT)
        text = DropTrailingBytes(text, dropRight);
    if (rules.flags & VARFLAG_KEEP) {
        switch (rules.keepMode) {
        case KEEPMODE_LEFT:
            text = KeepLeadingBytes(text, static_cast<std::size_t>(keepCount));
            break;
        case KEEPMODE_RIGHT:
            text = KeepTrailingBytes(text, static_cast<std::size_t>(keepCount));
            break;
        case KEEPMODE_DECIMALS:
            text = RoundDecimalText(text, keepCount);
            break;
        case KEEPMODE_INTEGER:
            text = IntegerPartText(text);
            break;
        default:
            break;
        }
    }
    TrimInPlace(text, rules.flags);
    if (rules.flags & VARFLAG_MINLENGTH)
        text = Pad(std::move(text), rules, minLength);
    if ((rules.flags & VARFLAG_MAXLENGTH) && CodePageLength(text) > static_cast<std::size_t>(maxLength)) {
        if (rules.cutSide == 0)
            text = KeepLeadingBytes(text, static_cast<std::size_t>(maxLength));
        else if (rules.cutSide == 1)
            text = DropLeadingToFit(text, static_cast<std::size_t>(maxLength));
    }
    return text;
}

} // namespace glyph
