/*
 * Renders text objects to printer bitmaps and checks sizes and where ink falls, using helpers that
 * box the black pixels of a region or count the white ones. The fixture's text object prints the
 * variable value. Render sets that value, runs RecalcRect and then makes the mono bitmap. Tests
 * that change only layout flags after a Render call CreateMonoBitmap again on the same rect. The
 * tests cover rotation, line stacking, circular text, missing glyphs, combining marks, mirroring,
 * reverse video, opaque backgrounds, print resolution and reverse display of a printer-resident
 * face.
 */
#include "objects/DrawText.h"

#include "document/FontsEnum.h"
#include "document/Variable.h"
#include "objects/ObjectFonts.h"
#include "objects/ObjectTestSupport.h"
#include "objects/TextTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::InkBounds;

// Ink of the part of a bitmap inside the area.
CRect InkIn(const CMonoBitmap& bits, const CRect& area)
{
    // Builds the box by uniting a one-pixel rect for each black pixel. The loops clamp the area to
    // the bitmap, so callers may pass bands that reach past its edges.
    CRect ink;
    for (int y = std::max(0, area.top); y < std::min(area.bottom, bits.Height()); ++y)
        for (int x = std::max(0, area.left); x < std::min(area.right, bits.Width()); ++x)
            if (bits.IsBlack(x, y))
                ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
    return ink;
}

// Ink of the rows [top, bottom) of a bitmap.
CRect InkInRows(const CMonoBitmap& bits, int top, int bottom)
{
    return InkIn(bits, CRect(0, top, bits.Width(), bottom));
}

// Counts the pixels that are not black, which in reverse text are the letters.
int WhitePixels(const CMonoBitmap& bits)
{
    int n = 0;
    for (int y = 0; y < bits.Height(); ++y)
        for (int x = 0; x < bits.Width(); ++x)
            n += !bits.IsBlack(x, y);
    return n;
}

// Printer bitmaps of a text object in a 203 dpi document: sizes and ink bounding
// boxes, never single pixels.
class DrawTextRenderTest : public test::TextInZplDocument {
protected:
    DrawTextRenderTest() : TextInZplDocument(CRect(1000, 1000, 4000, 2000), 1400, "") {}

    // RecalcRect runs after the value changes and before the bitmap is made, so the bitmap is made
    // for the new text.
    CMonoBitmap Render(std::string_view s)
    {
        value.m_strValue = std::string(s);
        text.RecalcRect();
        return text.CreateMonoBitmap(nullptr);
    }
};

TEST_F(DrawTextRenderTest, ASingleLineFillsItsDeviceRectangle)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        text.m_nRotation = rotation;
        const CMonoBitmap bits = Render("Glyphmill 42");
        const CRect device = text.GetDeviceRect(nullptr);
        ASSERT_EQ(bits.Width(), device.Width());
        ASSERT_EQ(bits.Height(), device.Height());
        const CRect ink = InkBounds(bits);
        // Along the reading direction the ink runs nearly end to end.
        const bool alongX = rotation % 2 == 0;
        const int length = alongX ? bits.Width() : bits.Height();
        // For a bitmap 300 pixels long, the ink must span more than 270. Turns 1 and 3 read along
        // the height, which is then also the longer side.
        EXPECT_GT(alongX ? ink.Width() : ink.Height(), length * 9 / 10);
        EXPECT_EQ(alongX, bits.Width() > bits.Height());
    }
}

TEST_F(DrawTextRenderTest, AnEmptyPrintTextGivesNoBitmap)
{
    EXPECT_TRUE(Render("").IsEmpty());
}

TEST_F(DrawTextRenderTest, MultiLineTextStacksItsLinesAndAnEmptyLineKeepsItsPlace)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    text.m_rect = CRect(1000, 1000, 4000, 2000);
    const CMonoBitmap bits = Render("ABCDEFGH\n\nAB");
    // h is one line's height, measured on a three-letter sample. The bitmap is exactly three of
    // these high, so the empty middle line keeps its height.
    const int h = text.MeasureTextRaw("ABC", text.GetObjectFont(), 0).cy;
    ASSERT_EQ(bits.Height(), 3 * h);
    const CRect first = InkInRows(bits, 0, h);
    // The gap band is trimmed by a quarter line at each end, so ink from the neighbouring lines
    // that crosses the boundaries is not counted.
    const CRect gap = InkInRows(bits, h + h / 4, 2 * h - h / 4);
    const CRect last = InkInRows(bits, 2 * h, 3 * h);
    EXPECT_TRUE(gap.IsRectEmpty());
    EXPECT_GT(first.Width(), 2 * last.Width());
    EXPECT_LT(first.left, 3);
    EXPECT_LT(last.left, 3) << "left aligned";

    // Mirror mode 2 turns the block over: the first line lands at the bottom.
    text.m_dwFlags = 2 << OBJFLAG_MIRROR_SHIFT;
    const CMonoBitmap mirrored = text.CreateMonoBitmap(nullptr);
    EXPECT_GT(InkInRows(mirrored, 2 * h, 3 * h).Width(), 2 * InkInRows(mirrored, 0, h).Width());

    // Right alignment moves every line to the right edge.
    text.m_dwFlags = 0;
    text.m_nAlign = TEXTALIGN_RIGHT;
    const CMonoBitmap right = text.CreateMonoBitmap(nullptr);
    // The short last line must end within 4 pixels of the right edge.
    EXPECT_GT(InkInRows(right, 2 * h, 3 * h).right, right.Width() - 4);
}

TEST_F(DrawTextRenderTest, TurnedMultiLineTextStacksFromTheEdgeWhereItsFirstLineStarts)
{
    text.m_nTextMode = TEXTMODE_MULTILINE;
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        text.m_nRotation = rotation;
        // Quarter turns start from a tall rect, so the lines still run along the longer side.
        text.m_rect = rotation % 2 == 0 ? CRect(1000, 1000, 4000, 2000) : CRect(1000, 1000, 2000, 4000);
        const CMonoBitmap bits = Render("ABCDEFGH\nAB");
        const int h = text.MeasureTextRaw("ABC", text.GetObjectFont(), 0).cy;
        const int w = bits.Width(), b = bits.Height();
        // The band of line k across the lines: from the top (0), left (1), bottom (2), right (3).
        auto band = [&](int k) {
            switch (rotation) {
            case 1: return CRect(k * h, 0, (k + 1) * h, b);
            case 2: return CRect(0, b - (k + 1) * h, w, b - k * h);
            case 3: return CRect(w - (k + 1) * h, 0, w - k * h, b);
            default: return CRect(0, k * h, w, (k + 1) * h);
            }
        };
        // Across the lines the bitmap measures exactly two line heights, whichever axis that is
        // for the turn.
        ASSERT_EQ(rotation % 2 == 0 ? b : w, 2 * h);
        const CRect first = InkIn(bits, band(0));
        const CRect second = InkIn(bits, band(1));
        const bool alongX = rotation % 2 == 0;
        const int firstLength = alongX ? first.Width() : first.Height();
        const int secondLength = alongX ? second.Width() : second.Height();
        EXPECT_GT(firstLength, 2 * secondLength) << "the long line comes first";
        // Left aligned: the short line sits at the start of the reading direction.
        switch (rotation) {
        case 1: EXPECT_GT(second.bottom, b - 4) << "reads upward from the bottom"; break;
        case 2: EXPECT_GT(second.right, w - 4) << "reads leftward from the right"; break;
        case 3: EXPECT_LT(second.top, 4) << "reads downward from the top"; break;
        default: EXPECT_LT(second.left, 4); break;
        }
    }
}

TEST_F(DrawTextRenderTest, CircularTextGoesRoundItsCentre)
{
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "1000");
    const CMonoBitmap full = Render("OOOOOOOOOOOO");
    // Circular text makes a square bitmap. Its middle half, from c - c / 2 to c + c / 2 each way,
    // is cut out through BitmapToText and must hold no ink.
    ASSERT_EQ(full.Width(), full.Height());
    const int size = full.Width();
    const int c = size / 2;
    const CRect ink = InkBounds(full);
    // Letters all round, none in the middle.
    EXPECT_LT(ink.left, size / 10);
    EXPECT_GT(ink.right, size * 9 / 10);
    EXPECT_LT(ink.top, size / 10);
    EXPECT_GT(ink.bottom, size * 9 / 10);
    EXPECT_TRUE(InkBounds(test::BitmapFromText(test::BitmapToText(full, CRect(c - c / 2, c - c / 2, c + c / 2,
                                                                                c + c / 2))))
                    .IsRectEmpty());

    // Half a turn counter-clockwise from 0 degrees: the upper half only.
    text.SetProperty(OBJPROP_ARC_SPAN, "180");
    text.SetProperty(OBJPROP_ARC_HALIGN, "1");
    // RecalcRect is not run here, so the checks reuse size and c from the full circle.
    const CMonoBitmap upper = text.CreateMonoBitmap(nullptr);
    const CRect upperInk = InkBounds(upper);
    EXPECT_LT(upperInk.top, size / 10);
    EXPECT_LT(upperInk.bottom, c + c / 4) << "nothing well below the centre";
    // Clockwise from 0 degrees: the lower half.
    text.SetProperty(OBJPROP_ARC_HALIGN, "0");
    const CRect lowerInk = InkBounds(text.CreateMonoBitmap(nullptr));
    EXPECT_GT(lowerInk.bottom, size * 9 / 10);
    EXPECT_GT(lowerInk.top, c - c / 4) << "nothing well above the centre";
}

TEST_F(DrawTextRenderTest, ACharacterNoFontHasIsABoxAndAControlCharacterNothing)
{
    struct Case {
        const char* name;
        const char* middle;
        bool ink;
    };
    // The middle fifth of the bitmap, between A and B, has ink only when the middle character is
    // drawn as a box. The four-byte code point gets a box, while CR LF and control characters get
    // nothing.
    const Case cases[] = {
        {"U+20000, in no installed face", "\xF0\xA0\x80\x80", true},
        {"carriage return and line feed", "\r\n", false},
        {"control characters", "\x01\x1F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMonoBitmap bits = Render(std::string("A") + c.middle + "B");
        const int w = bits.Width();
        EXPECT_EQ(!InkIn(bits, CRect(w * 2 / 5, 0, w * 3 / 5, bits.Height())).IsRectEmpty(), c.ink);
    }
}

TEST_F(DrawTextRenderTest, OnAnArcALetterKeepsItsAccent)
{
    // Two accented letters over half a turn counter-clockwise from 0 degrees: one at
    // each end of the arc, none at its top, where lone accents would land.
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "1000");
    text.SetProperty(OBJPROP_ARC_SPAN, "180");
    text.SetProperty(OBJPROP_ARC_HALIGN, "1");
    // Each letter is followed by a combining mark (U+0301, U+0308). Ink must reach both outer
    // quarters, and the top of the middle half (y below c / 2) must stay empty.
    const CMonoBitmap bits = Render("e\xCC\x81o\xCC\x88");
    const int c = bits.Width() / 2;
    EXPECT_FALSE(InkIn(bits, CRect(c + c / 2, 0, bits.Width(), bits.Height())).IsRectEmpty());
    EXPECT_FALSE(InkIn(bits, CRect(0, 0, c - c / 2, bits.Height())).IsRectEmpty());
    EXPECT_TRUE(InkIn(bits, CRect(c - c / 2, 0, c + c / 2, c / 2)).IsRectEmpty());
}

TEST_F(DrawTextRenderTest, AMirroredLineIsTheMirrorImage)
{
    text.m_nAlign = TEXTALIGN_FILL;
    text.SetProperty(OBJPROP_TEXT_DOCK, "1");   // docked at the start, short of the end
    text.m_rect = CRect(1000, 1000, 6000, 2000);
    const CMonoBitmap plain = Render("Mirror");
    text.m_dwFlags = 1 << OBJFLAG_MIRROR_SHIFT;
    const CMonoBitmap mirrored = text.CreateMonoBitmap(nullptr);
    ASSERT_EQ(mirrored.Width(), plain.Width());
    const CRect a = InkBounds(plain);
    const CRect b = InkBounds(mirrored);
    // The ink must sit in the left half, or the mirror image could not be told apart from it.
    // Mirroring maps x to width - x, so the right edge becomes the left.
    EXPECT_LT(a.right, plain.Width() / 2);
    EXPECT_EQ(b, CRect(plain.Width() - a.right, a.top, plain.Width() - a.left, a.bottom));
}

TEST_F(DrawTextRenderTest, ReverseTextIsWhiteOnBlackMirroredOrNot)
{
    text.m_nFontStyle = FONTSTYLE_REVERSE;
    text.m_nAlign = TEXTALIGN_FILL;
    text.SetProperty(OBJPROP_TEXT_DOCK, "1");
    text.m_rect = CRect(1000, 1000, 6000, 2000);
    for (const int mirror : {0, 1}) {
        for (const int transparent : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mirror " << mirror << " transparent " << transparent);
            text.m_dwFlags = mirror << OBJFLAG_MIRROR_SHIFT;
            text.m_bTransparent = transparent;
            const CMonoBitmap bits = Render("Reverse");
            // The black block fills the whole bitmap, whether it is mirrored or transparent.
            EXPECT_EQ(InkBounds(bits), CRect(0, 0, bits.Width(), bits.Height())) << "a black block";
            // White letters on it, at the start or, mirrored, at the end.
            CRect letters;
            for (int y = 0; y < bits.Height(); ++y)
                for (int x = 0; x < bits.Width(); ++x)
                    if (!bits.IsBlack(x, y))
                        letters.UnionRect(letters, CRect(x, y, x + 1, y + 1));
            ASSERT_FALSE(letters.IsRectEmpty());
            // More than 100 white pixels show the letters are more than stray gaps. They sit in
            // the left half, or in the right half when mirrored.
            EXPECT_GT(WhitePixels(bits), 100);
            if (mirror)
                EXPECT_GT(letters.left, bits.Width() / 2);
            else
                EXPECT_LT(letters.right, bits.Width() / 2);
        }
    }
}

TEST_F(DrawTextRenderTest, OnPaperAnOpaqueCircleSitsOnAWhiteSquare)
{
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "800");
    text.m_bTransparent = 0;
    value.m_strValue = "ROUND";
    text.RecalcRect();
    const CRect device = text.GetDeviceRect(nullptr);
    const COLORREF grey = RGB(128, 128, 128);
    // The page starts grey and the origin {10, 10} shifts the device rect by 10 each way. White
    // corners show the opaque background fills the whole square, not just the circle, and the grey
    // pixels just outside show it stops there.
    CDC page = CDC::CreateColor(device.right + 40, device.bottom + 40, grey);
    page.SetResolution(203, 203);
    text.DrawForPrint(page, nullptr, {10, 10}, false);
    const CRect square = CRect(device.left + 10, device.top + 10, device.right + 10, device.bottom + 10);
    EXPECT_EQ(page.GetPixel(square.left, square.top), kWhite) << "no outline";
    EXPECT_EQ(page.GetPixel(square.right - 1, square.bottom - 1), kWhite);
    EXPECT_EQ(page.GetPixel(square.left - 1, square.top), grey);
    EXPECT_EQ(page.GetPixel(square.right, square.bottom), grey);
}

TEST_F(DrawTextRenderTest, OnAPrinterOfAnotherResolutionTheCircleFillsItsSquare)
{
    text.m_nTextMode = TEXTMODE_CIRCULAR;
    text.SetProperty(OBJPROP_ARC_RADIUS, "800");
    value.m_strValue = "OOOOOOOOOOOO";
    text.RecalcRect();
    for (const int dpi : {203, 406}) {
        SCOPED_TRACE(dpi);
        // The 1 x 1 DC only carries the resolution for GetDeviceRect. The page is then rebuilt
        // large enough for that rect at the same dpi.
        CDC page = CDC::CreateColor(1, 1);
        page.SetResolution(dpi, dpi);
        const CRect device = text.GetDeviceRect(&page);
        page = CDC::CreateColor(device.right + 10, device.bottom + 10, kWhite);
        page.SetResolution(dpi, dpi);
        text.DrawForPrint(page, nullptr, {}, false);
        CRect ink;
        for (int y = 0; y < page.Height(); ++y)
            for (int x = 0; x < page.Width(); ++x)
                if (page.GetPixel(x, y) != kWhite)
                    ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
        // The letters run round the edge of the square that the printer was told of.
        const int slack = device.Width() / 10;
        // The slack is a tenth of the square's width on each side, at both 203 and 406 dpi.
        EXPECT_LT(std::abs(ink.left - device.left), slack);
        EXPECT_LT(std::abs(ink.top - device.top), slack);
        EXPECT_LT(std::abs(ink.right - device.right), slack);
        EXPECT_LT(std::abs(ink.bottom - device.bottom), slack);
    }
}

TEST_F(DrawTextRenderTest, AResidentFontShowsReverseOnScreenOnlyWhereThePrinterCanPrintIt)
{
    text.m_strFaceName = "Zebra Font A";
    text.m_nFontStyle = FONTSTYLE_REVERSE;
    value.m_strValue = "ABC";
    text.RecalcRect();
    test::FakeView view;
    const CRect shown = view.DocToLogicalRect(text.m_rect);
    // Gives the driver the capabilities, draws on a white screen and returns the top-left pixel of
    // the shown rect, which only a reverse block turns black.
    auto corner = [&](std::set<int> capabilities) {
        test::GiveDriver(doc, std::move(capabilities));
        CDC screen = CDC::CreateColor(shown.right + 10, shown.bottom + 10, kWhite);
        text.Draw(screen, &view);
        return screen.GetPixel(shown.left, shown.top);
    };
    EXPECT_EQ(corner({}), kWhite) << "shown as normal text";
    // Capability 3 makes reverse show on screen. Without it, the same text shows as normal.
    EXPECT_EQ(corner({3}), kBlack) << "the printer prints it reverse";
    // Printers always get it reverse.
    test::GiveDriver(doc, {});
    // Even with no capabilities, the printer bitmap's ink fills the device rect.
    EXPECT_EQ(InkBounds(text.CreateMonoBitmap(nullptr)).Size(), text.GetDeviceRect(nullptr).Size());
}

} // namespace
} // namespace glyph
