#include "platform/spreadsheet/CellText.h"

#include "platform/CodePage.h"
#include "platform/OleDate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace glyph {

namespace {

// Built-in number formats that show dates or times: 14-22 and 45-47 everywhere,
// 27-36 and 50-58 in the East Asian editions.
bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// Days between the 1904 system's origin and the 1900 system's.
constexpr double k1904Offset = 1462.0;

} // namespace

std::string TrimDecimalText(std::string_view text)
{
    // Only a plain decimal number: an optional sign, digits and one point. A number
    // with an exponent ("1.5e+20"), a currency amount ("$1,234.50") or any other text
    // would lose digits of its own.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    const std::size_t point = digits.find('.');
    if (point == std::string_view::npos || digits.size() < 2 || digits.find('.', point + 1) != std::string_view::npos
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        return std::string(text);
    while (!text.empty() && text.back() == '0')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    if (text.empty() || text == "-0" || text == "-" || text == "+")
        return "0";
    return std::string(text);
}

std::string NumberCellText(double value)
{
    if (!std::isfinite(value))
        return {};
    // to_chars with a precision writes what printf("%f") writes in the C locale.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return TrimDecimalText(std::string_view(buffer, error == std::errc{} ? static_cast<std::size_t>(end - buffer) : 0));
}

std::string DateCellText(double serial, bool date1904)
{
    if (date1904)
        serial += k1904Offset;
    // The 1900 system counts a 29 February 1900 that never was: its serials below
    // 61 are one day behind the automation date of the same day.
    else if (serial >= 1 && serial < 61)
        serial += 1;
    return FormatOleDate(serial);
}

std::string IsoDateCellText(std::string_view iso)
{
    const std::string text(iso);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    double days = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) >= 3) {
        if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < -9999 || y > 99999)
            return {};
        // Days from 1899-12-30 (civil date to day number, proleptic Gregorian).
        const int yy = mo <= 2 ? y - 1 : y;
        const int era = (yy >= 0 ? yy : yy - 399) / 400;
        const int yoe = yy - era * 400;
        const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        days = era * 146097.0 + doe - 719468.0 + 25569.0;
    } else if (std::sscanf(text.c_str(), "%d:%d:%lf", &h, &mi, &s) != 3) {
        return {};
    }
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || !(s >= 0 && s < 61))
        return {};
    return FormatOleDate(days + (h * 3600.0 + mi * 60.0 + s) / 86400.0);
}

namespace {

// The code unit of an "_xHHHH_" escape at `pos`, or -1 when none stands there.
long EscapeAt(std::string_view text, std::size_t pos)
{
    if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_')
        return -1;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + pos + 2, text.data() + pos + 6, value, 16);
    return error == std::errc{} && end == text.data() + pos + 6 ? static_cast<long>(value) : -1;
}

// The code units as UTF-8.
std::string UnitsAsUtf8(std::initializer_list<long> units)
{
    std::string bytes;
    for (const long unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8 & 0xFF);
    }
    return Utf16LeToUtf8(bytes);
}

} // namespace

std::string UnescapeXlsxText(std::string text)
{
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const long unit = EscapeAt(text, pos);
        if (unit < 0) {
            out += text[pos++];
        } else if (unit >= 0xD800 && unit < 0xDC00) {
            const long low = EscapeAt(text, pos + 7);
            if (low < 0xDC00 || low >= 0xE000) {
                out += text[pos++]; // half a pair: the escape stays as it stands
                continue;
            }
            out += UnitsAsUtf8({unit, low});
            pos += 14;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            out += text[pos++];
        } else {
            out += UnitsAsUtf8({unit});
            pos += 7;
        }
    }
    return out;
}

bool IsDateNumberFormat(int id, std::string_view code)
{
    if (code.empty())
        return IsBuiltInDateFormat(id);
    // Only the first section (positive numbers) decides.
    bool quoted = false;
    bool bracket = false;
    std::string inBracket;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (bracket) {
            if (c == ']') {
                bracket = false;
                // Elapsed-time parts [h], [mm], [ss] show a time.
                if (!inBracket.empty() && inBracket.find_first_not_of("hHmMsS") == std::string::npos)
                    return true;
            } else {
                inBracket += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            quoted = true;
            break;
        case '[':
            bracket = true;
            inBracket.clear();
            break;
        case '\\':
        case '_':
        case '*':
            ++i; // the next character is literal or padding
            break;
        case ';':
            return false;
        default:
            switch (std::tolower(static_cast<unsigned char>(c))) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace glyph
