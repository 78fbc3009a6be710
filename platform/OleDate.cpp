#include "platform/OleDate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace glyph {

namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kEpochOffset = 25569;

struct Civil {
    std::int64_t year;
    int month, day;
};

// Gregorian date of a day counted from 1970-01-01.
Civil CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace

std::string FormatOleDate(double date)
{
    if (!std::isfinite(date) || std::fabs(date) > 3.0e6)
        return {};
    double whole = std::trunc(date);
    std::int64_t seconds = std::llround(std::fabs(date - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date < 0 ? -1 : 1;
    }
    const auto day = static_cast<std::int64_t>(whole);
    char text[64];
    const int h = static_cast<int>(seconds / 3600), m = static_cast<int>(seconds / 60 % 60), s = static_cast<int>(seconds % 60);
    if (day == 0) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
        return text;
    }
    const Civil c = CivilFromDays(day - kEpochOffset);
    if (seconds == 0)
        std::snprintf(text, sizeof text, "%lld/%d/%d", static_cast<long long>(c.year), c.month, c.day);
    else
        std::snprintf(text, sizeof text, "%lld/%d/%d %d:%02d:%02d", static_cast<long long>(c.year), c.month, c.day, h, m,
                      s);
    return text;
}

} // namespace glyph
