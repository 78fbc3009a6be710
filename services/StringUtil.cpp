#include "services/StringUtil.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace glyph {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

} // namespace

int AtoI(std::string_view text)
{
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // keeps saturating, never overflows
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

double AtoF(std::string_view text)
{
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own here, and never reads "inf" or "nan" from a
    // digit-free text we would not have accepted anyway.
    if (i >= text.size() || !(IsAsciiDigit(text[i]) || text[i] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL; // overflow; an underflow leaves a zero-ish value below
    else if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

std::string MenuTextAsCaption(std::string_view text)
{
    text = text.substr(0, text.find('\t'));
    std::string caption;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "(&R)": the mnemonic in brackets after a text without the letter.
        if (text[i] == '(' && i + 3 < text.size() && text[i + 1] == '&' && text[i + 2] != '&' && text[i + 3] == ')') {
            i += 3;
            continue;
        }
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                caption += '&';
            if (i + 1 < text.size())
                ++i;
            if (text[i] != '&')
                caption += text[i];
            continue;
        }
        caption += text[i];
    }
    if (caption.ends_with("..."))
        caption.resize(caption.size() - 3);
    while (!caption.empty() && caption.back() == ' ')
        caption.pop_back();
    return caption;
}

std::vector<std::string> SplitString(std::string_view text, char separator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string TrimBlanks(std::string_view text)
{
    std::size_t begin = SkipBlanks(text);
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool IsValidIdentifier(std::string_view text)
{
    if (text.empty() || !IsAsciiLetter(text.front()))
        return false;
    for (char c : text)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_')
            return false;
    return true;
}

bool IsHexString(std::string_view text, int wantedLength)
{
    if (wantedLength >= 1 && text.size() != static_cast<std::size_t>(wantedLength))
        return false;
    for (char c : text) {
        const bool hex = IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

std::string IntToText(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed2(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    return std::string(buffer, result.ptr);
}

std::string TrimDecimalZeros(std::string_view number)
{
    if (number.find('.') == std::string_view::npos)
        return std::string(number);
    std::size_t end = number.find_last_not_of('0');
    end = end == std::string_view::npos ? 0 : end + 1;
    if (end > 0 && number[end - 1] == '.')
        --end;
    return std::string(number.substr(0, end));
}

} // namespace glyph
