// Week numbers of label scripts (DatePart "ww" with a first week of the year) against
// Python's datetime (fixtures/variables/week_judge.py) around every year end of two
// decades: ISO 8601 weeks, and weeks counted from the first whole week.
#include "platform/vbscript/Interpreter.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glyph::vbs {
namespace {

// The weeks of 20 December to 10 January around each year end, comma-separated.
std::string ScriptWeeks(int firstDay, int firstWeek, int firstYear, int lastYear)
{
    const std::string code = "r = \"\"\n"
                             "For y = " + std::to_string(firstYear) + " To " + std::to_string(lastYear) + "\n"
                             "  For i = 0 To 21\n"
                             "    r = r & DatePart(\"ww\", DateAdd(\"d\", i, DateSerial(y, 12, 20)), " +
                             std::to_string(firstDay) + ", " + std::to_string(firstWeek) + ") & \",\"\n"
                             "  Next\n"
                             "Next\n";
    Interpreter in{ScriptHostHooks{}};
    ScriptFailure failure;
    if (!in.AddCode(code, &failure))
        return "script failed";
    const std::optional<Variant> r = in.GetGlobal("r");
    return r ? ToUtf8(*r) : "no answer";
}

TEST(VbScriptWeeks, FirstWeekOfTheYearRules)
{
    const struct {
        const char* rule;
        int firstDay;  // vbMonday 2, vbSunday 1
        int firstWeek; // vbFirstFourDays 2, vbFirstFullWeek 3
    } rules[] = {{"iso", 2, 2}, {"fullweek", 1, 3}};
    for (const auto& rule : rules) {
        const std::optional<std::string> judged =
            test::RunProgram({"/usr/bin/python3", std::string(GLYPH_TEST_FIXTURES) + "/variables/week_judge.py",
                              rule.rule, "2014", "2031"});
        ASSERT_TRUE(judged) << "python3 counts the weeks";
        EXPECT_EQ(ScriptWeeks(rule.firstDay, rule.firstWeek, 2014, 2031) + "\n", *judged) << rule.rule;
    }
}

} // namespace
} // namespace glyph::vbs
