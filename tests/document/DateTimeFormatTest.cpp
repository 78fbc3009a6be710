#include "document/DateTimeFormat.h"

#include "FixedClock.h"

#include <gtest/gtest.h>

#include <climits>

namespace glyph {
namespace {

using test::FixedClock;
using test::kMonday;
using test::kSaturday;
using test::kSunday;

struct DateCase {
    int index;
    std::time_t t;
    const char* expected;
};

TEST(DateTimeFormat, DateFormatsOfTheProgramsList)
{
    FixedClock clock(kSaturday);
    const DateCase cases[] = {
        {0, kSaturday, "2024年01月06日"},
        {1, kSaturday, "2024-01-06"},          // description after the line feed is cut
        {2, kSaturday, "01-06-24"},
        {4, kSaturday, "January 06, 2024"},
        {10, kSaturday, "006"},
        {12, kSaturday, "240100"},
        {14, kSaturday, "1"},                  // "%#m": no leading zero
        {18, kSaturday, "6"},
        {21, kSaturday, "24"},
        {22, kSaturday, "2024"},               // the format decides, not the description
        {24, kSaturday, "6"},
        {25, kSaturday, "01"},                 // before the first Sunday: week 1
        {26, kSaturday, "1"},
        {25, kSunday, "02"},
        {34, kSaturday, "2"},                  // 1 January 2024 is a Monday
        {35, kSaturday, "6"},
        {35, kSunday, "7"},
        {35, kMonday, "1"},
        {25, 1704067199, "54"},                // 31 December 2023, a Sunday: %U 53, plus 1
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(FormatDateValue(c.index, DateFormatString(c.index), c.t), c.expected) << "index " << c.index;
}

TEST(DateTimeFormat, TimeFormatsDropLeadingZerosWithTheHashFlag)
{
    FixedClock clock(kSaturday);
    const std::pair<int, const char*> cases[] = {
        {0, "14:05:09"}, {1, "2:05"}, {3, "2:05:09 PM"}, {5, "14:05"},
        {9, "2"}, {13, "5"}, {15, "9"}, {16, "PM"},
    };
    for (const auto& [index, expected] : cases)
        EXPECT_EQ(FormatTimeValue(TimeFormatString(index), kSaturday), expected) << "index " << index;
}

TEST(DateTimeFormat, FormatsOutsideTheListGiveNothing)
{
    EXPECT_EQ(DateFormatString(36), "");
    EXPECT_EQ(DateFormatString(-1), "");
    EXPECT_EQ(TimeFormatString(17), "");
    // A damaged file's index near the int range names no string (and no id past it).
    EXPECT_EQ(DateFormatString(INT_MAX - 1), "");
    EXPECT_EQ(TimeFormatString(INT_MAX), "");
    EXPECT_EQ(FormatTimeValue("", kSaturday), "");
}

TEST(DateTimeFormat, LineFeedCutsUnlessItComesFirst)
{
    EXPECT_EQ(CutBeforeLineFeed("06\nday"), "06");
    EXPECT_EQ(CutBeforeLineFeed("\nday"), "\nday");
    EXPECT_EQ(ToPlatformTimeFormat("%#d %%#d"), "%-d %%#d");
}

TEST(DateTimeFormat, NumberFormatsReadOnlyOneIntegerConversion)
{
    EXPECT_EQ(FormatNumber("%02d", 5), "05");
    EXPECT_EQ(FormatNumber("W%d%%", 12), "W12%");
    // A language pack's text never reaches printf with conversions that read
    // arguments that do not exist.
    EXPECT_EQ(FormatNumber("%s-%d-%d", 7), "%s-7-%d");
    EXPECT_EQ(FormatNumber("%n", 7), "%n");
}

} // namespace
} // namespace glyph
