// Date and time texts of the date and time variables: the format lists of the string
// table (ids 20100 + index for dates, 20200 + index for times; each string is the
// format, a line feed and a description), the week and weekday formats that print
// one number, and the clock they read, which tests replace.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace glyph {

inline constexpr int IDS_DATE_FORMAT_BASE = 20100;
inline constexpr int IDS_TIME_FORMAT_BASE = 20200;
inline constexpr int kDateFormatCount = 36;
inline constexpr int kTimeFormatCount = 17;

// Date format indexes that print one number instead of a calendar format.
inline constexpr int DATEFMT_WEEK_SUNDAY = 25;      // week of the year from 1, weeks from Sunday, "%02d"
inline constexpr int DATEFMT_WEEK_SUNDAY_1 = 26;    // the same, "%d"
inline constexpr int DATEFMT_WEEK_MONDAY = 34;      // week of the year from 1, weeks from Monday
inline constexpr int DATEFMT_WEEKDAY_MONDAY = 35;   // Monday 1 ... Sunday 7

// The current time; the system clock unless a source is installed.
std::time_t CurrentTime();
// Installs a clock (an empty function goes back to the system clock).
void SetClockSource(std::function<std::time_t()> source);

// The whole string of the format of that index from the string table of the
// language in use, else the program's own; empty for an unknown index.
std::string DateFormatString(int index);
std::string TimeFormatString(int index);

// The time `days` calendar days after t (before it for negative days): the same
// local clock time on that day, so a change of the clocks in between (a day of 23
// or 25 hours) never moves the date one day too far or too short. A clock time that
// day lacks (a change at midnight) moves on to the next time that exists.
std::time_t AddLocalDays(std::time_t t, int days);

// The text cut before its first line feed, unless the line feed comes first.
std::string CutBeforeLineFeed(std::string_view text);

// A calendar format of the system the documents come from in this platform's
// dialect: "%#" (no leading zero) becomes "%-".
std::string ToPlatformTimeFormat(std::string_view format);
// strftime of the local time t; empty when the format gives nothing.
std::string FormatLocalTime(std::string_view format, std::time_t t);
// One integer through a format holding one "%d"-style conversion ("%02d", "%d");
// every other character is copied, "%%" gives "%".
std::string FormatNumber(std::string_view format, int value);

// The date text of a format index and its string for the time t (local time),
// cut at the line feed.
std::string FormatDateValue(int index, std::string_view formatString, std::time_t t);
// The time text of a format string for the time t, cut at the line feed.
std::string FormatTimeValue(std::string_view formatString, std::time_t t);

} // namespace glyph
