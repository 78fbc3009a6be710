// Built-in date, time and format functions. The locale is the program's: short
// dates yyyy/M/d, long dates yyyy年M月d日, times H:mm:ss, "." as the decimal point.
#include "platform/vbscript/Builtins.h"

#include "platform/OleDate.h"
#include "platform/OleDate.h"
#include "platform/vbscript/Interpreter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace glyph::vbs {

namespace {

std::u16string Ascii(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

// Builds the serial date from the local calendar fields, so the value is local wall time to the
// whole second.
double SystemNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return SerialDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           SerialTime(local.tm_hour, local.tm_min, local.tm_sec);
}

// A host's now hook, when set, replaces the system clock for every date built-in here.
double NowValue(Interpreter& in) { return in.Hooks().now ? in.Hooks().now() : SystemNow(); }

Variant Now(Interpreter& in, const Args&) { return Variant::Date(NowValue(in)); }
Variant Today(Interpreter& in, const Args&) { return Variant::Date(std::floor(NowValue(in))); }
Variant TimeOfDay(Interpreter& in, const Args&)
{
    const double now = NowValue(in);
    return Variant::Date(now - std::floor(now));
}
// Seconds since midnight, rounded to whole seconds; for example, a time part of 0.5 gives 43200.
Variant Timer(Interpreter& in, const Args&)
{
    const double now = NowValue(in);
    return Variant::Double(std::round((now - std::floor(now)) * 86400.0));
}

// The calendar parts of a date argument; the caller has answered Null already.
DateParts PartsOf(const Variant& value) { return SplitDate(ToDate(value)); }

// Part indexes year, month, day, hour, minute, second, which matches the table entries 0 to 5; a
// Null argument passes through.
template <int Part> Variant DatePartOf(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    const DateParts p = PartsOf(a[0]);
    const std::int64_t values[] = {p.year, p.month, p.day, p.hour, p.minute, p.second};
    return Variant::Whole(values[Part]);
}

// An absent argument and 0 both give 1, which is Sunday in WeekdayFrom's numbering; anything
// outside 0 to 7 raises.
int FirstDay(const Args& a, std::size_t i)
{
    const std::int32_t first = a.Has(i) ? ToLong(a[i]) : 1;
    if (first < 0 || first > 7)
        Raise(ERR_INVALID_CALL);
    return first == 0 ? 1 : first;
}

// Renumbers a Sunday-based weekday from the given first day, for example Sunday (1) with Monday
// first (2) gives (1-2+7)%7+1 = 7.
int WeekdayFrom(int weekday, int firstDay) { return (weekday - firstDay + 7) % 7 + 1; }

Variant Weekday(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    return Variant::Int(static_cast<std::int16_t>(WeekdayFrom(PartsOf(a[0]).weekday, FirstDay(a, 1))));
}

// Years 0 to 29 land in the 2000s and 30 to 99 in the 1900s, so 29 gives 2029 and 30 gives 1930;
// negative and larger years are unchanged.
std::int64_t TwoDigitYear(std::int64_t year)
{
    if (year >= 0 && year < 30)
        return year + 2000;
    if (year >= 30 && year < 100)
        return year + 1900;
    return year;
}

Variant CheckedDate(double value)
{
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(value >= kMinDate && value <= kMaxDate))
        Raise(ERR_INVALID_CALL);
    return Variant::Date(value);
}

Variant DateSerial(Interpreter&, const Args& a)
{
    return CheckedDate(SerialDay(TwoDigitYear(ToInteger(a[0])), ToInteger(a[1]), ToInteger(a[2])));
}

Variant TimeSerial(Interpreter&, const Args& a)
{
    const double time = SerialTime(ToInteger(a[0]), ToInteger(a[1]), ToInteger(a[2]));
    // For example, hour -1 gives time -1/24; floor gives day -1, and JoinDate builds day -1 at
    // 23:00.
    if (time < 0) {
        // Before midnight: the day before, its time running forward.
        const double day = std::floor(time);
        return CheckedDate(JoinDate(day, time - day));
    }
    return CheckedDate(time);
}

Variant DateValue(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    // trunc rounds toward zero, so a negative date keeps its own day rather than the one before.
    return Variant::Date(std::trunc(ToDate(a[0])));
}

Variant TimeValue(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        return a[0];
    const double date = ToDate(a[0]);
    // fabs makes a negative date's time part read as a positive time of day.
    return Variant::Date(std::fabs(date - std::trunc(date)));
}

// Seconds since day 0, on the calendar (a negative date's time still runs forward).
double AbsoluteSeconds(double date)
{
    const DateParts p = SplitDate(date);
    return SerialDay(p.year, p.month, p.day) * 86400.0 + p.hour * 3600 + p.minute * 60 + p.second;
}

// For example, -3600 seconds gives day -1 and a fraction of 82800/86400, so 23:00 of the day
// before day 0.
double FromAbsoluteSeconds(double seconds)
{
    const double day = std::floor(seconds / 86400.0);
    return JoinDate(day, (seconds - day * 86400.0) / 86400.0);
}

std::u16string Interval(const Variant& value) { return LowerAscii(ToStr(value)); }

Variant DateAdd(Interpreter&, const Args& a)
{
    // Interval names compare in lower case, so "YYYY" and "yyyy" are the same.
    const std::u16string interval = Interval(a[0]);
    if (a[1].IsNull() || a[2].IsNull())
        Raise(ERR_INVALID_NULL);
    const double count = std::trunc(ToDouble(a[1]));
    const double date = ToDate(a[2]);
    // Counts beyond a billion raise before any month or second arithmetic is done with them.
    if (std::fabs(count) > 1e9)
        Raise(ERR_INVALID_CALL);
    // Counts months from year 0 and floors the division for negative totals; for example, a total
    // of -1 gives year -1 and month 12. The day is clamped to the target month, so 31 January plus
    // one month gives the last day of February.
    auto addMonths = [&](double months) {
        const DateParts p = SplitDate(date);
        const std::int64_t total = p.year * 12 + (p.month - 1) + static_cast<std::int64_t>(months);
        const std::int64_t year = total >= 0 ? total / 12 : -((11 - total) / 12);
        const int month = static_cast<int>(total - year * 12) + 1;
        if (year < 100 || year > 9999)
            Raise(ERR_INVALID_CALL);
        const int day = std::min(p.day, DaysInMonth(year, month));
        return CheckedDate(JoinDate(SerialDay(year, month, day), SerialTime(p.hour, p.minute, p.second)));
    };
    // Works in absolute seconds so that adding to a negative date moves its calendar time, not its
    // raw serial value.
    auto addSeconds = [&](double seconds) { return CheckedDate(FromAbsoluteSeconds(AbsoluteSeconds(date) + seconds)); };
    if (interval == u"yyyy")
        return addMonths(count * 12);
    if (interval == u"q")
        return addMonths(count * 3);
    if (interval == u"m")
        return addMonths(count);
    // "y", "d" and "w" all add whole days.
    if (interval == u"y" || interval == u"d" || interval == u"w")
        return addSeconds(count * 86400);
    if (interval == u"ww")
        return addSeconds(count * 7 * 86400);
    if (interval == u"h")
        return addSeconds(count * 3600);
    if (interval == u"n")
        return addSeconds(count * 60);
    if (interval == u"s")
        return addSeconds(count);
    Raise(ERR_INVALID_CALL);
}

// Day of the year from 1.
int DayOfYear(const DateParts& p)
{
    return static_cast<int>(SerialDay(p.year, p.month, p.day) - SerialDay(p.year, 1, 1)) + 1;
}

Variant DateDiff(Interpreter&, const Args& a)
{
    const std::u16string interval = Interval(a[0]);
    // Unlike DateAdd, a Null date answers Null rather than raising.
    if (a[1].IsNull() || a[2].IsNull())
        return Variant::Null();
    const double first = ToDate(a[1]), second = ToDate(a[2]);
    const DateParts p1 = SplitDate(first), p2 = SplitDate(second);
    const double s1 = AbsoluteSeconds(first), s2 = AbsoluteSeconds(second);
    const double d1 = std::floor(s1 / 86400.0), d2 = std::floor(s2 / 86400.0);
    double result = 0;
    // The calendar intervals compare fields only, so 31 December to 1 January counts one year.
    if (interval == u"yyyy")
        result = static_cast<double>(p2.year - p1.year);
    else if (interval == u"q")
        result = static_cast<double>((p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3));
    else if (interval == u"m")
        result = static_cast<double>((p2.year * 12 + p2.month) - (p1.year * 12 + p1.month));
    else if (interval == u"y" || interval == u"d")
        result = d2 - d1;
    else if (interval == u"w")
        result = std::trunc((d2 - d1) / 7);
    else if (interval == u"ww") {
        // Week starts crossed: the first day of the week (Sunday unless given).
        const int firstDay = FirstDay(a, 3);
        // Each day moves back to the start of its week; the difference of the two starts divided
        // by 7 counts the week boundaries crossed.
        auto weekStart = [&](double day, int weekday) { return day - (WeekdayFrom(weekday, firstDay) - 1); };
        result = (weekStart(d2, p2.weekday) - weekStart(d1, p1.weekday)) / 7;
    } else if (interval == u"h")
        result = std::floor(s2 / 3600) - std::floor(s1 / 3600);
    else if (interval == u"n")
        result = std::floor(s2 / 60) - std::floor(s1 / 60);
    else if (interval == u"s")
        result = s2 - s1;
    else
        Raise(ERR_INVALID_CALL);
    // Checked before narrowing, so a difference the Long cannot hold raises instead of wrapping.
    if (std::fabs(result) > 2147483647.0)
        Raise(ERR_OVERFLOW);
    return Variant::Long(static_cast<std::int32_t>(result));
}

Variant DatePart(Interpreter&, const Args& a)
{
    const std::u16string interval = Interval(a[0]);
    if (a[1].IsNull())
        return Variant::Null();
    const DateParts p = SplitDate(ToDate(a[1]));
    const int firstDay = FirstDay(a, 2);
    std::int64_t result = 0;
    if (interval == u"yyyy")
        result = p.year;
    else if (interval == u"q")
        result = (p.month - 1) / 3 + 1;
    else if (interval == u"m")
        result = p.month;
    else if (interval == u"y")
        result = DayOfYear(p);
    else if (interval == u"d")
        result = p.day;
    else if (interval == u"w")
        result = WeekdayFrom(p.weekday, firstDay);
    else if (interval == u"ww") {
        // An absent first-week argument and 0 both behave like 1.
        const std::int32_t firstWeek = a.Has(3) ? ToLong(a[3]) : 1;
        if (firstWeek < 0 || firstWeek > 3)
            Raise(ERR_INVALID_CALL);
        if (firstWeek <= 1) {
            // Weeks from the one holding 1 January.
            const DateParts jan1 = SplitDate(SerialDay(p.year, 1, 1));
            // For example, if 1 January is a Wednesday with Sunday first, the offset is 3, and 5
            // January (day 5) gives (4+3)/7+1 = 2.
            result = (DayOfYear(p) - 1 + (WeekdayFrom(jan1.weekday, firstDay) - 1)) / 7 + 1;
        } else {
            // Week 1 is the first with four days of the year (2) or the first whole
            // week (3): days before it are in the last week of the year before, days
            // from next year's week 1 on in week 1.
            const auto weekOne = [&](std::int64_t year) {
                const double jan1 = SerialDay(year, 1, 1);
                const int before = WeekdayFrom(SplitDate(jan1).weekday, firstDay) - 1;
                const bool counts = firstWeek == 2 ? before <= 3 : before == 0;
                // jan1 - before is the start of the week holding 1 January; that week is week 1 if
                // it has at least four days of the year (mode 2) or starts on 1 January (mode 3),
                // otherwise week 1 starts 7 days later.
                return jan1 - before + (counts ? 0 : 7);
            };
            const double day = SerialDay(p.year, p.month, p.day);
            double start = weekOne(p.year);
            // Days before this year's week 1 count in the last week of the year before; days from
            // next year's week 1 on count as week 1.
            if (day < start)
                start = weekOne(p.year - 1);
            else if (day >= weekOne(p.year + 1))
                start = weekOne(p.year + 1);
            result = static_cast<std::int64_t>(std::floor((day - start) / 7)) + 1;
        }
    } else if (interval == u"h")
        result = p.hour;
    else if (interval == u"n")
        result = p.minute;
    else if (interval == u"s")
        result = p.second;
    else
        Raise(ERR_INVALID_CALL);
    return Variant::Whole(result);
}

constexpr const char16_t* kMonths[] = {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月",
                                       u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
constexpr const char16_t* kWeekdays[] = {u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"};
constexpr const char16_t* kShortWeekdays[] = {u"周日", u"周一", u"周二", u"周三", u"周四", u"周五", u"周六"};

Variant MonthName(Interpreter&, const Args& a)
{
    const std::int32_t month = ToLong(a[0]);
    // Only 1 to 12 reach MonthNameText, which indexes kMonths with no check of its own.
    if (month < 1 || month > 12)
        Raise(ERR_INVALID_CALL);
    return Variant::Str(MonthNameText(month, a.Has(1) && ToBool(a[1])));
}

Variant WeekdayName(Interpreter&, const Args& a)
{
    const std::int32_t weekday = ToLong(a[0]);
    if (weekday < 1 || weekday > 7)
        Raise(ERR_INVALID_CALL);
    // The weekday tables start at Sunday; for example, weekday 1 with Monday first (2) gives index
    // (0+1)%7 = 1, Monday.
    const int sundayBased = (weekday - 1 + FirstDay(a, 2) - 1) % 7;
    const bool abbreviated = a.Has(1) && ToBool(a[1]);
    return Variant::Str((abbreviated ? kShortWeekdays : kWeekdays)[sundayBased]);
}

Variant FormatDateTime(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_TYPE_MISMATCH);
    const std::int32_t format = a.Has(1) ? ToLong(a[1]) : 0;
    if (format < 0 || format > 4)
        Raise(ERR_INVALID_CALL);
    return Variant::Str(FormatDateTimeText(ToDate(a[0]), format));
}

// The decimal digits of |value| rounded half away from zero at `digits` places.
std::string FixedDigits(double value, int digits)
{
    char text[400];
    // 15 significant digits first, so 0.125 and 1.005 round as their decimal text does.
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::string mantissa;
    for (const char* p = text; *p && *p != 'e'; ++p)
        if (*p != '.')
            mantissa.push_back(*p);
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    // Digits before the point: exponent + 1.
    std::string whole, fraction;
    for (int i = 0; i < static_cast<int>(mantissa.size()); ++i) {
        const int position = exponent - i; // 0 for the units
        (position >= 0 ? whole : fraction).push_back(mantissa[static_cast<std::size_t>(i)]);
    }
    // A negative exponent needs -exponent-1 leading zeros in the fraction, so 0.05 (exponent -2)
    // gets one zero and an empty whole part.
    if (exponent < 0)
        fraction.insert(0, static_cast<std::size_t>(-exponent - 1), '0');
    else
        while (static_cast<int>(whole.size()) < exponent + 1)
            whole.push_back('0');
    std::string all = whole + fraction;
    const std::size_t keep = whole.size() + static_cast<std::size_t>(digits);
    // Pads with zeros so that all[keep] exists; places past the fifteen printed digits are zeros.
    all.resize(std::max(all.size(), keep + 1), '0');
    const bool up = all[keep] >= '5';
    all.resize(keep);
    // The carry turns trailing 9s into 0s. For example, 9.995 at 2 places gives 999 rounded up to
    // 000; a '1' goes in front and whole grows by one, giving 10.00.
    if (up) {
        int i = static_cast<int>(keep) - 1;
        for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i)
            all[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++all[static_cast<std::size_t>(i)];
        else {
            all.insert(all.begin(), '1');
            whole.push_back('0');
        }
    }
    // With 0 digits no point is written.
    return all.substr(0, whole.size()) + (digits > 0 ? "." + all.substr(whole.size()) : std::string());
}

Variant FormatNumber(Interpreter&, const Args& a)
{
    if (a[0].IsNull())
        Raise(ERR_TYPE_MISMATCH);
    const double value = ToDouble(a[0]);
    std::int32_t digits = a.Has(1) ? ToLong(a[1]) : -1;
    // An absent count and -1 both mean two decimal places.
    if (digits == -1)
        digits = 2;
    if (digits < 0 || digits > 255)
        Raise(ERR_INVALID_CALL);
    // An absent option and -2 take the default; any other value is true unless it is 0.
    auto option = [&](std::size_t i, bool fallback) {
        const std::int32_t v = a.Has(i) ? ToLong(a[i]) : -2;
        return v == -2 ? fallback : v != 0;
    };
    const bool leadingZero = option(2, true), parens = option(3, false), group = option(4, true);
    if (std::fabs(value) >= 1e300)
        Raise(ERR_OVERFLOW);
    std::string text = FixedDigits(value, digits);
    std::string whole = text.substr(0, text.find('.'));
    const std::string rest = text.substr(whole.size());
    // Drops the lone 0 before the point only when a fraction follows.
    if (whole == "0" && !leadingZero && !rest.empty())
        whole.clear();
    // Inserts commas every three digits from the right; for example, 1234567 gets one at 4, then
    // at 1, giving 1,234,567.
    if (group)
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(static_cast<std::size_t>(i), ",");
    text = whole + rest;
    // The sign is shown only when some nonzero digit remains, so -0.001 at 2 places prints 0.00
    // with no minus sign.
    const bool negative = value < 0 && text.find_first_not_of("0.,") != std::string::npos;
    if (negative)
        text = parens ? "(" + text + ")" : "-" + text;
    return Variant::Utf8(text);
}

} // namespace

// The month must be 1 to 12; MonthName checks this before calling.
std::u16string MonthNameText(int month, bool)
{
    return kMonths[month - 1];
}

std::u16string FormatDateTimeText(double date, int format)
{
    const DateParts p = SplitDate(date);
    char text[64];
    // Format 1 is the long date and 2 the short date, 3 gives H:mm:ss, 4 gives two-digit hours and
    // minutes, and 0 or anything else takes FormatOleDate's text.
    switch (format) {
    case 1:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(p.year));
        return Ascii(text) + u"年" + Ascii(std::to_string(p.month).c_str()) + u"月" +
               Ascii(std::to_string(p.day).c_str()) + u"日";
    case 2:
        std::snprintf(text, sizeof text, "%lld/%d/%d", static_cast<long long>(p.year), p.month, p.day);
        return Ascii(text);
    case 3:
        std::snprintf(text, sizeof text, "%d:%02d:%02d", p.hour, p.minute, p.second);
        return Ascii(text);
    case 4:
        std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute);
        return Ascii(text);
    default:
        return Ascii(FormatOleDate(date).c_str());
    }
}

void AddDateBuiltins(std::vector<std::pair<std::string_view, Builtin>>& table)
{
    // Names are lower case, matching the lower-case names the parser records for expressions.
    const std::pair<std::string_view, Builtin> entries[] = {
        {"now", {0, 0, Now}},
        {"date", {0, 0, Today}},
        {"time", {0, 0, TimeOfDay}},
        {"timer", {0, 0, Timer}},
        {"year", {1, 1, DatePartOf<0>}},
        {"month", {1, 1, DatePartOf<1>}},
        {"day", {1, 1, DatePartOf<2>}},
        {"hour", {1, 1, DatePartOf<3>}},
        {"minute", {1, 1, DatePartOf<4>}},
        {"second", {1, 1, DatePartOf<5>}},
        {"weekday", {1, 2, Weekday}},
        {"dateserial", {3, 3, DateSerial}},
        {"timeserial", {3, 3, TimeSerial}},
        {"datevalue", {1, 1, DateValue}},
        {"timevalue", {1, 1, TimeValue}},
        {"dateadd", {3, 3, DateAdd}},
        {"datediff", {3, 5, DateDiff}},
        {"datepart", {2, 4, DatePart}},
        {"monthname", {1, 2, MonthName}},
        {"weekdayname", {1, 3, WeekdayName}},
        {"formatdatetime", {1, 2, FormatDateTime}},
        {"formatnumber", {1, 5, FormatNumber}},
    };
    table.insert(table.end(), std::begin(entries), std::end(entries));
}

} // namespace glyph::vbs
