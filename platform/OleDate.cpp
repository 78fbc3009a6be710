#include "platform/OleDate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace glyph {

namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kEpochOffset = 25569;

std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

std::string FormatOleDate(double date)
{
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return {};
    const DateParts p = SplitDate(date);
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    char text[64];
    if (p.year == 1899 && p.month == 12 && p.day == 30) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", p.hour, p.minute, p.second);
        return text;
    }
    if (midnight)
        std::snprintf(text, sizeof text, "%lld/%d/%d", static_cast<long long>(p.year), p.month, p.day);
    else
        std::snprintf(text, sizeof text, "%lld/%d/%d %d:%02d:%02d", static_cast<long long>(p.year), p.month, p.day,
                      p.hour, p.minute, p.second);
    return text;
}

double SerialDay(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Months carry into years first, then the day counts from the first of the month.
    const std::int64_t zeroMonth = month - 1;
    const std::int64_t carry = zeroMonth >= 0 ? zeroMonth / 12 : -((11 - zeroMonth) / 12);
    year += carry;
    const int m = static_cast<int>(zeroMonth - carry * 12) + 1;
    return static_cast<double>(DaysFromCivil(year, m, 1) + kEpochOffset + day - 1);
}

double SerialTime(std::int64_t hour, std::int64_t minute, std::int64_t second)
{
    return static_cast<double>(hour * 3600 + minute * 60 + second) / 86400.0;
}

double JoinDate(double day, double time)
{
    // A negative date keeps its time as a positive fraction: -1.25 is 1899-12-29 06:00.
    if (day < 0 && time > 0)
        return day - time;
    return day + time;
}

DateParts SplitDate(double date)
{
    DateParts parts;
    double whole = std::trunc(date);
    std::int64_t seconds = std::llround(std::fabs(date - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date < 0 ? -1 : 1;
    }
    const auto days = static_cast<std::int64_t>(whole);
    CivilFromDays(days - kEpochOffset, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // Day 0 (1899-12-30) was a Saturday.
    parts.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
    return parts;
}

int DaysInMonth(std::int64_t year, int month)
{
    return static_cast<int>(SerialDay(year, month + 1, 1) - SerialDay(year, month, 1));
}

} // namespace glyph
