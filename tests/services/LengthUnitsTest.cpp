#include "services/LengthUnits.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(LengthUnits, FormatsInBothUnits)
{
    struct Case { int value, precision, unit; const char* expected; };
    const Case cases[] = {
        {1250, 2, UNIT_MM, "12.50"},
        {1250, -1, UNIT_MM, "12.5"},
        {1200, -1, UNIT_MM, "12"},
        {0, -1, UNIT_MM, "0"},
        {0, 2, UNIT_MM, "0.00"},
        {5, 2, UNIT_MM, "0.05"},
        {-150, 2, UNIT_MM, "-1.50"},
        {-150, -1, UNIT_MM, "-1.5"},
        {100000, -1, UNIT_MM, "1000"},
        {2540, 2, UNIT_INCH, "1.00"},   // 0.99992 in: 2540.2 hundredths to the inch
        {2540, -1, UNIT_INCH, "1"},
        {2540, 0, UNIT_INCH, "1.00"},   // only -1 trims
        {1270, 2, UNIT_INCH, "0.50"},
        {-5080, -1, UNIT_INCH, "-2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLength(c.value, c.precision, c.unit), c.expected) << c.value << " " << c.unit;
}

TEST(LengthUnits, ParsesInBothUnits)
{
    struct Case { const char* text; int unit, expected; };
    const Case cases[] = {
        {"0.125", UNIT_MM, 13},   // 12.5 hundredths, the half away from zero
        {"-0.125", UNIT_MM, -13},
        {"12.5", UNIT_MM, 1250},
        {" 12.5mm", UNIT_MM, 1250},
        {"abc", UNIT_MM, 0},
        {"", UNIT_MM, 0},
        {"1", UNIT_INCH, 2540},
        {"2", UNIT_INCH, 5080},
        {"0.5", UNIT_INCH, 1270},
        {"1e9", UNIT_MM, 21474836}, // saturates instead of overflowing
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLength(c.text, c.unit), c.expected) << c.text;
}

TEST(LengthUnits, MillimetreTextsReadBackExactly)
{
    for (int v = -3000; v <= 3000; v += 7)
        EXPECT_EQ(ParseLength(FormatLength(v, 2, UNIT_MM), UNIT_MM), v);
}

TEST(LengthUnits, UnitNames)
{
    EXPECT_EQ(GetUnitName(UNIT_MM), "毫米");
    EXPECT_EQ(GetUnitName(UNIT_INCH), "英寸");
}

} // namespace
} // namespace glyph
