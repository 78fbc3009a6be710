/*
 * Checks ApplyTextRules, RoundDecimalText and IntegerPartText through table-driven cases. The
 * cases cover the order in which trims, keep, drop, length limits and padding apply, decimal
 * rounding with a carry, and byte-counted limits over the stored code page. They also cover how
 * settings read from a file are held in range. One test runs an external Python judge, which
 * prints one line per value and decimal pair in argument order, and compares those lines with
 * RoundDecimalText.
 */
#include "document/TextRules.h"

#include "document/Variable.h"
#include "platform/CodePage.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyph {
namespace {

// Sets only the flag bits; every other field keeps its TextRuleSettings default, so each case sets
// just the fields its flags read.
TextRuleSettings Rules(int flags)
{
    TextRuleSettings rules;
    rules.flags = flags;
    return rules;
}

TEST(TextRules, TrimRoundAndPadInOrder)
{
    TextRuleSettings rules = Rules(VARFLAG_TRIMLEFT | VARFLAG_TRIMRIGHT | VARFLAG_KEEP);
    rules.keepMode = KEEPMODE_DECIMALS;
    rules.keepCount = 2;
    // Both trims leave "12.345", and keep mode decimals rounds it to two places: "12.35".
    EXPECT_EQ(ApplyTextRules("  12.345 ", rules), "12.35");

    rules.flags |= VARFLAG_MINLENGTH;
    rules.minLength = 8;
    // Padding runs after rounding: "12.35" is 5 bytes, so a minimum of 8 adds three pad
    // characters, and the default side and character put zeros on the left.
    EXPECT_EQ(ApplyTextRules("  12.345 ", rules), "00012.35");

    // The trims run again after the keep step.
    rules = Rules(VARFLAG_TRIMRIGHT | VARFLAG_KEEP);
    rules.keepCount = 3;
    // Keeping 3 from "ab cd" (default keep mode) gives "ab "; the trailing space goes only because
    // the right trim runs again.
    EXPECT_EQ(ApplyTextRules("ab cd", rules), "ab");
    // Left trim removes tabs as well as spaces and leaves the trailing space.
    EXPECT_EQ(ApplyTextRules(" \t a ", Rules(VARFLAG_TRIMLEFT)), "a ");
}

TEST(TextRules, DecimalsAndIntegerPart)
{
    // Each row holds input, decimal places and expected text; an empty input becomes "0" with no
    // decimals added, and text that is not a plain unsigned number comes back unchanged.
    const struct {
        const char* value;
        int decimals;
        const char* expected;
    } rounding[] = {
        {"9.96", 1, "10.0"},  // the carry runs through the dot and grows the number
        {"12.5", 0, "13"},
        {"12.4", 0, "12"},
        {"12", 2, "12.00"},
        {"12", 0, "12"},
        {"0.995", 2, "1.00"},
        {"0.994", 2, "0.99"},
        {"", 2, "0"},
        {"1a.56", 1, "1a.56"}, // not a number: unchanged
        {"-1.56", 1, "-1.56"},
    };
    for (const auto& c : rounding)
        EXPECT_EQ(RoundDecimalText(c.value, c.decimals), c.expected) << c.value << " / " << c.decimals;

    // Everything from the dot is dropped, an empty integer part becomes "0", and non-numeric text
    // is returned as is.
    EXPECT_EQ(IntegerPartText("12.7"), "12");
    EXPECT_EQ(IntegerPartText(".5"), "0");
    EXPECT_EQ(IntegerPartText(""), "0");
    EXPECT_EQ(IntegerPartText("x.5"), "x.5");
}

// Keep mode 2 against Python's decimal module rounding half up
// (fixtures/variables/decimal_judge.py). The rule keeps the text's own leading zeros
// and a bare leading dot, so both answers are compared without them.
TEST(TextRules, DecimalsAgreeWithPythonsDecimalRounding)
{
    // The values cover carries through the dot (9.96, 99.5, 999.95), leading zeros and bare dots,
    // halves such as 2.675 and 1.45 that have no exact binary floating-point value, and a 21-digit
    // integer beyond 64 bits.
    const char* values[] = {"9.96", "12.5", "12.4", ".4", ".5", ".05", "0.995", "0.994", "99.5", "999.95", "007.25",
                            "12", "5.", "0", "1.45", "1.55", "2.675", "123456789012345678901.5", "0.00049"};
    // cases is filled in the same order as the arguments, so judged[i] is the judge's answer for
    // cases[i].
    std::vector<std::string> args{"/usr/bin/python3", std::string(GLYPH_TEST_FIXTURES) + "/variables/decimal_judge.py"};
    std::vector<std::pair<std::string, int>> cases;
    for (const char* value : values)
        for (int decimals : {0, 1, 2, 3}) {
            cases.emplace_back(value, decimals);
            args.push_back(value);
            args.push_back(std::to_string(decimals));
        }
    const std::vector<std::string> judged = test::RunProgramLines(args);
    // ASSERT stops the test before the loop would index past the end of judged.
    ASSERT_EQ(judged.size(), cases.size()) << "python3 judges the rounding";
    // "007.25" becomes "7.25", ".5" becomes "0.5" and "0" stays, because a zero directly before
    // the dot or standing alone is kept.
    const auto withoutLeadingZeros = [](std::string text) {
        while (text.size() > 1 && text[0] == '0' && text[1] != '.')
            text.erase(0, 1);
        return text.starts_with('.') ? "0" + text : text;
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [value, decimals] = cases[i];
        EXPECT_EQ(withoutLeadingZeros(RoundDecimalText(value, decimals)), judged[i]) << value << " to " << decimals;
    }
}

// Lengths count bytes of the stored code page: each of these Chinese characters
// takes two there, three in memory.
TEST(TextRules, ByteLimitsNeverSplitACharacter)
{
    // Each case builds its settings with an immediately invoked lambda; a Chinese character is two
    // code-page bytes, so "条码AB" counts 6 bytes.
    const struct {
        const char* name;
        TextRuleSettings rules;
        const char* value;
        const char* expected;
    } cases[] = {
        {"keep left 3", [] { auto r = Rules(VARFLAG_KEEP); r.keepCount = 3; return r; }(), "条码AB", "条"},
        {"keep left 0", [] { auto r = Rules(VARFLAG_KEEP); r.keepCount = 0; return r; }(), "条码AB", ""},
        {"keep right 1 keeps the whole last character",
         [] { auto r = Rules(VARFLAG_KEEP); r.keepMode = KEEPMODE_RIGHT; r.keepCount = 1; return r; }(), "AB条码", "码"},
        {"keep right 3", [] { auto r = Rules(VARFLAG_KEEP); r.keepMode = KEEPMODE_RIGHT; r.keepCount = 3; return r; }(),
         "AB条码", "条码"},
        {"drop right 1", [] { auto r = Rules(VARFLAG_DROPRIGHT); r.dropRight = 1; return r; }(), "AB条码", "AB条"},
        {"drop right all", [] { auto r = Rules(VARFLAG_DROPRIGHT); r.dropRight = 6; return r; }(), "AB条码", ""},
        {"drop left 3 passes whole characters", [] { auto r = Rules(VARFLAG_DROPLEFT); r.dropLeft = 3; return r; }(),
         "条码AB", "AB"},
        {"max 3 cut right", [] { auto r = Rules(VARFLAG_MAXLENGTH); r.maxLength = 3; return r; }(), "条码AB", "条"},
        {"max 3 cut left", [] { auto r = Rules(VARFLAG_MAXLENGTH); r.maxLength = 3; r.cutSide = 1; return r; }(),
         "条码AB", "AB"},
        {"max 5 cut left", [] { auto r = Rules(VARFLAG_MAXLENGTH); r.maxLength = 5; r.cutSide = 1; return r; }(),
         "AB条码", "B条码"},
        {"max with another cut side", [] { auto r = Rules(VARFLAG_MAXLENGTH); r.maxLength = 3; r.cutSide = 2; return r; }(),
         "条码AB", "条码AB"},
        {"pad right counts bytes",
         [] { auto r = Rules(VARFLAG_MINLENGTH); r.minLength = 6; r.padSide = 1; r.padChar = 'x'; return r; }(), "条码",
         "条码xx"},
        {"pad uses the low byte", [] { auto r = Rules(VARFLAG_MINLENGTH); r.minLength = 3; r.padChar = 0x100 + '*'; return r; }(),
         "7", "**7"},
    };
    // Worked example: keep left 3 on "条码AB" takes 条 (2 bytes) and stops, because 码 would need
    // bytes 3 and 4.
    for (const auto& c : cases) {
        const std::string result = ApplyTextRules(c.value, c.rules);
        EXPECT_EQ(result, c.expected) << c.name;
        // A character cut mid-sequence would not survive the trip to the code page and back, so
        // equality proves no split.
        EXPECT_EQ(FromCodePage(ToCodePage(result)), result) << c.name << ": a character was split";
    }
}

TEST(TextRules, SettingsFromAFileCannotHangOrExhaustMemory)
{
    // A pad side other than left or right adds nothing and ends.
    TextRuleSettings rules = Rules(VARFLAG_MINLENGTH);
    rules.minLength = 5;
    rules.padSide = 2;
    // Pad side 2 adds nothing, and the call still returns.
    EXPECT_EQ(ApplyTextRules("7", rules), "7");

    // Lengths are held to 1-255 when the rules run.
    rules.padSide = 0;
    rules.minLength = 2000000000;
    // The minimum 2000000000 is held to 255: one digit plus 254 pad characters.
    EXPECT_EQ(ApplyTextRules("7", rules).size(), 255u);

    rules = Rules(VARFLAG_MAXLENGTH);
    rules.maxLength = -4;
    // A maximum of -4 is held to 1, leaving "A".
    EXPECT_EQ(ApplyTextRules("ABC", rules), "A");

    rules = Rules(VARFLAG_DROPLEFT | VARFLAG_KEEP);
    rules.dropLeft = -3;
    rules.keepCount = -1;
    // Negative drop and keep counts end in an empty string rather than a failure.
    EXPECT_EQ(ApplyTextRules("ABC", rules), "");

    // A pad byte that is no character of its own pads nothing.
    rules = Rules(VARFLAG_MINLENGTH);
    rules.minLength = 4;
    // The comma expression stores the pad byte, then passes the updated rules; neither 0 nor 0xB0
    // pads "7" up to 4.
    for (int padChar : {0, 0xB0})
        EXPECT_EQ(ApplyTextRules("7", (rules.padChar = padChar, rules)), "7") << padChar;
}

} // namespace
} // namespace glyph
