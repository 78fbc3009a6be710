/*
 * Checks the helpers between a settings page and a CVariable. They cover the database field text
 * made of a name, a newline and a column, and date and time offsets turned into seconds with a
 * range message. They also cover serial settings written onto a variable and the check between
 * minimum and maximum length. The checking helpers return a message id, 0 when the input is
 * accepted.
 */
#include "document/VariableSettings.h"

#include "document/Variable.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(VariableSettings, FieldAndOffsetForms)
{
    // A text without the newline parses to column 0.
    EXPECT_EQ(MakeDatabaseField("名称", 3), "名称\n3");
    const DatabaseField field = ParseDatabaseField("名称\n3");
    EXPECT_EQ(field.name, "名称");
    EXPECT_EQ(field.column, 3);
    EXPECT_EQ(ParseDatabaseField("Name").column, 0);

    // Days up to ±9999 become days × 86400 seconds; 10000 days, 24 hours or 60 minutes give 0
    // seconds and a range message, while -23 h -59 min adds up to -86340 s.
    const struct {
        OffsetSetting got;
        int seconds, message;
    } offsets[] = {
        {DateOffsetFromDays(-9999), -9999 * 86400, 0},
        {DateOffsetFromDays(10000), 0, MSG_DATE_OFFSET_RANGE},
        {TimeOffsetFrom(-23, -59), -23 * 3600 - 59 * 60, 0},
        {TimeOffsetFrom(24, 0), 0, MSG_TIME_OFFSET_RANGE},
        {TimeOffsetFrom(1, 60), 0, MSG_TIME_OFFSET_RANGE},
    };
    for (const auto& c : offsets) {
        EXPECT_EQ(c.got.seconds, c.seconds);
        EXPECT_EQ(c.got.message, c.message);
    }
    int hours = 0;
    int minutes = 0;
    // Both parts keep the sign: -19800 s splits into -5 h and -30 min.
    TimeOffsetParts(-(5 * 3600 + 30 * 60), hours, minutes);
    EXPECT_EQ(hours, -5);
    EXPECT_EQ(minutes, -30);
    EXPECT_EQ(DateOffsetDays(-3 * 86400), -3);
}

TEST(VariableSettings, SerialPageWritesAndRefuses)
{
    CVariable serial(VARKIND_SERIAL);
    SerialSettings settings;
    settings.mode = SERIALMODE_PRINTED;
    settings.base = SERIALBASE_OWN;
    settings.repeat = 0;
    settings.step = 2;
    settings.decrement = true;
    settings.resetPerLabel = true;
    settings.alphabet = "XYZ";
    settings.promptStart = true;
    settings.prompt = "Start?";
    // Repeat 0 is stored as 1, and decrement turns step 2 into -2.
    EXPECT_EQ(ApplySerialSettings(serial, settings), 0);
    EXPECT_EQ(serial.m_nRepeat, 1);
    EXPECT_EQ(serial.m_nStep, -2);
    EXPECT_EQ(serial.GetProperty(VARPROP_SERIALRESET), "1");
    EXPECT_EQ(serial.m_strAlphabet, "XYZ");
    EXPECT_TRUE(serial.IsPrompted());
    EXPECT_EQ(serial.m_strPrompt, "Start?");

    settings.resetPerLabel = false;
    settings.promptStart = false;
    // An empty alphabet, one with a repeated character, one with a tab and one of Chinese
    // characters are each refused, and the previous alphabet stays.
    for (const char* bad : {"", "ABA", "AB\t", "号码"}) {
        settings.alphabet = bad;
        EXPECT_EQ(ApplySerialSettings(serial, settings), MSG_BAD_ALPHABET) << bad;
        EXPECT_EQ(serial.m_strAlphabet, "XYZ") << bad;
    }
    EXPECT_EQ(serial.GetProperty(VARPROP_SERIALRESET), ""); // written before the refusal
    EXPECT_TRUE(IsValidSerialAlphabet("0123456789"));
}

TEST(VariableSettings, LengthLimits)
{
    const int both = VARFLAG_MINLENGTH | VARFLAG_MAXLENGTH;
    // Min above max is refused only when both flags are set; equal limits pass.
    EXPECT_EQ(CheckLengthLimits(both, 10, 5), MSG_LENGTH_LIMITS);
    EXPECT_EQ(CheckLengthLimits(both, 5, 5), 0);
    EXPECT_EQ(CheckLengthLimits(VARFLAG_MINLENGTH, 10, 5), 0);
    EXPECT_EQ(CheckLengthLimits(VARFLAG_MAXLENGTH, 10, 5), 0);
}

} // namespace
} // namespace glyph
