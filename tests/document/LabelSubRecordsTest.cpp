/*
 * Checks the text forms of six label sub-records: their exact default texts, that ToText read back
 * by FromText gives an equal record, and how short or malformed texts are read. Most records use
 * '|' or ',' between fields. CPageNumberInfo keeps every comma inside its last field.
 * CDataCopiesInfo writes its last two fields in the opposite order to its constructor. The
 * exclusion record also trims high positions from the end of its list with DropOutOfRange.
 */
#include "document/LabelSubRecords.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(LabelSubRecords, DefaultTexts)
{
    EXPECT_EQ(CLabelBlockInfo().ToText(), "0|1|1|1|500|500");
    // A record with no positions still writes the '|' after its flag.
    EXPECT_EQ(CLabelExcludeInfo().ToText(), "0|");
    EXPECT_EQ(CPageMarksInfo().ToText(), "0|0|0|0|0|600|0|600|0|600|0|600|0");
    EXPECT_EQ(CPageNumberInfo().ToText(), "0,0,0,0,0,900,0,1,,&D &T &F - &P");
    EXPECT_EQ(COutputOptionInfo().ToText(), "0,0,0,0,0,0");
    EXPECT_EQ(CDataCopiesInfo().ToText(), "0,,-1,0,0");
}

TEST(LabelSubRecords, EveryFieldSurvivesItsText)
{
    // Every field differs from its default, one of them negative, so a field the text drops or
    // swaps shows as a mismatch.
    CLabelBlockInfo blocks{1, 0, 3, 2, 750, -20};
    CLabelBlockInfo blocksBack;
    blocksBack.FromText(blocks.ToText());
    EXPECT_EQ(blocksBack, blocks);

    CLabelExcludeInfo exclude{1, {3, 7, 12}};
    CLabelExcludeInfo excludeBack;
    excludeBack.FromText(exclude.ToText());
    EXPECT_EQ(exclude.ToText(), "1|3,7,12");
    EXPECT_EQ(excludeBack, exclude);

    // Thirteen values, each different from the default, cover every field of the text.
    CPageMarksInfo marks{1, 3, 1, 1, 1, 601, 1, 602, 1, 603, 1, 604, 605};
    CPageMarksInfo marksBack;
    marksBack.FromText(marks.ToText());
    EXPECT_EQ(marksBack, marks);

    CPageNumberInfo page;
    page.m_bPrint = 1;
    page.m_bAutoAdvance = 1;
    page.m_nStartPage = 5;
    page.m_nX = 500;
    page.m_nY = 200;
    page.m_nRotation = 3;
    // A non-ASCII font face and a template holding a comma and '&' codes must come back whole.
    page.m_strFontFace = "宋体";
    page.m_nFontSize = 1050;
    page.m_nFontStyle = 2;
    page.m_strTemplate = "第 &P 页, &F";
    CPageNumberInfo pageBack;
    pageBack.FromText(page.ToText());
    EXPECT_TRUE(pageBack.IsEqual(page));

    COutputOptionInfo options{1, 0, 1, 0, 1, 1};
    COutputOptionInfo optionsBack;
    optionsBack.FromText(options.ToText());
    EXPECT_EQ(optionsBack, options);

    CDataCopiesInfo copies{1, "QTY", 2, 1, 0};
    EXPECT_EQ(copies.ToText(), "1,QTY,2,0,1") << "auto-quantity is written before ask-first";
    CDataCopiesInfo copiesBack;
    copiesBack.FromText(copies.ToText());
    EXPECT_EQ(copiesBack, copies);
}

TEST(LabelSubRecords, ShortAndMalformedTextsReadMissingFieldsAsZero)
{
    CLabelBlockInfo blocks;
    // Three pieces fill the first three fields. The missing three read 0, not their defaults 1,
    // 500 and 500.
    blocks.FromText("1|1|2");
    EXPECT_EQ(blocks, (CLabelBlockInfo{1, 1, 2, 0, 0, 0}));
    // Read like atoi: 'x' gives 0, '7y' gives 7, and the empty third piece gives 0.
    blocks.FromText("x|7y|");
    EXPECT_EQ(blocks, (CLabelBlockInfo{0, 7, 0, 0, 0, 0}));

    CPageMarksInfo marks;
    // An empty text zeroes all thirteen fields, the 600s included.
    marks.FromText("");
    EXPECT_EQ(marks, (CPageMarksInfo{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    COutputOptionInfo options;
    options.FromText("1,,1");
    EXPECT_EQ(options, (COutputOptionInfo{1, 0, 1, 0, 0, 0}));

    CDataCopiesInfo copies;
    copies.FromText("1");
    EXPECT_EQ(copies, (CDataCopiesInfo{1, "", 0, 0, 0})) << "a missing index reads 0, not the default -1";
}

TEST(LabelSubRecords, PageNumberTemplateKeepsItsCommas)
{
    CPageNumberInfo page;
    page.m_strStyleName = "kept";
    // Eight numbers come first: print, auto-advance, x, y, rotation, font size, an unchecked
    // seventh, and start page. The ninth piece is the face, and everything after the ninth comma,
    // commas included, is the template.
    page.FromText("1,1,500,200,1,900,0,5,Arial,Page &P, of the run");
    EXPECT_EQ(page.m_bPrint, 1);
    EXPECT_EQ(page.m_bAutoAdvance, 1);
    EXPECT_EQ(page.m_nX, 500);
    EXPECT_EQ(page.m_nY, 200);
    EXPECT_EQ(page.m_nRotation, 1);
    EXPECT_EQ(page.m_nFontSize, 900);
    EXPECT_EQ(page.m_nStartPage, 5);
    EXPECT_EQ(page.m_strFontFace, "Arial");
    EXPECT_EQ(page.m_strTemplate, "Page &P, of the run");
    EXPECT_EQ(page.m_strStyleName, "kept") << "not part of the text form";

    // Only two pieces: every later field is reset, not kept from the previous read.
    page.FromText("1,1");
    EXPECT_EQ(page.m_nX, 0);
    EXPECT_EQ(page.m_nStartPage, 0);
    EXPECT_EQ(page.m_strFontFace, "");
    EXPECT_EQ(page.m_strTemplate, "") << "a missing template is empty";

    // A face with no comma after it leaves the template empty.
    page.FromText("0,0,0,0,0,900,0,1,Arial");
    EXPECT_EQ(page.m_strFontFace, "Arial");
    EXPECT_EQ(page.m_strTemplate, "");
}

TEST(LabelSubRecords, Exclusions)
{
    CLabelExcludeInfo exclude{1, {9}};
    exclude.FromText("0|");
    EXPECT_EQ(exclude, (CLabelExcludeInfo{0, {}}));
    exclude.FromText("1");
    EXPECT_EQ(exclude, (CLabelExcludeInfo{1, {}}));
    exclude.FromText("1|3,,x7");
    EXPECT_EQ(exclude, (CLabelExcludeInfo{1, {3, 0, 0}})) << "each piece read like atoi";

    struct Case { std::vector<int> before; std::vector<int> after; };
    const Case cases[] = {
        {{1, 5, 4}, {1}},   // 4 goes, then 5
        {{5, 1}, {5, 1}},   // only the end of the list is examined
        {{3, 4}, {3}},      // 4 is the first position beyond a 2 x 2 page
        {{}, {}},
    };
    for (const auto& c : cases) {
        CLabelExcludeInfo info{1, c.before};
        // With 4, positions run 0 to 3. Removal stops at the first in-range value from the end.
        info.DropOutOfRange(4);
        EXPECT_EQ(info.m_positions, c.after);
    }
}

} // namespace
} // namespace glyph
