/*
 * Checks the font layer of the device context: face names resolving to families, how LOGFONT
 * height and width requests become text metrics, how extents add up, and how TextOut, ExtTextOut
 * and DrawText put glyphs into monochrome bitmaps. Each test builds a LOGFONT with Font and
 * creates it through Make, which records a failure if creation is refused. It then selects the
 * font into a CDC and either reads metrics or draws and inspects the ink with InkBounds. The last
 * test compares TextWidth against shaping the whole text, over fixed texts and seeded random ones.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"

#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace glyph {
namespace {

using test::InkBounds;

// Builds a normal-weight LOGFONT. Escapement and orientation are set together, so the glyphs turn
// with the line. A negative height asks for the character height and a positive one for the cell,
// as HeightSignChoosesCharacterOrCellHeight checks.
LOGFONT Font(const char* face, int height, int escapement = 0)
{
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    return lf;
}

// Records a non-fatal failure if creation is refused but still returns the font object, so the
// calling test runs on.
CFont Make(const LOGFONT& lf)
{
    CFont font;
    EXPECT_TRUE(font.CreateFontIndirect(lf));
    return font;
}

TEST(Font, FacesResolveThroughTheProgramAliases)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"宋体", "Noto Serif CJK SC"},
        {"SimSun", "Noto Serif CJK SC"},
        {"黑体", "Noto Sans CJK SC"},
        {"SimHei", "Noto Sans CJK SC"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"OCR-B 10 Pitch BT", "OCR B"},
        {"OCR-B-10 BT", "OCR B"},
    };
    // The face is streamed on failure, so a wrong alias names the request that produced it.
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFontFamily(c.face), c.family) << c.face;
}

TEST(Font, HeightSignChoosesCharacterOrCellHeight)
{
    // A Latin face, a CJK face and the OCR face, each reached through the aliases above.
    for (const char* face : {"Arial", "宋体", "OCR-B 10 Pitch BT"}) {
        CDC dc;
        TEXTMETRIC tm;
        dc.SelectObject(Make(Font(face, -40)));
        dc.GetTextMetrics(tm);
        // With -40, the cell minus its internal leading must be exactly 40, and the cell must be
        // exactly ascent plus descent.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 40) << face << ": negative asks for the character height";
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        dc.SelectObject(Make(Font(face, 40)));
        dc.GetTextMetrics(tm);
        // With +40 the cell itself is 40, so the leading has to come out of it; that is why it
        // must still be positive.
        EXPECT_EQ(tm.tmHeight, 40) << face << ": positive asks for the cell";
        EXPECT_GT(tm.tmInternalLeading, 0);
    }
}

TEST(Font, ExtentsGrowWithSizeAndAddUpPerCharacter)
{
    CDC dc;
    // The first pass compares against a default-constructed CSize.
    CSize previous;
    // Heights grow on each pass, so each W must be strictly wider and taller than the one before.
    for (const int height : {-10, -20, -40, -80}) {
        dc.SelectObject(Make(Font("Arial", height)));
        const CSize w = dc.GetTextExtent("W");
        const CSize ww = dc.GetTextExtent("WW");
        EXPECT_GT(w.cx, previous.cx);
        EXPECT_GT(w.cy, previous.cy);
        // Two Ws may differ from twice one W by a pixel of rounding.
        EXPECT_NEAR(ww.cx, 2 * w.cx, 1) << height;
        EXPECT_EQ(dc.GetTextExtent("AV").cx, dc.GetCharWidth('A') + dc.GetCharWidth('V')) << "no kerning";
        previous = w;
    }
    dc.SelectObject(Make(Font("Arial", -20)));
    const CSize han = dc.GetTextExtent("中文");
    // At -20 an em is 20 pixels, so two Han characters come to about 40.
    EXPECT_NEAR(han.cx, 40, 2) << "Han characters fall back to a CJK face, one em each";
    EXPECT_GT(dc.GetTextExtent("\xff\xfe").cx, 0) << "bad UTF-8 becomes replacement characters";
}

TEST(Font, WidthRequestScalesGlyphsHorizontally)
{
    CDC dc;
    LOGFONT lf = Font("Arial", -40);
    dc.SelectObject(Make(lf));
    TEXTMETRIC natural;
    dc.GetTextMetrics(natural);
    const int naturalWidth = dc.GetTextExtent("Label 123").cx;

    // Half the natural average width, negated. The font layer takes its magnitude, so the average
    // width must halve while the height stays the same.
    lf.lfWidth = -natural.tmAveCharWidth / 2;   // the sign is ignored
    dc.SelectObject(Make(lf));
    TEXTMETRIC narrow;
    dc.GetTextMetrics(narrow);
    EXPECT_EQ(narrow.tmAveCharWidth, natural.tmAveCharWidth / 2);
    EXPECT_EQ(narrow.tmHeight, natural.tmHeight);
    // The whole label shrinks to about half, within 8% of its natural width.
    EXPECT_NEAR(dc.GetTextExtent("Label 123").cx, naturalWidth / 2.0, naturalWidth * 0.08);

    CFont huge;
    // A height this large must be refused by CreateFontIndirect.
    EXPECT_FALSE(huge.CreateFontIndirect(Font("Arial", 100000)));
}

// Text drawn as one line into a bitmap of its extent, turned by its escapement
// about the reference point that keeps it inside (the human-readable line of a symbol).
TEST(Font, RotatedTextStaysInItsTurnedBox)
{
    struct Case {
        int escapement;
        bool upright;   // the line runs up or down the bitmap
    };
    const Case cases[] = {{0, false}, {900, true}, {1800, false}, {2700, true}};
    for (const Case& c : cases) {
        CDC measure;
        measure.SelectObject(Make(Font("Arial", -24, c.escapement)));
        const CSize ext = measure.GetTextExtent("HELLO 12");
        // An upright line swaps the extent: its bitmap is ext.cy wide and ext.cx high.
        const int w = c.upright ? ext.cy : ext.cx, h = c.upright ? ext.cx : ext.cy;
        CDC dc = CDC::CreateMono(w, h);
        dc.SelectObject(measure.GetCurrentFont());
        // One reference point per quarter turn, indexed by escapement / 900. At 900 the line
        // starts at the bottom left (0, ext.cx) and runs upwards; at 1800 it starts at the bottom
        // right.
        const CPoint reference[] = {{0, 0}, {0, ext.cx}, {ext.cx, ext.cy}, {ext.cy, 0}};
        const CPoint at = reference[c.escapement / 900];
        dc.TextOut(at.x, at.y, "HELLO 12");
        const CRect ink = InkBounds(dc.GetMonoBitmap());
        ASSERT_FALSE(ink.IsRectEmpty()) << c.escapement;
        if (c.upright) {
            // Upright text must be over three times taller than wide and cover more than 80% of
            // the bitmap's height, so none of it fell outside.
            EXPECT_GT(ink.Height(), 3 * ink.Width()) << c.escapement;
            EXPECT_GT(ink.Height(), h * 8 / 10) << "the whole line is inside";
        } else {
            EXPECT_GT(ink.Width(), 3 * ink.Height()) << c.escapement;
            EXPECT_GT(ink.Width(), w * 8 / 10) << "the whole line is inside";
        }
    }
}

TEST(Font, OpaqueTextFillsItsCellWithTheBackground)
{
    // The default background mode is opaque, so the cell behind the glyphs takes the background
    // colour; black on white is inverted here.
    CDC dc = CDC::CreateMono(80, 40);
    dc.SelectObject(Make(Font("Arial", -20)));
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kWhite);
    dc.TextOut(2, 3, "Ab");
    const CSize ext = dc.GetTextExtent("Ab");
    const CMonoBitmap bmp = dc.GetMonoBitmap();
    // The ink bounds must be exactly the cell: the origin (2, 3) plus the extent.
    EXPECT_EQ(InkBounds(bmp), CRect(2, 3, 2 + ext.cx, 3 + ext.cy));
    int letters = 0;
    // Counts the white pixels inside the black cell, which are the letters.
    for (int y = 3; y < 3 + ext.cy; ++y)
        for (int x = 2; x < 2 + ext.cx; ++x)
            letters += !bmp.IsBlack(x, y);
    EXPECT_GT(letters, 20) << "white letters cut into the black cell";

    dc.SetBkMode(TRANSPARENT);
    CDC plain = CDC::CreateMono(80, 40);
    plain.SelectObject(dc.GetCurrentFont());
    plain.SetBkMode(TRANSPARENT);
    plain.TextOut(2, 3, "Ab");
    const CRect ink = InkBounds(plain.GetMonoBitmap());
    // Transparent text leaves only glyph pixels, so the ink starts inside the cell and is shorter
    // than the full cell.
    EXPECT_TRUE(CRect(2, 3, 2 + ext.cx, 3 + ext.cy).PtInRect(ink.TopLeft())) << "transparent draws only glyphs";
    EXPECT_LT(ink.Height(), ext.cy);
}

TEST(Font, ExtTextOutPlacesCharactersByTheGivenAdvances)
{
    CDC dc = CDC::CreateMono(100, 30);
    dc.SelectObject(Make(Font("Arial", -20)));
    dc.SetBkMode(TRANSPARENT);
    const int dx[] = {40, 25};
    dc.ExtTextOut(5, 0, "III", dx);
    const CMonoBitmap bmp = dc.GetMonoBitmap();
    std::vector<int> starts;
    // Scans columns from left to right and records each inked column whose left neighbour has no
    // ink, which is the left edge of each I.
    for (int x = 0; x < bmp.Width(); ++x) {
        bool ink = false;
        for (int y = 0; y < bmp.Height(); ++y)
            ink = ink || bmp.IsBlack(x, y);
        // The neighbour is only checked once a start exists, so the first inked column always
        // counts as a start.
        const bool before = x > 0 && !starts.empty() && [&] {
            for (int y = 0; y < bmp.Height(); ++y)
                if (bmp.IsBlack(x - 1, y))
                    return true;
            return false;
        }();
        if (ink && !before)
            starts.push_back(x);
    }
    ASSERT_EQ(starts.size(), 3u);
    // The starts must differ by exactly the given advances, 40 and then 25.
    EXPECT_EQ(starts[1] - starts[0], 40);
    EXPECT_EQ(starts[2] - starts[1], 25);
}

TEST(Font, UnderlineAddsABarUnderTheGlyphs)
{
    LOGFONT lf = Font("Arial", -30);
    CDC plain = CDC::CreateMono(60, 40);
    plain.SelectObject(Make(lf));
    plain.SetBkMode(TRANSPARENT);
    plain.TextOut(0, 0, "ace");
    // Only the underline flag differs between the two fonts.
    lf.lfUnderline = 1;
    CDC underlined = CDC::CreateMono(60, 40);
    underlined.SelectObject(Make(lf));
    underlined.SetBkMode(TRANSPARENT);
    underlined.TextOut(0, 0, "ace");
    const CRect a = InkBounds(plain.GetMonoBitmap()), b = InkBounds(underlined.GetMonoBitmap());
    // The bar must reach lower than any glyph and span the text's full advance, from 0 to the
    // extent's width.
    EXPECT_GT(b.bottom, a.bottom);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, plain.GetTextExtent("ace").cx);
}

TEST(Font, DrawTextAlignsClipsAndEndsWithAnEllipsis)
{
    const char* text = "A remark that is far too long";
    struct Case {
        unsigned format;
        int inkLeftMin, inkRightMax;   // limits of the ink's columns
        const char* why;
    };
    const Case cases[] = {
        {DT_SINGLELINE | DT_END_ELLIPSIS, 10, 70, "shortened to fit"},
        {DT_SINGLELINE, 10, 70, "clipped to the rectangle"},
        {DT_SINGLELINE | DT_NOCLIP, 10, 200, "runs past the rectangle"},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateMono(200, 30);
        dc.SelectObject(CFont::GetStockFont(DEFAULT_GUI_FONT));
        dc.SetBkMode(TRANSPARENT);
        // DrawText must return a positive value for each format.
        EXPECT_GT(dc.DrawText(text, CRect(10, 5, 70, 25), c.format), 0);
        const CRect ink = InkBounds(dc.GetMonoBitmap());
        EXPECT_GE(ink.left, c.inkLeftMin) << c.why;
        EXPECT_LE(ink.right, c.inkRightMax) << c.why;
        // Without clipping the ink must run past the rectangle's right edge at 70. Otherwise it
        // must still pass 60, which shows the text was not dropped as a whole.
        if (c.format & DT_NOCLIP)
            EXPECT_GT(ink.right, 70) << c.why;
        else
            EXPECT_GT(ink.right, 60) << c.why << ": the text reaches the end";
    }

    {
        // A text of 100,000 characters (a pasted remark) ends as soon as a short one:
        // its head is found in a few dozen measurements, not one per character.
        CDC dc = CDC::CreateMono(200, 30);
        dc.SelectObject(CFont::GetStockFont(DEFAULT_GUI_FONT));
        dc.SetBkMode(TRANSPARENT);
        // The same 60-pixel-wide box as above, with a single line of 100,000 Ws.
        EXPECT_GT(dc.DrawText(std::string(100000, 'W'), CRect(10, 5, 70, 25), DT_SINGLELINE | DT_END_ELLIPSIS), 0);
        const CRect ink = InkBounds(dc.GetMonoBitmap());
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 70);
        EXPECT_GT(ink.right, 60) << "as many letters as fit, then the ellipsis";
    }

    CDC dc = CDC::CreateMono(100, 30);
    dc.SelectObject(CFont::GetStockFont(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    // The ink can be no wider than the text's extent.
    const int cx = dc.GetTextExtent("HH").cx;
    dc.DrawText("HH", CRect(0, 0, 100, 30), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const CRect ink = InkBounds(dc.GetMonoBitmap());
    // Centred ink has left + right close to the width 100, that is, equal margins on both sides.
    // The vertical check allows more slack.
    EXPECT_NEAR(ink.left + ink.right, 100, 4) << "centred across";
    EXPECT_NEAR(ink.top + ink.bottom, 30, 6) << "centred down";
    EXPECT_LE(ink.Width(), cx);
}

// A text of digits, spaces and punctuation is measured from its characters' widths
// alone where that is exact; every text must measure as shaping it whole does, in
// the faces the program uses, at scaled widths too, with or without letters.
TEST(Font, TextWidthIsTheWidthOfTheWholeTextShaped)
{
    // Covers the empty string, leading and trailing zeros, separators, punctuation, ligature and
    // kerning pairs, a non-ASCII symbol, a combining mark and Han characters.
    std::vector<std::string> texts{"",
                                   "0",
                                   "000001",
                                   "010000",
                                   "12,345.67",
                                   " 1 2  ",
                                   "(+49) 30-123/45",
                                   "1/2 % 3/4",
                                   "~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./",
                                   "AB-000123",
                                   "fi ffl AVATAR Te",
                                   "\xE2\x82\xAC 12",        // a euro sign: shaped whole
                                   "1\xCC\x81",              // a digit with a combining acute
                                   "\xE5\x8D\x95\xE4\xBB\xB7 9.90"}; // Han characters
    // A fixed seed keeps the 60 random texts the same on every run.
    std::mt19937 random(21);
    for (int i = 0; i < 60; ++i) {
        std::string text;
        // Odd iterations allow letters. Even ones draw again whenever they get a letter, leaving
        // only digits, spaces and punctuation from printable ASCII.
        const bool letters = i % 2 == 1;
        for (int n = std::uniform_int_distribution(1, 14)(random); n > 0; --n) {
            char c = 0;
            do
                c = static_cast<char>(std::uniform_int_distribution(0x20, 0x7E)(random));
            while (!letters && std::isalpha(static_cast<unsigned char>(c)));
            text += c;
        }
        texts.push_back(text);
    }
    // Faces whose lookups reach none of these characters, and CJK faces with
    // localised forms of them (shaped whole).
    const char* faces[] = {"Arial", "Times New Roman", "Courier New", "Nimbus Sans", "DejaVu Sans", "OCR B", "黑体", "宋体"};
    for (const char* face : faces) {
        // Heights of both signs, plus one case with a width request, so scaled glyphs are compared
        // too.
        for (const auto& [height, width] : {std::pair{-13, 0}, std::pair{-40, 0}, std::pair{57, 0}, std::pair{-31, 9}}) {
            LOGFONT lf = Font(face, height);
            lf.lfWidth = width;
            // TextWidth takes the realized font as it is, while ShapedText takes what it points
            // to.
            const auto font = RealizeFont(lf);
            for (const std::string& text : texts)
                EXPECT_EQ(TextWidth(font, text), ShapedText(*font, text).Width())
                    << face << " " << height << "/" << width << " \"" << text << "\"";
        }
    }
}

} // namespace
} // namespace glyph
