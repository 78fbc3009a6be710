#include "document/LabelPreset.h"

#include "document/LabelFormat.h"

#include <gtest/gtest.h>

#include <climits>

namespace glyph {
namespace {

PREDEFINELABEL Parse(std::string_view line)
{
    PREDEFINELABEL preset;
    EXPECT_TRUE(preset.FromText(line));
    return preset;
}

std::string_view BuiltIn(int id)
{
    for (const auto& entry : BuiltInPresetLines())
        if (entry.id == id)
            return entry.line;
    return {};
}

TEST(LabelPreset, RollLine)
{
    const auto p = Parse(BuiltIn(20413)); // "80X50 单排=1,80,50,1,2,3,1"
    EXPECT_EQ(p.m_strName, "80X50 单排");
    EXPECT_NE(p.m_nRoll, 0);
    EXPECT_EQ(p.m_fLabelWidth, 80.0f);
    EXPECT_EQ(p.m_fLabelHeight, 50.0f);
    EXPECT_EQ(p.m_nColumns, 1);
    EXPECT_EQ(p.m_nRows, 1);
    EXPECT_EQ(p.m_fColumnGap, 2.0f);
    EXPECT_EQ(p.m_fRowGap, 3.0f);
    EXPECT_EQ(p.m_nShape, 1);
    EXPECT_EQ(p.m_fLeftMargin, 1.0f);
    EXPECT_EQ(p.m_fTopMargin, 1.0f);
    EXPECT_EQ(p.m_fPageWidth, 82.0f);
    EXPECT_EQ(p.m_fPageHeight, 52.0f);
    EXPECT_EQ(p.m_nPaperId, 256);

    // A roll line's own page width and left margin win; the top margin is always 1 mm.
    const auto q = Parse("R=1,40,25,2,3,2,0,2.5,7.5,1,4.5,1,99.5");
    EXPECT_EQ(q.m_fLeftMargin, 2.5f);
    EXPECT_EQ(q.m_fTopMargin, 1.0f);
    EXPECT_EQ(q.m_nHoleKind, 1);
    EXPECT_EQ(q.m_fHoleSize, 4.5f);
    EXPECT_EQ(q.m_nRotation, 1);
    EXPECT_EQ(q.m_fPageWidth, 99.5f);
    EXPECT_EQ(q.ToText(), "R=1,40,25,2,3,2,0,2.5,1,1,4.5,1,99.50") << "the page width keeps two decimals";
}

TEST(LabelPreset, SheetLines)
{
    const auto p = Parse(BuiltIn(20401)); // "RV-8R=0,9,210,297,100,70,2,4,2,2,4,5.5,1"
    EXPECT_EQ(p.m_nRoll, 0);
    EXPECT_EQ(p.m_nPaperId, 9);
    EXPECT_EQ(p.m_fPageWidth, 210.0f);
    EXPECT_EQ(p.m_fPageHeight, 297.0f);
    EXPECT_EQ(p.m_fLabelWidth, 100.0f);
    EXPECT_EQ(p.m_fLabelHeight, 70.0f);
    EXPECT_EQ(p.m_nColumns, 2);
    EXPECT_EQ(p.m_nRows, 4);
    EXPECT_EQ(p.m_fColumnGap, 2.0f);
    EXPECT_EQ(p.m_fRowGap, 2.0f);
    EXPECT_EQ(p.m_fLeftMargin, 4.0f);
    EXPECT_EQ(p.m_fTopMargin, 5.5f);
    EXPECT_EQ(p.m_nShape, 1);
    EXPECT_EQ(p.m_nHoleKind, 0);
    EXPECT_EQ(p.m_fHoleSize, 0.0f);
    EXPECT_EQ(p.m_nOrientation, 1) << "missing orientation piece 0 means portrait";
    EXPECT_EQ(p.m_blockInfo, CLabelBlockInfo());
    EXPECT_EQ(p.m_marksInfo, CPageMarksInfo());
    EXPECT_EQ(p.m_nRotation, 0);

    const auto disc = Parse(BuiltIn(20428)); // blanks around '=' and inside the values
    EXPECT_EQ(disc.m_strName, "光盘标签");
    EXPECT_EQ(disc.m_nPaperId, 256);
    EXPECT_EQ(disc.m_nShape, 2);
    EXPECT_EQ(disc.m_nHoleKind, 1);
    EXPECT_EQ(disc.m_fHoleSize, 41.0f);

    const auto landscape = Parse(BuiltIn(20409));
    EXPECT_EQ(landscape.m_nOrientation, 2);

    EXPECT_EQ(Parse("N=0,9,210,297,-1.5").m_fLabelWidth, 1.5f) << "the filter drops the sign";
}

TEST(LabelPreset, WritesTheSheetForm)
{
    PREDEFINELABEL p;
    p.m_strName = "name";
    EXPECT_EQ(p.ToText(), "name=0,9,210,297,30,30,1,1,2,2,0,0,0,0,0,0,0|1|1|1|500|500,0|0|0|0|0|600|0|600|0|600|0|600|0,0");

    p.m_fLabelWidth = 25.25f;
    p.m_nOrientation = 2;
    p.m_blockInfo = CLabelBlockInfo{1, 0, 2, 3, 400, 300};
    p.m_marksInfo.m_bPrintMarks = 1;
    p.m_nRotation = 3;
    p.m_strShapes = "4,0,0,1000,0|5,100,100,900,600";
    EXPECT_EQ(Parse(p.ToText()), p);

    PREDEFINELABEL roll;
    roll.m_strName = "roll";
    roll.m_nRoll = 1;
    roll.m_fLabelWidth = 32.0f;
    roll.m_fLabelHeight = 19.5f;
    roll.m_nColumns = 2;
    roll.m_fLeftMargin = 1.5f;
    roll.m_fPageWidth = 69.5f;
    roll.m_strShapes = "4,0,0,100,0";
    const auto back = Parse(roll.ToText());
    EXPECT_EQ(back.m_fLabelHeight, 19.5f);
    EXPECT_EQ(back.m_fPageWidth, 69.5f);
    EXPECT_EQ(back.m_fPageHeight, 21.5f);
    EXPECT_EQ(back.m_strShapes, "4,0,0,100,0");
}

TEST(LabelPreset, OrientationAtTheIntLimitsSaturates)
{
    EXPECT_EQ(Parse("N=0,9,210,297,30,30,1,1,2,2,0,0,0,0,0,2147483647").m_nOrientation, INT_MAX);
    EXPECT_EQ(Parse("N=0,9,210,297,30,30,1,1,2,2,0,0,0,0,0,99999999999").m_nOrientation, INT_MAX);

    PREDEFINELABEL p;
    p.m_nOrientation = INT_MIN;
    EXPECT_NE(p.ToText().find(",-2147483648,"), std::string::npos) << p.ToText();
    p.m_nOrientation = INT_MAX;
    EXPECT_NE(p.ToText().find(",2147483646,"), std::string::npos) << p.ToText();
}

TEST(LabelPreset, EmptyTextIsRefused)
{
    PREDEFINELABEL p = Parse(BuiltIn(20402));
    const PREDEFINELABEL before = p;
    EXPECT_FALSE(p.FromText(""));
    EXPECT_EQ(p, before);
}

TEST(LabelPreset, FormatFloatAndFilter)
{
    struct Case { float value; const char* text; };
    const Case cases[] = {{30.0f, "30"}, {2.5f, "2.5"}, {0.0f, "0"}, {5.55f, "5.55"}, {100.1f, "100.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(PREDEFINELABEL::FormatFloat(c.value), c.text);
    std::string text = " -1.5|a,2 ";
    PREDEFINELABEL::FilterNumberText(text);
    EXPECT_EQ(text, "1.5|,2");
}

TEST(LabelPreset, LabelFormatConversionsDoNotDrift)
{
    PREDEFINELABEL p = Parse("Gap=0,9,210,297,30.3,20.1,3,5,2.1,1.9,4.6,5.55,2,1,3.3,1,1|1|2|2|300|400,1|3|0|0|0|600|0|600|0|600|0|600|0,1\n5,0,0,10,10");
    CLabelFormat format;
    p.ToLabelFormat(format);
    EXPECT_EQ(format.m_strName, "Gap");
    EXPECT_EQ(format.m_nColumnGap, 210) << "2.1 mm rounds to 210 hundredths";
    EXPECT_EQ(format.m_nRowGap, 190);
    EXPECT_EQ(format.m_sizeLabel, (CSize{3030, 2010}));
    EXPECT_EQ(format.m_rectMargins.left, 460);
    EXPECT_EQ(format.m_rectMargins.top, 555);
    EXPECT_EQ(format.m_nHoleSize, 330);
    EXPECT_EQ(format.m_nOrientation, 2);
    EXPECT_EQ(format.m_blockInfo, (CLabelBlockInfo{1, 1, 2, 2, 300, 400}));
    EXPECT_EQ(format.GetProperty(LFPROP_PAGEMARKS), "1|3|0|0|0|600|0|600|0|600|0|600|0");
    EXPECT_EQ(format.GetRotation(), 1);
    EXPECT_EQ(format.GetProperty(LFPROP_STOCKSHAPES), "5,0,0,10,10");

    // Saving the stock as a preset and applying it again leaves every length as it was.
    for (int round = 0; round < 3; ++round) {
        PREDEFINELABEL saved;
        saved.FromLabelFormat(format);
        EXPECT_EQ(saved.m_nRoll, 0) << "driver mode: sheet stock";
        PREDEFINELABEL reread;
        ASSERT_TRUE(reread.FromText(saved.ToText()));
        CLabelFormat again;
        reread.ToLabelFormat(again);
        EXPECT_EQ(again.m_nColumnGap, 210);
        EXPECT_EQ(again.m_sizeLabel, format.m_sizeLabel);
        EXPECT_EQ(again.m_rectMargins.top, 555);
        EXPECT_EQ(again.GetProperty(LFPROP_STOCKSHAPES), "5,0,0,10,10");
        format.Assign(again);
    }

    format.m_nPrinterLanguage = 1;
    PREDEFINELABEL roll;
    roll.FromLabelFormat(format);
    EXPECT_EQ(roll.m_nRoll, 1) << "a printer language without the driver flag prints rolls";

    PREDEFINELABEL plain; // an empty shape text removes property 285
    plain.ToLabelFormat(format);
    EXPECT_EQ(format.GetProperty(LFPROP_STOCKSHAPES), "");
}

TEST(LabelPreset, BuiltInGroup)
{
    const LABELGROUP group = MakeBuiltInLabelGroup();
    EXPECT_EQ(group.m_strName, "瑞文不干胶标签纸");
    EXPECT_EQ(BuiltInPresetLines().size(), 31u);
    EXPECT_EQ(group.m_sheets.size(), 17u);
    EXPECT_EQ(group.m_rolls.size(), 14u);
    for (const auto& sheet : group.m_sheets) {
        EXPECT_GT(sheet.m_nColumns, 0) << sheet.m_strName;
        EXPECT_GT(sheet.m_nRows, 0) << sheet.m_strName;
        // Every sheet's labels fit on its page.
        EXPECT_LE(sheet.m_fLeftMargin + sheet.m_nColumns * sheet.m_fLabelWidth
                      + (sheet.m_nColumns - 1) * sheet.m_fColumnGap,
                  sheet.m_fPageWidth + 0.01f)
            << sheet.m_strName;
    }
    for (const auto& roll : group.m_rolls)
        EXPECT_EQ(roll.m_nPaperId, 256) << roll.m_strName;
}

} // namespace
} // namespace glyph
