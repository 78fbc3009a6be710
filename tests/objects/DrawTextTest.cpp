/*
 * Tests the text layout helpers and the CDrawText label object. The free functions
 * `LayoutTextLines`, `ArcCharAngles`, `MirrorLineRect` and `PlaceTextLine` are checked against a
 * fixed-width measure or plain rectangles. The object is checked in a 203 dpi ZPL document fixture
 * for its defaults, font record, stored form, copies, templates, rectangle fitting, handle
 * dragging and printer-change behaviour. Most tests set fields directly, then call `RecalcRect` or
 * `MoveHandleTo`, because the rectangle and lines are only recomputed by those calls. The final
 * test builds an ordinary `CGMDoc` to show that its own font catalogue serves measurement.
 */
#include "objects/DrawText.h"

#include "services/AppOptions.h"
#include "services/DefaultValues.h"
#include "document/FontsEnum.h"
#include "document/Variable.h"
#include "objects/ObjectFonts.h"
#include "objects/ObjectTestSupport.h"
#include "objects/TextTestSupport.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <climits>

namespace glyph {
namespace {

using test::FakeView;

// ---- line breaking, with a measure of fixed widths: 10 per Latin character, 20
// per Chinese one, 0 for a combining accent (U+0300-U+036F), 12 high ----

CSize FixedMeasure(std::string_view s)
{
    int width = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        // Steps by the byte length of the character at pos, so each multibyte sequence is weighed
        // once as a whole.
        const std::size_t len = Utf8CharLength(s, pos);
        const auto lead = static_cast<unsigned char>(s[pos]);
        // Two-byte sequences led by 0xCC or 0xCD weigh 0, other multibyte ones 20 and single bytes
        // 10; for example "A中" is 10 + 20 = 30 wide.
        width += len == 2 && (lead == 0xCC || lead == 0xCD) ? 0 : len > 1 ? 20 : 10;
        pos += len;
    }
    return {width, 12};
}

TEST(TextLayout, LinesBreakByCharacterAtTheLimit)
{
    using Lines = std::vector<CTextLineData>;
    // Each case gives the text, the line limit in measure units and the lines expected as text,
    // width and height.
    struct Case {
        const char* name;
        const char* text;
        int limit;
        Lines lines;
    };
    // Lines fill greedily by character: in "ABCDEF" at 35, "ABC" is 30 and adding "D" would make
    // 40, so the line breaks there. A character wider than the limit still gets a line of its own,
    // even at limit 0. A zero-width accent stays with the letter before it.
    const Case cases[] = {
        {"Latin", "ABCDEF", 35, {{"ABC", 30, 12}, {"DEF", 30, 12}}},
        {"no word wrap", "AB CD", 35, {{"AB ", 30, 12}, {"CD", 20, 12}}},
        {"CR LF", "AB\r\nCD", 100, {{"AB", 20, 12}, {"CD", 20, 12}}},
        {"two line feeds", "AB\n\nCD", 100, {{"AB", 20, 12}, {"", 20, 12}, {"CD", 20, 12}}},
        {"final line feed", "AB\n", 100, {{"AB", 20, 12}}},
        {"line feed first", "\nA", 100, {{"", 10, 12}, {"A", 10, 12}}},
        {"exact fit swallows its line feed", "ABC\nDEF", 30, {{"ABC", 30, 12}, {"DEF", 30, 12}}},
        {"exact fit, then an empty line", "ABC\n\nD", 30, {{"ABC", 30, 12}, {"", 0, 12}, {"D", 10, 12}}},
        {"Chinese", "中文字", 45, {{"中文", 40, 12}, {"字", 20, 12}}},
        {"Chinese, exact", "中文字符", 40, {{"中文", 40, 12}, {"字符", 40, 12}}},
        {"mixed", "A中B", 35, {{"A中", 30, 12}, {"B", 10, 12}}},
        {"over-wide character alone", "A中B", 15, {{"A", 10, 12}, {"中", 20, 12}, {"B", 10, 12}}},
        {"over-wide character and line feed", "中\nA", 15, {{"中", 20, 12}, {"A", 10, 12}}},
        {"no room at all", "AB", 0, {{"A", 10, 12}, {"B", 10, 12}}},
        {"an accent stays with its letter at an exact fit", "Ae\xCC\x81" "B", 20,
         {{"Ae\xCC\x81", 20, 12}, {"B", 10, 12}}},
        {"empty", "", 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No most-lines argument is passed, so every line of the text is laid out.
        EXPECT_EQ(LayoutTextLines(c.text, c.limit, FixedMeasure), c.lines);
    }
}

// Layout stops one line past the most lines asked for, so that a caller learns that
// the text needs more without laying all of it out; a text within them is whole.
TEST(TextLayout, LayoutStopsOneLinePastTheMostLines)
{
    using Lines = std::vector<CTextLineData>;
    // At limit 25 each line takes two characters (20), since a third would make 30.
    const Lines all = {{"AB", 20, 12}, {"CD", 20, 12}, {"EF", 20, 12}, {"G", 10, 12}};
    EXPECT_EQ(LayoutTextLines("ABCDEFG", 25, FixedMeasure, 4), all);
    // Asking for at most 2 returns 3 lines, the extra one telling the caller that more text
    // follows.
    EXPECT_EQ(LayoutTextLines("ABCDEFG", 25, FixedMeasure, 2), Lines(all.begin(), all.begin() + 3));
    // The same holds when the breaks come from line feeds: at most 1 returns 2 lines.
    EXPECT_EQ(LayoutTextLines("AB\nCD\nEF\nG", 100, FixedMeasure, 1), Lines(all.begin(), all.begin() + 2));
}

TEST(TextLayout, ArcAnglesSpreadOverTheSpanAndDodgeTheAxes)
{
    struct Case {
        int count, start, span, rotation;
        bool ccw;
        std::vector<double> angles;
    };
    // The expected angles show that an open span is shared over count - 1 gaps (180 over 3 gives
    // 0, 90, 180), while a span of 0 or 360 is shared over count gaps (0, 120, 240). Rotation adds
    // quarter turns, clockwise counts downward, and an angle landing on 0, 90 or 180 is moved by
    // 0.1.
    const Case cases[] = {
        {3, 0, 180, 0, true, {0.1, 90.1, 180.1}},
        {3, 0, 0, 0, true, {0.1, 120, 240}},
        {3, 0, 360, 0, true, {0.1, 120, 240}},
        {3, 30, 60, 0, false, {30, 0.1, -30}},
        {2, 0, 90, 1, true, {90.1, 180.1}},
        {1, 45, 180, 0, true, {45}},
    };
    for (const auto& c : cases) {
        const auto angles = ArcCharAngles(c.count, c.start, c.span, c.rotation, c.ccw);
        // ASSERT ends the test on a size mismatch, so the loop below never indexes past either
        // vector.
        ASSERT_EQ(angles.size(), c.angles.size());
        for (std::size_t i = 0; i < angles.size(); ++i)
            EXPECT_NEAR(angles[i], c.angles[i], 1e-9) << c.start << " " << c.span << " #" << i;
    }
}

TEST(TextLayout, MirroredLinesSwapEndsOrTurnOver)
{
    const CRect object(0, 0, 100, 60);
    struct Case {
        int mirror, rotation;
        CRect line, expected;
    };
    // The object is 100 wide and 60 high. Mirror 1 flips across the width unless the line is
    // turned, when it flips across the height. Mirror 2 does the opposite, and mirror 3 leaves the
    // line in place. For example, {0, 0, 40, 20} becomes {100 - 40, 0, 100 - 0, 20}.
    const Case cases[] = {
        {1, 0, {0, 0, 40, 20}, {60, 0, 100, 20}},      // left end to right end
        {1, 0, {60, 20, 100, 40}, {0, 20, 40, 40}},    // and back
        {1, 0, {30, 0, 70, 20}, {30, 0, 70, 20}},      // centred stays
        {1, 0, {0, 0, 100, 20}, {0, 0, 100, 20}},      // full length stays
        {1, 1, {0, 0, 20, 40}, {0, 20, 20, 60}},       // turned: top end to bottom end
        {2, 0, {0, 0, 40, 20}, {0, 40, 40, 60}},       // first line to the bottom
        {2, 1, {0, 0, 20, 40}, {80, 0, 100, 40}},      // turned: to the right
        {3, 0, {0, 0, 40, 20}, {0, 0, 40, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MirrorLineRect(object, c.line, c.mirror, c.rotation), c.expected)
            << "mirror " << c.mirror << " rotation " << c.rotation;
}

// ---- the object, in a 203 dpi document whose catalogue has a ZPL printer's fonts ----

class DrawTextTest : public test::TextInZplDocument {
protected:
    // Every test starts from the text "Hello" in the rectangle (1000, 1000, 5000, 3000).
    DrawTextTest() : TextInZplDocument(CRect(1000, 1000, 5000, 3000), 1200, "Hello") { SetText("Hello"); }

    void SetText(std::string_view s) { value.m_strValue = std::string(s); }
    // The escapement is in tenths of a degree, so callers pass rotation * 900 to measure with the
    // turned font.
    CSize Measure(std::string_view s, int escapement = 0) const
    {
        return text.MeasureText(s, text.GetObjectFont(escapement), 0);
    }
    // The extent of "ABC" serves the later tests as the height of one line.
    CSize Abc() const { return Measure("ABC"); }
};

// An object remembers its last measurement; whatever it remembers, and however many
// texts the shared cache has let go in between, it answers each text with that text's
// own extent.
TEST_F(DrawTextTest, RememberedMeasurementsAnswerOnlyForTheirOwnText)
{
    const LOGFONT font = text.GetObjectFont();
    CDrawText fresh(CRect(0, 0, 100, 100));
    fresh.m_pDocument = &doc;
    // A fresh object has nothing remembered, so its answer is the reference for each text.
    const auto truth = [&](std::string_view s) {
        // A new object each time: nothing remembered.
        CDrawText once(CRect(0, 0, 100, 100));
        once.m_pDocument = &doc;
        return once.MeasureTextRaw(s, font, 0);
    };
    // Alternating a wide and a narrow text makes a stale remembered answer show up as a wrong
    // size, and the repeated entries also exercise a hit on the same text.
    const std::string texts[] = {"Wide Wide Wide", "i", "Wide Wide Wide", "Wide Wide Wide", "i"};
    // 9000 distinct texts are measured by another object, so the shared cache has dropped the
    // earlier entries before the next check.
    const auto flood = [&] {
        // More distinct texts than the shared cache keeps.
        for (int i = 0; i < 9000; ++i)
            fresh.MeasureTextRaw("x" + std::to_string(i), font, 0);
    };
    // Each round first floods after every text, then measures again with no flood in between,
    // covering both evicted and still-cached entries.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& s : texts) {
            EXPECT_EQ(text.MeasureTextRaw(s, font, 0), truth(s)) << s;
            flood();
        }
        for (const std::string& s : texts)
            EXPECT_EQ(text.MeasureTextRaw(s, font, 0), truth(s)) << s;
    }
    // Without this the test would also pass if both texts happened to measure the same.
    EXPECT_NE(truth("Wide Wide Wide"), truth("i"));
}

TEST_F(DrawTextTest, ANewTextIsASingleLeftAlignedBlackLineInTheLanguageDefaultFont)
{
    const CDrawText fresh(CRect(0, 0, 100, 100));
    EXPECT_EQ(fresh.m_nKind, OBJKIND_TEXT);
    EXPECT_EQ(fresh.m_nTextMode, TEXTMODE_SINGLELINE);
    EXPECT_EQ(fresh.m_nAlign, TEXTALIGN_LEFT);
    EXPECT_EQ(fresh.m_bUseTemplate, 0);
    EXPECT_EQ(fresh.m_crColor, 0u);
    // The second colour defaults to white while the text colour is black.
    EXPECT_EQ(fresh.m_crColor2, 0xFFFFFFu);
    EXPECT_EQ(fresh.m_nCharSet, 1);
    EXPECT_EQ(fresh.m_nWidthScale, 0);
    EXPECT_EQ(fresh.GetObjectFont().lfWeight, FW_NORMAL);
    EXPECT_EQ(fresh.m_strFaceName, GetDefaultString(DEFVAL_FONT_FACE, true));
    EXPECT_EQ(fresh.m_nFontSize, GetDefaultInt(DEFVAL_FONT_SIZE, true));
}

TEST_F(DrawTextTest, TheFontRecordCarriesTheFontFields)
{
    text.m_nFontStyle = FONTSTYLE_BOLD | FONTSTYLE_ITALIC | FONTSTYLE_REVERSE;
    // The width scale goes straight into lfWidth unchanged.
    text.m_nWidthScale = 8000;
    text.m_bUnderline = 1;
    text.m_nCharSet = 134;
    // Rotation 3 means three quarter turns, 3 * 900 = 2700 tenths of a degree, in both escapement
    // and orientation.
    text.m_nRotation = 3;
    const LOGFONT lf = text.GetObjectFont();
    // The height equals the fixture's font size of 1200.
    EXPECT_EQ(lf.lfHeight, 1200);
    EXPECT_EQ(lf.lfWidth, 8000);
    EXPECT_EQ(lf.lfEscapement, 2700);
    EXPECT_EQ(lf.lfOrientation, 2700);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, 134);
    // The face is still the fixture's, since it is not changed here.
    EXPECT_EQ(lf.lfFaceName, "Arial");
}

TEST_F(DrawTextTest, StoredFormRoundTripsAndEndsEarlyWithAnArchiveError)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    text.m_nReserved1 = 11;
    text.m_nAlign = TEXTALIGN_CENTER;
    text.m_nLineGap = 250;
    text.m_strTemplate = "(?\?\?)";
    text.m_strFaceName = "宋体";
    text.m_nWidthScale = 7000;
    text.m_nReserved2 = 22;
    text.m_crColor = RGB(1, 2, 3);
    text.m_crColor2 = RGB(4, 5, 6);
    const std::vector<std::uint8_t> bytes = test::Stored(text);

    // Starts nonzero, so a result of 0 shows that loading read every byte.
    std::size_t left = 1;
    const auto loaded = test::Loaded<CDrawText>(bytes, &left);
    EXPECT_EQ(left, 0u);
    // The document pointer is not part of the stored form, so it is set by hand before comparing.
    loaded->m_pDocument = text.m_pDocument;
    EXPECT_TRUE(loaded->IsEqual(text));
    EXPECT_EQ(loaded->m_nReserved2, 22);

    // The text's own part: eight integers, two strings, ten integers.
    const std::size_t base = test::Stored(static_cast<CDrawObj&>(*std::make_unique<CDrawObj>(text.m_rect))).size();
    // The integers take 4 bytes each, and each string is counted as one byte plus its code-page
    // length.
    const std::size_t own = 8 * 4 + 1 + CodePageLength("(?\?\?)") + 1 + CodePageLength("宋体") + 10 * 4;
    EXPECT_EQ(bytes.size(), base + own);

    // Dropping the last 3 bytes cuts into the final 4-byte integer, so loading must run out of
    // input.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
    try {
        test::Loaded<CDrawText>(cut);
        // Reached only if loading the cut bytes did not throw.
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
}

TEST_F(DrawTextTest, CopiesAndComparisonsCoverTheFieldsButNotTheLines)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    SetText("AB\nCD");
    text.RecalcRect();
    // RecalcRect has split "AB\nCD" into two lines, so the clone's empty line list below shows
    // that lines are not copied.
    ASSERT_EQ(text.GetLines().size(), 2u);
    const auto clone = text.Clone();
    EXPECT_TRUE(clone->IsEqual(text));
    EXPECT_TRUE(static_cast<CDrawText&>(*clone).GetLines().empty());
    // Changing only the second colour breaks equality, so IsEqual compares that field.
    static_cast<CDrawText&>(*clone).m_crColor2 = 0;
    EXPECT_FALSE(clone->IsEqual(text));
}

TEST_F(DrawTextTest, TheTemplateShapesSingleLinesOnly)
{
    SetText("123");
    text.m_bUseTemplate = 1;
    // The template is applied only in single-line mode; the multi-line and circular cases below
    // return the text as stored.
    text.m_strTemplate = "(?\?\?)";
    EXPECT_EQ(text.GetDisplayText(), "(123");
    EXPECT_EQ(text.GetPrintText(nullptr), "(123");
    text.m_nTextMode = TEXTMODE_MULTILINE;
    EXPECT_EQ(text.GetDisplayText(), "123");
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    EXPECT_EQ(text.GetPrintText(nullptr), "123");
}

// ---- fitting the rectangle ----

TEST_F(DrawTextTest, ASingleLineTakesItsTextsSizeByAlignmentAndRotation)
{
    // The expected rectangle is a function of the measured extent, since the font's metrics are
    // not fixed here.
    struct Case {
        int rotation;
        int align;
        CRect (*expected)(CSize);
    };
    // The rectangle starts as (1000, 1000, 5000, 3000).
    const Case cases[] = {
        {0, TEXTALIGN_LEFT, [](CSize e) { return CRect(1000, 1000, 1000 + e.cx, 1000 + e.cy); }},
        {0, TEXTALIGN_RIGHT, [](CSize e) { return CRect(5000 - e.cx, 1000, 5000, 1000 + e.cy); }},
        {0, TEXTALIGN_CENTER, [](CSize e) { return CRect(3000 - e.cx / 2, 1000, 3000 - e.cx / 2 + e.cx, 1000 + e.cy); }},
        {0, TEXTALIGN_FILL, [](CSize e) { return CRect(1000, 1000, 5000, 1000 + e.cy); }},
        {1, TEXTALIGN_LEFT, [](CSize e) { return CRect(1000, 3000 - e.cx, 1000 + e.cy, 3000); }},
        {1, TEXTALIGN_RIGHT, [](CSize e) { return CRect(1000, 1000, 1000 + e.cy, 1000 + e.cx); }},
        {1, TEXTALIGN_CENTER, [](CSize e) { return CRect(1000, 2000 - e.cx / 2, 1000 + e.cy, 2000 - e.cx / 2 + e.cx); }},
        {2, TEXTALIGN_LEFT, [](CSize e) { return CRect(5000 - e.cx, 3000 - e.cy, 5000, 3000); }},
        {2, TEXTALIGN_RIGHT, [](CSize e) { return CRect(1000, 3000 - e.cy, 1000 + e.cx, 3000); }},
        {3, TEXTALIGN_LEFT, [](CSize e) { return CRect(5000 - e.cy, 1000, 5000, 1000 + e.cx); }},
        {3, TEXTALIGN_RIGHT, [](CSize e) { return CRect(5000 - e.cy, 3000 - e.cx, 5000, 3000); }},
        {3, TEXTALIGN_FILL, [](CSize e) { return CRect(5000 - e.cy, 1000, 5000, 3000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " align " << c.align);
        // Left and right, and top and bottom, are given swapped, yet each expectation starts from
        // (1000, 1000, 5000, 3000), so RecalcRect must normalise before fitting.
        text.m_rect = CRect(5000, 3000, 1000, 1000); // normalised first
        text.m_nRotation = c.rotation;
        text.m_nAlign = c.align;
        text.RecalcRect();
        // For quarter turns the text's length cx runs vertically, which is why the expected
        // rectangles swap cx and cy there.
        EXPECT_EQ(text.m_rect, c.expected(Measure("Hello", c.rotation * 900)));
    }
}

TEST_F(DrawTextTest, AMultiLineTextTakesTheHeightOfItsLinesByVerticalAlignment)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    SetText("AB\nCD\nEF");
    // Every case lays out three lines of height h.
    const int h = Abc().cy;
    struct Case {
        int rotation;
        int spacing;
        const char* valign;
        CRect expected;
        const char* why;
    };
    // The rectangle starts as (1000, 1000, 20000, 1500); lines 3, gap 0 or h.
    const int mid = 1000 + (500 - 5 * h) / 2;
    // Valign "0" keeps the top edge, "1" the middle and "2" the bottom. An unknown value leaves
    // the rectangle alone, and a half-turned text keeps the bottom for "0".
    const Case cases[] = {
        {0, LINESPACING_SINGLE, "2", {1000, 1500 - 3 * h, 20000, 1500}, "bottom edge kept"},
        {0, LINESPACING_DOUBLE, "0", {1000, 1000, 20000, 1000 + 5 * h}, "top edge kept"},
        {0, LINESPACING_DOUBLE, "1", {1000, mid, 20000, mid + 5 * h}, "middle kept"},
        {0, LINESPACING_DOUBLE, "2", {1000, 1500 - 5 * h, 20000, 1500}, "bottom edge kept"},
        {0, LINESPACING_SINGLE, "7", {1000, 1000, 20000, 1500}, "unknown alignment: unchanged"},
        {2, LINESPACING_SINGLE, "0", {1000, 1500 - 3 * h, 20000, 1500}, "turned over: lines start at the bottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        text.m_rect = CRect(1000, 1000, 20000, 1500);
        text.m_nRotation = c.rotation;
        text.m_nLineSpacing = c.spacing;
        // The vertical alignment is set through the property interface as a string.
        text.SetProperty(OBJPROP_TEXT_VALIGN, c.valign);
        text.RecalcRect();
        EXPECT_EQ(text.GetLines().size(), 3u);
        EXPECT_EQ(text.m_rect, c.expected);
    }

    // Quarter turns: the lines stack from the left edge (rotation 1) or the right (3).
    text.SetProperty(OBJPROP_TEXT_VALIGN, "0");
    // A custom gap of 100 between three lines adds 2 * 100, giving 3 * h + 200 across the lines.
    text.m_nLineSpacing = LINESPACING_CUSTOM;
    text.m_nLineGap = 100;
    text.m_nRotation = 1;
    text.m_rect = CRect(1000, 1000, 1500, 20000);
    text.RecalcRect();
    EXPECT_EQ(text.m_rect, CRect(1000, 1000, 1000 + 3 * h + 200, 20000));
    text.m_nRotation = 3;
    text.m_rect = CRect(1000, 1000, 1500, 20000);
    text.RecalcRect();
    EXPECT_EQ(text.m_rect, CRect(1500 - 3 * h - 200, 1000, 1500, 20000));
}

TEST_F(DrawTextTest, AMultiLineTextIsNeverNarrowerThanABC)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    // Measured at 900 because the text is turned a quarter, so its line length runs vertically.
    const int w = Measure("ABC", 900).cx;
    text.m_nRotation = 1;
    text.m_rect = CRect(1000, 1000, 1500, 1100);
    // The rectangle is only 100 long along the lines, less than the width of "ABC", so it is
    // widened to that width.
    text.RecalcRect();
    EXPECT_EQ(text.m_rect.bottom, 1100) << "the edge where the lines start stays";
    EXPECT_EQ(text.m_rect.top, 1100 - w);
    EXPECT_GE(text.GetLines().size(), 2u) << "\"Hello\" breaks on a line of \"ABC\"";
}

TEST_F(DrawTextTest, ObjectLinesFillTheLineLengthWithoutPassingIt)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    const std::string sample = "Labels for 标签 printers, line after line";
    SetText(sample);
    text.m_rect = CRect(1000, 1000, 2500, 2000);
    text.RecalcRect();
    // Converts the 1500 wide rectangle to 203 dpi dots in the same way as the device rectangle
    // test: 1500 * 2030 / 25402 rounds to 120.
    const int limit = MulDiv(1500, 2030, 25402);
    const auto& lines = text.GetLines();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    // Each line must fit the limit, report its own measured width, and be too long once the next
    // line's first character is added, so every break is as late as possible.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text);
        joined += lines[i].text;
        EXPECT_LE(lines[i].width, limit);
        EXPECT_EQ(lines[i].width, text.MeasureTextRaw(lines[i].text, text.GetObjectFont(), 0).cx);
        if (i + 1 < lines.size()) {
            const std::string next = lines[i].text + Utf8Left(lines[i + 1].text, 1);
            EXPECT_GT(text.MeasureTextRaw(next, text.GetObjectFont(), 0).cx, limit);
        }
    }
    // The joined lines equal the sample, so no character, including the spaces, is dropped at a
    // break.
    EXPECT_EQ(joined, sample);
}

TEST_F(DrawTextTest, ACircularTextIsASquareOfItsRadiusAndLetterHeight)
{
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "800");
    text.m_nRotation = 1;
    text.m_rect = CRect(1000, 1000, 3000, 4000);
    text.RecalcRect();
    // Half the side is the radius plus one letter height, and the square stays centred on the old
    // rectangle's centre (2000, 2500); the rotation does not change it.
    const int half = 800 + Abc().cy;
    EXPECT_EQ(text.m_rect, CRect(2000 - half, 2500 - half, 2000 + half, 2500 + half));

    // Resident fonts cannot go round: the text becomes a single line.
    text.m_strFaceName = "Zebra Font A";
    // RecalcRect is what switches a resident font's circular text back to a single line.
    text.RecalcRect();
    EXPECT_EQ(text.m_nTextMode, TEXTMODE_SINGLELINE);
}

TEST_F(DrawTextTest, RadiiAndGapsFromADamagedFileKeepRectanglesTheRightWayRound)
{
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    // With the largest radius the square's bottom-right saturates at INT_MAX and its top-left goes
    // far negative, rather than the sum wrapping round.
    text.SetProperty(OBJPROP_ARC_RADIUS, "2147483647");
    text.RecalcRect();
    const CRect square = text.m_rect;
    EXPECT_EQ(square.BottomRight(), (CPoint{INT_MAX, INT_MAX}));
    EXPECT_LT(square.left, INT_MIN / 2);
    EXPECT_LT(square.top, INT_MIN / 2);
    text.SetProperty(OBJPROP_ARC_RADIUS, "2147483000");
    text.m_rect = CRect(1000, 1000, 3000, 3000);
    // Dragging the corner from (3000, 3000) to (5000, 5000) widens by 2000, which adds half of
    // that, 1000, to the radius, capped at INT_MAX.
    text.MoveHandleTo(5, {5000, 5000}, 0, nullptr);
    EXPECT_EQ(text.GetProperty(OBJPROP_ARC_RADIUS), "2147483647") << "grown by 1000, no further than the largest";

    text.m_nTextMode = TEXTMODE_MULTILINE;
    SetText("AB\nCD\nEF");
    text.m_nLineSpacing = LINESPACING_CUSTOM;
    // A gap of INT_MAX between three lines saturates the top-aligned bottom edge at INT_MAX. The
    // bottom-aligned top becomes 1500 - INT_MAX, which fits in an int.
    text.m_nLineGap = INT_MAX;
    for (const auto& [valign, expected] : {std::pair{"0", CRect(1000, 1000, 20000, INT_MAX)},
                                           std::pair{"2", CRect(1000, 1500 - INT_MAX, 20000, 1500)}}) {
        text.SetProperty(OBJPROP_TEXT_VALIGN, valign);
        text.m_rect = CRect(1000, 1000, 20000, 1500);
        text.RecalcRect();
        EXPECT_EQ(text.m_rect, expected) << "vertical alignment " << valign;
    }
    // Lines after such a gap lie beyond the label, not wrapped back onto it.
    const CRect area(0, 0, 1000, 1000);
    // With an INT_MAX gap the placed line's edge stays at INT_MAX, or at 1000 - INT_MAX when
    // turned over, rather than wrapping to the opposite sign.
    EXPECT_EQ(PlaceTextLine(area, 0, TEXTALIGN_LEFT, 1, {400, 100}, INT_MAX).top, INT_MAX);
    EXPECT_EQ(PlaceTextLine(area, 2, TEXTALIGN_LEFT, 1, {400, 100}, INT_MAX).bottom, 1000 - INT_MAX);
}

TEST_F(DrawTextTest, DeviceRectanglesAndPrintLayoutUseThePrintTextInDots)
{
    text.m_rect = CRect(1000, 1000, 5000, 3000);
    SetText("Print me");
    const CSize extent = text.MeasureTextRaw("Print me", text.GetObjectFont(), 0);
    const CRect device = text.GetDeviceRect(nullptr);
    // 1000 units become 1000 * 2030 / 25402, which rounds to 80 dots.
    EXPECT_EQ(device.TopLeft(), (CPoint{MulDiv(1000, 2030, 25402), MulDiv(1000, 2030, 25402)}));
    EXPECT_EQ(device.Size(), extent);

    text.m_nTextMode = TEXTMODE_MULTILINE;
    SetText("AB\n\nCD");
    std::vector<CTextLineData> lines;
    // The empty line between "AB" and "CD" is kept as a line of its own.
    EXPECT_EQ(text.BuildPrintLayout(lines, nullptr), 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "");
    EXPECT_GT(lines[1].height, 0) << "an empty line keeps its place";
    EXPECT_EQ(lines[2].width, text.MeasureTextRaw("CD", text.GetObjectFont(), 0).cx);
    const int h = text.MeasureTextRaw("ABC", text.GetObjectFont(), 0).cy;
    // Three lines of one letter height each, with no gap between them.
    EXPECT_EQ(text.GetDeviceRect(nullptr).Height(), 3 * h);
}

// ---- handles ----

TEST_F(DrawTextTest, CornerAndEdgeHandlesScaleASingleLinesFont)
{
    struct Case {
        int handle;
        double fx, fy;   // the dragged rectangle's width and height as factors
        int size;
        int scale;
        const char* why;
    };
    // A corner scales the size by the smaller factor, so 1200 becomes 2400 for factors 3 and 2.
    // Dragging across the line raises the size and halves the width scale to keep the width, while
    // dragging along it only changes the width scale. Factor 0.2 would give 240, which is refused,
    // as is a width under 10 %.
    const Case cases[] = {
        {5, 2, 2, 2400, 10000, "corner: both factors"},
        {5, 3, 2, 2400, 10000, "corner: the smaller factor"},
        {1, 0.2, 0.2, 1200, 10000, "2.4 pt is too small: unchanged"},
        {6, 1, 2, 2400, 5000, "across: taller, same width"},
        {4, 2, 1, 1200, 20000, "along: wider"},
        {4, 0.05, 1, 1200, 10000, "along: below 10 % unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        text.m_nFontSize = 1200;
        text.m_nWidthScale = 0;
        text.m_rect = CRect(1000, 1000, 5000, 3000);
        text.RecalcRect();
        const CRect old = text.m_rect;
        // The cast truncates the scaled width and height toward zero.
        const int w = static_cast<int>(old.Width() * c.fx);
        const int h = static_cast<int>(old.Height() * c.fy);
        // Each handle drags its own corner or edge; the opposite one stays put.
        CPoint point = c.handle == 1 ? CPoint{old.right - w, old.bottom - h}
                                     : CPoint{old.left + w, old.top + h};
        text.MoveHandleTo(c.handle, point, 0, nullptr);
        EXPECT_EQ(text.m_nFontSize, c.size);
        EXPECT_EQ(text.m_nWidthScale, c.scale);
        if (c.handle == 1)
            EXPECT_EQ(text.m_rect.BottomRight(), old.BottomRight());
        else
            EXPECT_EQ(text.m_rect.TopLeft(), old.TopLeft());
    }
}

TEST_F(DrawTextTest, ResidentFontsSnapDraggedSizesToTheirCells)
{
    text.m_strFaceName = "Zebra Font A";
    text.RecalcRect();
    const CRect old = text.m_rect;
    // Doubling the rectangle asks for a larger size, and a resident font answers with its own
    // matched cell size rather than the free scale.
    text.MoveHandleTo(5, {old.left + old.Width() * 2, old.top + old.Height() * 2}, 0, nullptr);
    const CGMFont* font = static_cast<const CFontsEnum*>(doc.GetFontCatalog())->FindFont("Zebra Font A");
    EXPECT_EQ(text.m_nFontSize, font->MatchSize(240, doc.GetLabelFormat()));
}

TEST_F(DrawTextTest, LinesChangeLengthOnlyAtTheirEnds)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    text.m_rect = CRect(1000, 1000, 5000, 3000);
    text.RecalcRect();
    const CRect old = text.m_rect;
    // Handle 6 would change the size across the lines, which a multi-line text ignores.
    text.MoveHandleTo(6, {3000, 9000}, 0, nullptr);
    EXPECT_EQ(text.m_rect, old) << "not across the lines";
    text.MoveHandleTo(4, {9000, 2000}, 0, nullptr);
    EXPECT_EQ(text.m_rect.right, 9000);
    EXPECT_EQ(text.m_rect.top, old.top);

    // The same for a filled single line, turned a quarter: top and bottom are its ends.
    text.m_nTextMode = TEXTMODE_SINGLELINE;
    text.m_nAlign = TEXTALIGN_FILL;
    text.m_nRotation = 1;
    text.m_rect = CRect(1000, 1000, 3000, 5000);
    text.RecalcRect();
    const int size = text.m_nFontSize;
    // Turned a quarter, the top edge is one end of the line, so it moves to 500 without changing
    // the font size.
    text.MoveHandleTo(2, {2000, 500}, 0, nullptr);
    EXPECT_EQ(text.m_rect.top, 500);
    EXPECT_EQ(text.m_nFontSize, size);
}

TEST_F(DrawTextTest, ACircularTextGrowsItsRadiusByHalfTheWidth)
{
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "1000");
    text.RecalcRect();
    const CRect old = text.m_rect;
    // An edge handle leaves a circular text's square unchanged.
    text.MoveHandleTo(4, {old.right + 500, old.top}, 0, nullptr);
    EXPECT_EQ(text.m_rect, old) << "edge handles do nothing";
    // The dragged corner's edge follows the height: the square grows by 700.
    text.MoveHandleTo(5, {old.right + 100, old.bottom + 700}, 0, nullptr);
    // The square grows by the 700 of height, and half of that, 350, is added to the radius of
    // 1000.
    EXPECT_EQ(text.GetProperty(OBJPROP_ARC_RADIUS), "1350");
    EXPECT_EQ(text.m_rect.Width(), text.m_rect.Height());
}

TEST_F(DrawTextTest, WhileBeingDrawnOnlyCornersFollowTheMouse)
{
    FakeView view;
    // A view whose tool shape is SHAPE_TEXT marks the object as still being drawn.
    view.toolShape = SHAPE_TEXT;
    text.m_rect = CRect(1000, 1000, 5000, 3000);
    text.MoveHandleTo(4, {8000, 2000}, 0, &view);
    EXPECT_EQ(text.m_rect, CRect(1000, 1000, 5000, 3000));
    // While the object is being drawn the corner moves freely and the font size stays at its 1200.
    text.MoveHandleTo(5, {8000, 6000}, 0, &view);
    EXPECT_EQ(text.m_rect, CRect(1000, 1000, 8000, 6000));
    EXPECT_EQ(text.m_nFontSize, 1200);
}

// ---- printer changes and warnings ----

TEST_F(DrawTextTest, APrinterChangeFitsTheFontToTheNewCatalogue)
{
    text.m_strFaceName = "No Such Face";
    text.m_nWidthScale = 5000;
    // A face missing from the catalogue loses its width scale, back to 0.
    text.OnPrinterChanged(&doc);
    EXPECT_EQ(text.m_nWidthScale, 0);

    text.m_strFaceName = "Zebra Font A";
    text.m_nFontSize = 1000;
    // A resident font's size is snapped to its cells at the document's resolution.
    text.OnPrinterChanged(&doc);
    EXPECT_EQ(text.m_nFontSize, 958) << "three cells of 9 dots at 203 dpi";

    // A face that the catalogue knows keeps both its width scale and its size.
    text.m_strFaceName = "Arial";
    text.m_nWidthScale = 5000;
    text.m_nFontSize = 1000;
    text.OnPrinterChanged(&doc);
    EXPECT_EQ(text.m_nWidthScale, 5000);
    EXPECT_EQ(text.m_nFontSize, 1000);
}

TEST_F(DrawTextTest, AFilledLineInAResidentFontWarnsOnPrinterLanguages)
{
    text.m_strFaceName = "Zebra Font A";
    text.m_nAlign = TEXTALIGN_FILL;
    // Only a filled line in a resident font on a ZPL printer gets warning icon 2; a Windows
    // printer or left alignment gives -1.
    EXPECT_EQ(text.GetWarningIcon(), 2);
    doc.GetLabelFormat().m_nPrinterLanguage = PL_WINDOWS;
    EXPECT_EQ(text.GetWarningIcon(), -1);
    doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    text.m_nAlign = TEXTALIGN_LEFT;
    EXPECT_EQ(text.GetWarningIcon(), -1);
}

// A document made the ordinary way, with no catalogue installed by hand: its own
// catalogue knows the system faces from the start and the printer's resident fonts
// once the printer is applied, and its texts are measured through it.
TEST(DrawTextInDocument, ADocumentsOwnCatalogueServesItsTexts)
{
    CGMDoc doc;
    auto& format = doc.GetLabelFormat();
    format.m_nDpiX = format.m_nDpiY = 203;
    format.m_nPrinterLanguage = PL_ZPL;
    // AddObject returns the object the document now holds, so the fields can still be set through
    // the pointer.
    auto* wide = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(0, 0, 100, 100))));
    wide->m_strFaceName = "Arial";
    wide->m_nWidthScale = 5000;
    auto* resident = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(0, 0, 100, 100))));
    resident->m_strFaceName = "Zebra Font A";
    resident->m_nFontSize = 1000;

    // The document-level call passes the printer change to each of its texts, as the per-object
    // tests above did one at a time.
    doc.OnPrinterChanged();
    EXPECT_EQ(wide->m_nWidthScale, 5000) << "a system face keeps its width";
    EXPECT_EQ(resident->m_nFontSize, 958) << "three cells of 9 dots";

    // The dynamic_cast confirms that the catalogue the document made is a CFontsEnum before its
    // resident font is looked up.
    const auto* fonts = dynamic_cast<const CFontsEnum*>(doc.GetFontCatalog());
    ASSERT_NE(fonts, nullptr);
    const CGMFont* zebraA = fonts->FindFont("Zebra Font A");
    ASSERT_NE(zebraA, nullptr);
    // The object's measurement agrees with the resident font's own extent at the snapped size of
    // 958.
    EXPECT_EQ(resident->MeasureTextRaw("ABC", resident->GetObjectFont(), 0),
              zebraA->GetTextExtent(0, 958, "ABC", format));
}

} // namespace
} // namespace glyph
