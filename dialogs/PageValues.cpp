#include "dialogs/PageValues.h"

#include "services/LengthUnits.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace glyph {

std::string ShownLength(int hundredthsMm, int unit)
{
    return FormatLength(hundredthsMm, 2, unit);
}

int EditedLength(std::string_view text, int shownValue, int unit)
{
    if (text == ShownLength(shownValue, unit))
        return shownValue;
    return ParseLength(text, unit);
}

namespace {

std::string_view SkipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

} // namespace

int ParseInt(std::string_view text, int fallback)
{
    text = SkipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        return !text.empty() && text.front() == '-' ? INT32_MIN : INT32_MAX;
    return ec == std::errc{} ? value : fallback;
}

bool ParseNumber(std::string_view text, double& value)
{
    text = SkipBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return ec == std::errc{};
}

std::string FormatFixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace glyph
