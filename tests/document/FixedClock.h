// Pins the variables' clock and the local time zone (UTC unless named) for one test.
#pragma once

#include "document/DateTimeFormat.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace glyph::test {

class FixedClock {
public:
    explicit FixedClock(std::time_t now, const char* zone = "UTC")
    {
        if (const char* tz = std::getenv("TZ"))
            m_oldTz = tz;
        SetZone(zone);
        Set(now);
    }
    ~FixedClock()
    {
        SetClockSource({});
        if (m_oldTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_oldTz.c_str(), 1);
        tzset();
    }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void Set(std::time_t now)
    {
        SetClockSource([now] { return now; });
    }
    // A zone of the system's time-zone database, e.g. "Europe/Berlin".
    void SetZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::string m_oldTz;
};

// Saturday 2024-01-06 14:05:09 UTC: before the year's first Sunday.
inline constexpr std::time_t kSaturday = 1704549909;
// Sunday 2024-01-07 00:00:00 and Monday 2024-01-08 09:30:00 UTC.
inline constexpr std::time_t kSunday = 1704585600;
inline constexpr std::time_t kMonday = 1704706200;

} // namespace glyph::test
