#include "document/DateTimeFormat.h"

#include "services/Resources.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <mutex>
#include <vector>

namespace glyph {

namespace {

// The program's own date formats (string ids 20100-20135): format, line feed,
// description. Language packs may replace them.
constexpr std::array<std::string_view, kDateFormatCount> kDateFormats{
    "%Y年%m月%d日",
    "%Y-%m-%d\n(年月日)",
    "%m-%d-%y\n(月-日-年)",
    "%d-%m-%y\n(日-月-年)",
    "%B %d, %Y",
    "%A, %d %B, %Y",
    "%d %B, %Y",
    "%d-%b-%y",
    "%B, %y",
    "%b, %y",
    "%j\n(一年中的第几天)",
    "%y%m%d\n(年 月 日)",
    "%y%m00\n(年 月 00)",
    "%m\n(月: 2 位数字)",
    "%#m\n(月: 1-2 位数字)",
    "%B\n(月)",
    "%b\n(月:缩写)",
    "%d\n(天: 2 位数字)",
    "%#d\n(天: 1-2 位数字)",
    "%Y\n(年: 1 位数字)",
    "%y\n(年: 2 位数字)",
    "%#y\n(年: 1-2 位数字)",
    "%Y\n(年:3 位数字)",
    "%Y\n(年:4 位数字)",
    "%w\n(周中第几天:周日是 0)",
    "%02d\n(年中周数:2位数字)",
    "%d\n(年中周数:1-2位数字)",
    "%A",
    "%d.%m.%y\n(日.月.两位年)",
    "%y-%m-%d\n(年-月-日)",
    "%y/%m/%d\n(年/月/日)",
    "%d.%m.%Y\n(日月四位年)",
    "%m/%d/%y\n(月/日/年)",
    "%d/%m/%y\n(日/月/年)",
    "%d\n(周数:一周始于周一)",
    "%d\n(周中第几天:周日是7)",
};

// The program's own time formats (string ids 20200-20216).
constexpr std::array<std::string_view, kTimeFormatCount> kTimeFormats{
    "%H:%M:%S\n(24 小时制)",
    "%#I:%M\n(12 小时制)",
    "%#I:%M:%S\n(12 小时制)",
    "%#I:%M:%S %p\n(12 小时制)",
    "%#H:%M %p\n(24 小时制)",
    "%#H:%M\n(24 小时制)",
    "%#I:%M %p\n(12 小时制)",
    "%#H:%M:%S %p\n(24 小时制)",
    "%I\n(12 小时制:2 位数字)",
    "%#I\n(12 小时制: 1-2 位数字)",
    "%H\n(24 小时制:2 位数字)",
    "%#H\n(24 小时制: 1-2 位数字)",
    "%M\n(分钟:2 位数字)",
    "%#M\n(分钟: 1-2 位数字)",
    "%S\n(秒:2 位数字)",
    "%#S\n(秒: 1-2 位数字)",
    "%p\n(上午 / 下午)",
};

std::mutex g_clockMutex;
std::function<std::time_t()> g_clock;

template <std::size_t N>
std::string FormatString(int baseId, const std::array<std::string_view, N>& builtIn, int index)
{
    // A stored index is any int: past the id range it names no string.
    if (index < 0 || index > INT_MAX - baseId)
        return {};
    std::string text = LoadResourceString(baseId + index);
    if (text.empty() && index < static_cast<int>(N))
        text = builtIn[static_cast<std::size_t>(index)];
    return text;
}

std::tm LocalTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Week of the year counted from 1; the first week starts on the year's first
// Sunday (or Monday), the days before it are week 1 too.
int WeekOfYear(const std::tm& tm, bool mondayFirst)
{
    const int weekday = mondayFirst ? (tm.tm_wday + 6) % 7 : tm.tm_wday;
    return (tm.tm_yday + 7 - weekday) / 7 + 1;
}

bool IsFlagChar(char c) { return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::time_t CurrentTime()
{
    std::lock_guard lock(g_clockMutex);
    return g_clock ? g_clock() : std::time(nullptr);
}

void SetClockSource(std::function<std::time_t()> source)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(source);
}

std::time_t AddLocalDays(std::time_t t, int days)
{
    if (days == 0)
        return t;
    std::tm tm = LocalTime(t);
    tm.tm_mday += days;
    tm.tm_isdst = -1; // whatever the clocks say on that day
    const std::time_t moved = std::mktime(&tm);
    // mktime answers -1 for a time it cannot represent: count days of 24 hours then.
    return moved == static_cast<std::time_t>(-1) ? t + static_cast<std::time_t>(days) * 86400 : moved;
}

std::string DateFormatString(int index) { return FormatString(IDS_DATE_FORMAT_BASE, kDateFormats, index); }

std::string TimeFormatString(int index) { return FormatString(IDS_TIME_FORMAT_BASE, kTimeFormats, index); }

std::string CutBeforeLineFeed(std::string_view text)
{
    const auto lf = text.find('\n');
    if (lf != std::string_view::npos && lf != 0)
        text = text.substr(0, lf);
    return std::string(text);
}

std::string ToPlatformTimeFormat(std::string_view format)
{
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        out += format[i];
        if (format[i] != '%' || i + 1 >= format.size())
            continue;
        const char next = format[++i];
        out += next == '#' ? '-' : next; // "%%" stays, and so does what follows it
    }
    return out;
}

std::string FormatLocalTime(std::string_view format, std::time_t t)
{
    if (format.empty())
        return {};
    const std::tm tm = LocalTime(t);
    const std::string pattern(format);
    // strftime answers 0 both for an empty result and for a buffer that is too
    // small, so the buffer grows a few times before the result counts as empty.
    for (std::size_t size = 256; size <= 65536; size *= 4) {
        std::vector<char> buffer(size);
        const std::size_t n = std::strftime(buffer.data(), buffer.size(), pattern.c_str(), &tm);
        if (n > 0)
            return std::string(buffer.data(), n);
    }
    return {};
}

std::string FormatNumber(std::string_view format, int value)
{
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // A conversion of the form %[flags][width][.precision]d reads the number;
        // anything else is copied as it stands, so no text can reach printf as a format.
        std::size_t j = i + 1;
        while (j < format.size() && IsFlagChar(format[j]))
            ++j;
        while (j < format.size() && j - i < 8 && IsDigit(format[j]))
            ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && j - i < 12 && IsDigit(format[j]))
                ++j;
        }
        if (!used && j < format.size() && (format[j] == 'd' || format[j] == 'i')) {
            const std::string spec(format.substr(i, j - i + 1));
            char buffer[160];
            const int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
            if (n > 0)
                out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
            used = true;
            i = j;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::string FormatDateValue(int index, std::string_view formatString, std::time_t t)
{
    const std::tm tm = LocalTime(t);
    std::string text;
    switch (index) {
    case DATEFMT_WEEK_SUNDAY:
    case DATEFMT_WEEK_SUNDAY_1:
        text = FormatNumber(formatString, WeekOfYear(tm, false));
        break;
    case DATEFMT_WEEK_MONDAY:
        text = FormatNumber(formatString, WeekOfYear(tm, true));
        break;
    case DATEFMT_WEEKDAY_MONDAY:
        text = FormatNumber(formatString, tm.tm_wday == 0 ? 7 : tm.tm_wday);
        break;
    default:
        text = FormatLocalTime(ToPlatformTimeFormat(formatString), t);
        break;
    }
    return CutBeforeLineFeed(text);
}

std::string FormatTimeValue(std::string_view formatString, std::time_t t)
{
    return CutBeforeLineFeed(FormatLocalTime(ToPlatformTimeFormat(formatString), t));
}

} // namespace glyph
