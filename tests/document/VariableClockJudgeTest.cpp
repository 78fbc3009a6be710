// The date and time variables against an independent judge: Python's datetime and
// zoneinfo, cross-checked with GNU date (fixtures/variables/clock_judge.py), across
// year ends, leap days, years past 2038, daylight-saving changes and both languages'
// names.
#include "document/Variable.h"

#include "FixedClock.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::FixedClock;

struct ClockCase {
    const char* zone;
    std::time_t now;
    int offset;          // stored offset in seconds
    int kind;            // VARKIND_DATE or VARKIND_TIME
    int format;
    const char* language; // "en" or "zh"
};

// The language's names come from the C library's locale, which the program sets to
// the chosen language's.
const char* LocaleOf(std::string_view language) { return language == "zh" ? "zh_CN.UTF-8" : "C.UTF-8"; }

class ScopedTimeLocale {
public:
    ScopedTimeLocale() : m_saved(std::setlocale(LC_TIME, nullptr)) {}
    ~ScopedTimeLocale() { std::setlocale(LC_TIME, m_saved.c_str()); }
    ScopedTimeLocale(const ScopedTimeLocale&) = delete;
    ScopedTimeLocale& operator=(const ScopedTimeLocale&) = delete;

private:
    std::string m_saved;
};

std::vector<std::string> Judge(const std::vector<ClockCase>& cases)
{
    std::vector<std::string> args{"/usr/bin/python3", std::string(GLYPH_TEST_FIXTURES) + "/variables/clock_judge.py"};
    for (const ClockCase& c : cases)
        args.push_back(std::string(c.zone) + "|" + std::to_string(c.now) + "|" + std::to_string(c.offset) + "|" +
                       (c.kind == VARKIND_DATE ? "D" : "T") + "|" + std::to_string(c.format) + "|" + c.language);
    return test::RunProgramLines(std::move(args));
}

void ExpectJudged(const std::vector<ClockCase>& cases)
{
    const std::vector<std::string> judged = Judge(cases);
    ASSERT_EQ(judged.size(), cases.size()) << "python3 with zoneinfo and GNU date judge every case";
    ScopedTimeLocale keepLocale;
    FixedClock clock(0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ClockCase& c = cases[i];
        ASSERT_NE(std::setlocale(LC_TIME, LocaleOf(c.language)), nullptr)
            << "scripts/install-deps.sh makes " << LocaleOf(c.language);
        clock.SetZone(c.zone);
        clock.Set(c.now);
        CVariable variable(c.kind);
        variable.m_nFormat = c.format;
        variable.m_nOffset = c.offset;
        EXPECT_EQ(variable.GetDisplayValue(nullptr, CLOCKMODE_PROGRAM), judged[i])
            << c.zone << " at " << c.now << ", offset " << c.offset << ", format " << c.format << ", "
            << c.language;
    }
}

// Instants where calendars are easy to get wrong (UTC).
constexpr std::time_t kCalendarInstants[] = {
    1609416000, // 2020-12-31 12:00 Thu: ISO week 53, Monday-week 53
    1609675200, // 2021-01-03 12:00 Sun: before the first Monday
    1735549200, // 2024-12-30 09:00 Mon: ISO week 1 of 2025
    1704067199, // 2023-12-31 23:59:59 Sun: a 54th Sunday week
    1704067200, // 2024-01-01 00:00 Mon
    1709208000, // 2024-02-29 12:00 Thu: leap day
    1735668000, // 2024-12-31 18:00 Tue: day 366
    4107499200, // 2100-02-28 12:00 Sun: 2100 is no leap year
    2147483648, // 2038-01-19 03:14:08 Tue: one second past 32 bits
    2214086400, // 2040-02-29 00:00 Wed
};

TEST(VariableClockJudge, EveryDateFormatInBothLanguages)
{
    std::vector<ClockCase> cases;
    for (const char* language : {"en", "zh"})
        for (std::time_t now : kCalendarInstants)
            for (int format = 0; format < 36; ++format)
                cases.push_back({"UTC", now, 0, VARKIND_DATE, format, language});
    ExpectJudged(cases);
}

TEST(VariableClockJudge, EveryTimeFormatAroundMidnightAndNoon)
{
    constexpr std::time_t instants[] = {
        1704499200, // 00:00:00
        1704499509, // 00:05:09
        1704542399, // 11:59:59
        1704542400, // 12:00:00
        1704544200, // 12:30:00
        1704585599, // 23:59:59
        2147483648, // 2038-01-19 03:14:08
    };
    std::vector<ClockCase> cases;
    for (const char* language : {"en", "zh"})
        for (std::time_t now : instants)
            for (int format = 0; format < 17; ++format)
                cases.push_back({"UTC", now, 0, VARKIND_TIME, format, language});
    ExpectJudged(cases);
}

// A date moves by whole calendar days: a best-before date of today + 1 is tomorrow
// whatever the clocks did tonight.
TEST(VariableClockJudge, DateOffsetsMoveByCalendarDays)
{
    constexpr int day = 86400;
    struct Instant {
        const char* zone;
        std::time_t now;
    };
    const Instant instants[] = {
        {"Europe/Berlin", 1774737000}, // 2026-03-28 23:30 CET, clocks go forward tonight
        {"Europe/Berlin", 1774745999}, // 2026-03-29 01:59:59 CET
        {"Europe/Berlin", 1774746000}, // 2026-03-29 03:00 CEST
        {"Europe/Berlin", 1774823400}, // 2026-03-30 00:30 CEST
        {"Europe/Berlin", 1792881000}, // 2026-10-25 00:30 CEST, clocks go back tonight
        {"Europe/Berlin", 1792888200}, // 2026-10-25 02:30 CEST, the first
        {"Europe/Berlin", 1792891800}, // 2026-10-25 02:30 CET, the second
        {"Europe/Berlin", 1792967400}, // 2026-10-25 23:30 CET
        {"America/Santiago", 1788582600}, // 2026-09-05 00:30: tomorrow's midnight does not exist
        {"America/Santiago", 1775356200}, // 2026-04-04 23:30: tonight's midnight comes twice
        {"Asia/Shanghai", 1704063600},    // 2024-01-01 07:00
        {"UTC", 1709208000},              // 2024-02-29 12:00
        {"UTC", 4107499200},              // 2100-02-28 12:00
        {"UTC", 2147483648},              // 2038-01-19 03:14:08
    };
    const int offsets[] = {day, -day, day + day / 2, -(day + day / 2), 2 * day, 7 * day, -7 * day, 30 * day,
                           365 * day, 366 * day, -365 * day, 9999 * day, -9999 * day, day - 1};
    std::vector<ClockCase> cases;
    for (const Instant& instant : instants)
        for (int offset : offsets)
            for (int format : {1, 10, 34})
                cases.push_back({instant.zone, instant.now, offset, VARKIND_DATE, format, "en"});
    ExpectJudged(cases);
}

// A time moves by the elapsed hours and minutes, and shows the local clock then.
TEST(VariableClockJudge, TimeOffsetsAcrossClockChanges)
{
    const std::time_t instants[] = {1774737000, 1774745999, 1774746000, 1792881000, 1792888200, 1792891800};
    const int offsets[] = {90 * 60, -90 * 60, 3600, -3600, 23 * 3600 + 59 * 60, -(23 * 3600 + 59 * 60)};
    std::vector<ClockCase> cases;
    for (std::time_t now : instants)
        for (int offset : offsets)
            for (int format : {0, 7})
                cases.push_back({"Europe/Berlin", now, offset, VARKIND_TIME, format, "en"});
    ExpectJudged(cases);
}

} // namespace
} // namespace glyph
