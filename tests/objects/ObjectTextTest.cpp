#include "objects/ObjectText.h"

#include "document/FontsEnum.h"
#include "document/Document.h"
#include "objects/ObjectFonts.h"
#include "platform/gdi/DeviceContext.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <memory>

namespace glyph {
namespace {

constexpr int kDpi = 203;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

LOGFONT Font(const char* face = "Arial", int size = 1200)
{
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = size;
    lf.lfWeight = FW_NORMAL;
    return lf;
}

// A document at 203 dpi whose catalogue holds the system fonts and the resident
// fonts of a ZPL printer.
class ObjectTextTest : public ::testing::Test {
protected:
    ObjectTextTest()
    {
        RegisterCatalogFontService();
        doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = kDpi;
        auto fonts = std::make_unique<CFontsEnum>(&doc.GetLabelFormat());
        fonts->Enumerate();
        fonts->AddPrinterFonts(PL_ZPL, kDpi, "");
        doc.SetFontCatalog(std::move(fonts));
        style.doc = &doc;
    }
    ~ObjectTextTest() override { SetObjectFontService(nullptr); }

    static CDC Mono(int w, int h)
    {
        CDC dc = CDC::CreateMono(w, h);
        dc.SetResolution(kDpi, kDpi);
        dc.SetBkMode(TRANSPARENT);
        return dc;
    }

    // The natural width of a text in the object font on a 203 dpi context.
    int NaturalWidth(std::string_view text, const LOGFONT& lf)
    {
        CDC dc = Mono(1, 1);
        CFont font;
        EXPECT_TRUE(ObjectFontService().CreateObjectFont(&doc, font, lf, &dc, 100));
        dc.SelectObject(font);
        return dc.GetTextExtent(text).cx;
    }

    CRect DrawMono(std::string_view text, const LOGFONT& lf, const CRect& rect, int fit, int sub, int w = 400,
                   int h = 400)
    {
        CDC dc = Mono(w, h);
        DrawTextLine(style, dc, text, lf, rect, fit, sub);
        return test::InkBounds(dc.GetMonoBitmap());
    }

    CGMDoc doc;
    ObjectTextStyle style;
};

TEST_F(ObjectTextTest, ATextAsLongAsItsRectangleKeepsItsNaturalAdvancesInEveryMode)
{
    const LOGFONT lf = Font();
    const int tw = NaturalWidth("Label 42", lf);
    CDC reference = Mono(300, 60);
    CFont font;
    ASSERT_TRUE(ObjectFontService().CreateObjectFont(&doc, font, lf, &reference, 100));
    reference.SelectObject(font);
    reference.TextOut(10, 5, "Label 42");
    const CMonoBitmap expected = reference.GetMonoBitmap();
    ASSERT_FALSE(test::InkBounds(expected).IsRectEmpty());

    for (const auto& [fit, sub] : {std::pair{0, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}) {
        SCOPED_TRACE(testing::Message() << "fit " << fit << " sub " << sub);
        CDC dc = Mono(300, 60);
        DrawTextLine(style, dc, "Label 42", lf, CRect(10, 5, 10 + tw, 50), fit, sub);
        EXPECT_EQ(dc.GetMonoBitmap(), expected);
    }
    // One character: no spacing to spread, whatever the length.
    CDC one = Mono(300, 60);
    DrawTextLine(style, one, "L", lf, CRect(10, 5, 290, 50), 0, 0);
    EXPECT_LT(test::InkBounds(one.GetMonoBitmap()).right, 10 + NaturalWidth("L", lf) + 1);
}

TEST_F(ObjectTextTest, SpreadAndSqueezedLinesRunFromStartToEndInEveryRotation)
{
    // The line rectangle is 300 long along the reading direction, 60 across.
    struct Case {
        int rotation;
        const char* text;
        CRect rect;
    };
    const Case cases[] = {
        {0, "ABC", {50, 170, 350, 230}},  {0, "ABCDEFGHIJKLMNOPQRST", {50, 170, 350, 230}},
        {1, "ABC", {170, 50, 230, 350}},  {1, "ABCDEFGHIJKLMNOPQRST", {170, 50, 230, 350}},
        {2, "ABC", {50, 170, 350, 230}},  {2, "ABCDEFGHIJKLMNOPQRST", {50, 170, 350, 230}},
        {3, "ABC", {170, 50, 230, 350}},  {3, "ABCDEFGHIJKLMNOPQRST", {170, 50, 230, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " " << c.text);
        style.rotation = c.rotation;
        LOGFONT lf = Font();
        lf.lfEscapement = lf.lfOrientation = c.rotation * 900;
        const CRect ink = DrawMono(c.text, lf, c.rect, 0, 0);
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(ink, c.rect));
        EXPECT_EQ(inside, ink) << "the ink stays in the rectangle";
        // Along the reading direction the ink reaches both ends (side bearings aside).
        const bool alongX = c.rotation % 2 == 0;
        const int start = alongX ? ink.left - c.rect.left : ink.top - c.rect.top;
        const int end = alongX ? c.rect.right - ink.right : c.rect.bottom - ink.bottom;
        EXPECT_LE(start, 5);
        EXPECT_LE(end, 5);
    }
}

TEST_F(ObjectTextTest, AShortFilledLineIsDockedBySubMode)
{
    const LOGFONT lf = Font();
    const CRect rect(50, 20, 350, 80);
    const int tw = NaturalWidth("AB", lf);
    struct Case {
        int sub;
        int left;   // where the ink starts, give or take the side bearing
        int right;
    };
    const Case cases[] = {
        {1, 50, 50 + tw},
        {2, 50 + (300 - tw) / 2, 50 + (300 - tw) / 2 + tw},
        {3, 350 - tw, 350},
        {0, 50, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        const CRect ink = DrawMono("AB", lf, rect, 3, c.sub);
        EXPECT_NEAR(ink.left, c.left, 4);
        EXPECT_NEAR(ink.right, c.right, 4);
    }
    // The sub-mode means nothing to fit mode 0, and other fit modes draw nothing.
    EXPECT_EQ(DrawMono("AB", lf, rect, 0, 1).right, DrawMono("AB", lf, rect, 0, 0).right);
    EXPECT_TRUE(DrawMono("AB", lf, rect, 1, 0).IsRectEmpty());
}

TEST_F(ObjectTextTest, AFilledLineTooLongNarrowsItsFaceButNotAResidentFont)
{
    const CRect rect(100, 20, 200, 80);
    // A system face: narrower glyphs that fit the rectangle.
    const CRect narrowed = DrawMono("WWWW", Font(), rect, 3, 0);
    EXPECT_GE(narrowed.left, rect.left - 1);
    EXPECT_LE(narrowed.right, rect.right + 1);
    EXPECT_GT(narrowed.Width(), rect.Width() * 3 / 4);

    // A resident font keeps its glyphs and overlaps them: the first W alone is
    // wider than the rectangle.
    const LOGFONT resident = Font("Zebra Scalable", 4800);
    ASSERT_GT(NaturalWidth("W", resident), rect.Width());
    const CRect squeezed = DrawMono("WWWW", resident, rect, 3, 0);
    EXPECT_GT(squeezed.right, rect.right + 5);
}

TEST_F(ObjectTextTest, AVeryLongFilledLineStillFitsItsRectangle)
{
    // The narrowing formula goes to zero and below for long texts; the width then
    // stays at the smallest visible one and the spacing squeezes the rest. The
    // rectangle is narrower than one W of the face.
    const CRect rect(100, 20, 115, 80);
    ASSERT_GT(NaturalWidth("W", Font()), rect.Width());
    const CRect ink = DrawMono("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", Font(), rect, 3, 0);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.left, rect.left - 1);
    EXPECT_LE(ink.right, rect.right + 1);
}

TEST_F(ObjectTextTest, MirroredLinesLandTurnedOverInTheirRectangle)
{
    struct Case {
        int rotation;
        int mirror;
        bool flipX;
    };
    const Case cases[] = {
        {0, 1, true}, {2, 1, true}, {1, 1, false}, {3, 1, false},
        {0, 2, false}, {2, 2, false}, {1, 2, true}, {3, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " mirror " << c.mirror);
        const bool alongX = c.rotation % 2 == 0;
        const CRect rect = alongX ? CRect(50, 150, 350, 210) : CRect(150, 50, 210, 350);
        LOGFONT lf = Font();
        lf.lfEscapement = lf.lfOrientation = c.rotation * 900;
        style.rotation = c.rotation;
        style.mirror = 0;
        const CRect plain = DrawMono("AB", lf, rect, 3, 1);
        style.mirror = c.mirror;
        const CRect mirrored = DrawMono("AB", lf, rect, 3, 1);
        const CRect expected = c.flipX ? CRect(rect.left + rect.right - plain.right, plain.top,
                                               rect.left + rect.right - plain.left, plain.bottom)
                                       : CRect(plain.left, rect.top + rect.bottom - plain.bottom, plain.right,
                                               rect.top + rect.bottom - plain.top);
        EXPECT_EQ(mirrored, expected);
    }
}

TEST_F(ObjectTextTest, AMirroredTransparentLineLeavesTheBackgroundAroundItsGlyphs)
{
    const CRect rect(20, 20, 220, 80);
    style.mirror = 1;
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        style.transparent = transparent;
        CDC dc = CDC::CreateColor(240, 100, kRed);
        dc.SetResolution(kDpi, kDpi);
        DrawTextLine(style, dc, "AB", Font(), rect, 3, 1);
        // Far from the glyphs (docked at the right end once mirrored).
        EXPECT_EQ(dc.GetPixel(30, 50), transparent ? kRed : kWhite);
        int glyphPixels = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.CenterPoint().x; x < rect.right; ++x)
                glyphPixels += dc.GetPixel(x, y) == kBlack;
        EXPECT_GT(glyphPixels, 50) << "glyphs at the mirrored end";
    }
}

// White glyphs on a block the caller filled: mirroring must keep the glyphs and
// the block, transparent or not.
TEST_F(ObjectTextTest, MirroredReverseTextKeepsItsWhiteGlyphsOnTheBlock)
{
    const CRect rect(20, 20, 220, 80);
    style.reverse = true;
    style.mirror = 1;
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        style.transparent = transparent;

        CDC colour = CDC::CreateColor(240, 100, kWhite);
        colour.SetResolution(kDpi, kDpi);
        colour.FillSolidRect(rect, kBlue);
        colour.SetBkMode(TRANSPARENT);
        colour.SetTextColor(kWhite);
        DrawTextLine(style, colour, "AB", Font(), rect, 3, 1);
        int white = 0, blue = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                white += colour.GetPixel(x, y) == kWhite;
                blue += colour.GetPixel(x, y) == kBlue;
            }
        EXPECT_GT(white, 50) << "the glyphs show";
        EXPECT_GT(blue, rect.Width() * rect.Height() * 3 / 4) << "the block stays";
        EXPECT_EQ(colour.GetPixel(30, 50), kBlue);

        // The printer bitmap: black block, white glyphs at the mirrored end.
        CDC mono = Mono(240, 100);
        mono.FillSolidRect(rect, kBlack);
        mono.SetTextColor(kWhite);
        DrawTextLine(style, mono, "AB", Font(), rect, 3, 1);
        CMonoBitmap bits = mono.GetMonoBitmap();
        CRect glyphs;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (!bits.IsBlack(x, y))
                    glyphs.UnionRect(glyphs, CRect(x, y, x + 1, y + 1));
        EXPECT_FALSE(glyphs.IsRectEmpty());
        EXPECT_GT(glyphs.left, rect.CenterPoint().x);
        EXPECT_EQ(test::InkBounds(bits), rect) << "the block is whole around them";
    }
}

TEST_F(ObjectTextTest, TextAtAPointHangsFromItsCellCorner)
{
    CDC dc = Mono(300, 300);
    DrawTextAt(style, dc, "Ab", Font(), 150, 150);
    CRect ink = test::InkBounds(dc.GetMonoBitmap());
    EXPECT_GE(ink.left, 150);
    EXPECT_GE(ink.top, 150);

    // Turned a quarter counter-clockwise, the text reads upward from the point.
    LOGFONT turned = Font();
    turned.lfEscapement = turned.lfOrientation = 900;
    CDC up = Mono(300, 300);
    DrawTextAt(style, up, "Ab", turned, 150, 150);
    ink = test::InkBounds(up.GetMonoBitmap());
    EXPECT_GE(ink.left, 150);
    EXPECT_LE(ink.bottom, 151);
    EXPECT_GT(ink.Height(), ink.Width());
}

} // namespace
} // namespace glyph
