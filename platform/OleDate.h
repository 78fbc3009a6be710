// Automation dates (days since 1899-12-30, the time as the fraction of a day) and
// their text as the automation string conversion gives it in this program: a whole
// day as "yyyy/M/d", day 0 as its time alone "H:mm:ss", anything else as
// "yyyy/M/d H:mm:ss". Spreadsheet cells and script values both print through it, so
// one value never prints two ways.
#pragma once

#include <cstdint>
#include <string>

namespace glyph {

// The date's text; times are rounded to the nearest second. Dates before day 0 keep
// the automation convention (the whole part counts days back, the fraction is a
// time forward from midnight).
std::string FormatOleDate(double date);

// Calendar arithmetic over automation dates.
struct DateParts {
    std::int64_t year = 1899;
    int month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7; // Sunday 1 ... Saturday 7
};

// The range of dates scripts accept: 100/1/1 to 9999/12/31.
inline constexpr double kMinDate = -657434.0;
inline constexpr double kMaxDate = 2958465.99999;

// Day number of a calendar day; months and days out of range carry into the next
// or previous ones, as DateSerial does.
double SerialDay(std::int64_t year, std::int64_t month, std::int64_t day);
// Fraction of a day for a time; out-of-range parts carry, as TimeSerial does.
double SerialTime(std::int64_t hour, std::int64_t minute, std::int64_t second);
// Joins a day number and a time of day (0 <= time < 1) into one date value.
double JoinDate(double day, double time);
// The calendar parts of a date value, the time rounded to the second.
DateParts SplitDate(double date);
// Days in the month of that year.
int DaysInMonth(std::int64_t year, int month);

} // namespace glyph
