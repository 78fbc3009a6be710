// The device context's drawing modes and the shapes built on them, judged on the
// pixels of monochrome and colour memory contexts: the polygon fill rule, arcs,
// pies and chords, text alignment, clipping with saved states, hatched brushes and
// the mixing of the pen with the picture.
#include "platform/gdi/DeviceContext.h"

#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace glyph {
namespace {

using test::BitmapToText;

bool Ink(const CDC& dc, int x, int y) { return dc.GetPixel(x, y) == kBlack; }

// A five-pointed star drawn in one stroke round a centre: its middle pentagon is
// wound round twice, its points once.
std::vector<CPoint> Star(CPoint centre, double radius)
{
    std::vector<CPoint> points;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90 + 144 * k) * std::numbers::pi / 180;
        points.push_back({centre.x + static_cast<int>(std::lround(radius * std::cos(a))),
                          centre.y + static_cast<int>(std::lround(radius * std::sin(a)))});
    }
    return points;
}

TEST(GdiFillMode, TheRuleDecidesWhatIsInside)
{
    CDC dc = CDC::CreateMono(8, 8);
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.SetPolyFillMode(WINDING), ALTERNATE);
    EXPECT_EQ(dc.SetPolyFillMode(7), 0);
    EXPECT_EQ(dc.GetPolyFillMode(), WINDING);

    const std::vector<CPoint> star = Star({20, 20}, 18);
    // An outer square and an inner one, the inner one once in the same turn and once
    // in the opposite one.
    const std::vector<CPoint> sameTurn = {{4, 4}, {36, 4}, {36, 36}, {4, 36}, {14, 14}, {26, 14}, {26, 26}, {14, 26}};
    const std::vector<CPoint> otherTurn = {{4, 4}, {36, 4}, {36, 36}, {4, 36}, {14, 14}, {14, 26}, {26, 26}, {26, 14}};
    const int twoSquares[] = {4, 4};
    struct Case {
        const char* name;
        int mode;
        const std::vector<CPoint>* points;
        bool middleFilled;
    };
    const Case cases[] = {
        {"star, alternate: the middle is left open", ALTERNATE, &star, false},
        {"star, winding: the middle is filled", WINDING, &star, true},
        {"squares turning alike, alternate: a hole", ALTERNATE, &sameTurn, false},
        {"squares turning alike, winding: no hole", WINDING, &sameTurn, true},
        {"squares turning apart, winding: a hole", WINDING, &otherTurn, false},
    };
    for (const Case& c : cases) {
        CDC mono = CDC::CreateMono(41, 41);
        mono.SelectObject(CPen::Null());
        mono.SelectObject(CBrush::Solid(kBlack));
        mono.SetPolyFillMode(c.mode);
        if (c.points == &star)
            EXPECT_TRUE(mono.Polygon(star));
        else
            EXPECT_TRUE(mono.PolyPolygon(*c.points, twoSquares));
        const CMonoBitmap bmp = mono.GetMonoBitmap();
        EXPECT_EQ(Ink(mono, 20, 20), c.middleFilled) << c.name << "\n" << BitmapToText(bmp);
        // Once wound round: filled by either rule (a star's top point, the ring).
        const CPoint once = c.points == &star ? CPoint{20, 8} : CPoint{8, 20};
        EXPECT_TRUE(Ink(mono, once.x, once.y)) << c.name << "\n" << BitmapToText(bmp);
        EXPECT_FALSE(Ink(mono, 1, 1) || Ink(mono, 39, 39)) << c.name;
    }
}

TEST(GdiFillMode, EachPolygonIsOutlinedAndBadCountsDrawNothing)
{
    CDC dc = CDC::CreateMono(20, 20);
    dc.SelectObject(CBrush::Hollow());
    const CPoint points[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {11, 11}, {18, 11}, {18, 18}};
    const int tooMany[] = {4, 4};
    const int tooFew[] = {4, 1, 2};
    EXPECT_FALSE(dc.PolyPolygon(points, tooMany));
    EXPECT_FALSE(dc.PolyPolygon(points, tooFew));
    EXPECT_EQ(test::InkBounds(dc.GetMonoBitmap()), CRect()) << "a refused call draws nothing";

    const int counts[] = {4, 3};
    EXPECT_TRUE(dc.PolyPolygon(points, counts));
    // The square's frame and the triangle's edges, the closing edge included.
    for (const CPoint p : {CPoint{1, 1}, CPoint{8, 8}, CPoint{1, 5}, CPoint{14, 11}, CPoint{18, 15}, CPoint{14, 14}})
        EXPECT_TRUE(Ink(dc, p.x, p.y)) << p.x << "," << p.y << "\n" << BitmapToText(dc.GetMonoBitmap());
    EXPECT_FALSE(Ink(dc, 4, 4) || Ink(dc, 9, 15));
}

// Pies and chords on a circle of radius 20 about (20, 20): the rays through the
// right (40, 20) and the top (20, 0) points, taken in either order.
TEST(GdiArcs, PiesAndChordsRunCounterClockwiseFromStartToEnd)
{
    const CPoint right{40, 20}, top{20, 0};
    const CPoint topRight{30, 9}, topLeft{9, 9}, bottomLeft{9, 30}, bottomRight{30, 30};
    const CPoint nearCorner{34, 6}, nearChord{25, 14};
    enum Kind { kPie, kChord };
    struct Case {
        const char* name;
        Kind kind;
        CPoint start, end;
        std::vector<CPoint> inside, outside;
    };
    const Case cases[] = {
        {"right to top: the top right quarter", kPie, right, top, {topRight, nearChord}, {topLeft, bottomLeft, bottomRight}},
        {"top to right: the other three quarters", kPie, top, right, {topLeft, bottomLeft, bottomRight},
         {topRight, nearCorner}},
        {"start equal to end: the whole disc", kPie, right, right, {topRight, topLeft, bottomLeft, bottomRight}, {}},
        {"a point on the ray far outside counts as the ray", kPie, {80, 20}, {20, -50}, {topRight}, {topLeft}},
        {"chord: only the part beyond the line between the ends", kChord, right, top, {nearCorner},
         {nearChord, topLeft, bottomRight}},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateMono(41, 41);
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush::Solid(kBlack));
        EXPECT_TRUE(c.kind == kPie ? dc.Pie(CRect(0, 0, 40, 40), c.start, c.end)
                                   : dc.Chord(CRect(0, 0, 40, 40), c.start, c.end));
        const std::string picture = BitmapToText(dc.GetMonoBitmap());
        for (const CPoint p : c.inside)
            EXPECT_TRUE(Ink(dc, p.x, p.y)) << c.name << " at " << p.x << "," << p.y << "\n" << picture;
        for (const CPoint p : c.outside)
            EXPECT_FALSE(Ink(dc, p.x, p.y)) << c.name << " at " << p.x << "," << p.y << "\n" << picture;
        EXPECT_FALSE(Ink(dc, 1, 1) || Ink(dc, 39, 39)) << c.name << ": the corners lie outside the circle";
    }
}

TEST(GdiArcs, OutlinesFollowTheCurveAndTheClosingLines)
{
    const CRect box(0, 0, 40, 40);
    // An arc over the top half: ink on the curve's top, nothing below the middle.
    CDC arc = CDC::CreateMono(41, 41);
    EXPECT_TRUE(arc.Arc(box, {40, 20}, {0, 20}));
    EXPECT_EQ(test::InkBounds(arc.GetMonoBitmap()).top, 0);
    EXPECT_LE(test::InkBounds(arc.GetMonoBitmap()).bottom, 21) << BitmapToText(arc.GetMonoBitmap());
    EXPECT_TRUE(Ink(arc, 20, 0));
    EXPECT_FALSE(Ink(arc, 20, 10)) << "an arc is not filled";

    // A hollow pie of the top right quarter: the curve and both radii, the inside open.
    CDC pie = CDC::CreateMono(41, 41);
    pie.SelectObject(CBrush::Hollow());
    EXPECT_TRUE(pie.Pie(box, {40, 20}, {20, 0}));
    const CRect bounds = test::InkBounds(pie.GetMonoBitmap());
    EXPECT_TRUE(bounds.left >= 19 && bounds.left <= 20 && bounds.top == 0 && bounds.right == 40 && bounds.bottom <= 21)
        << BitmapToText(pie.GetMonoBitmap());
    EXPECT_TRUE(Ink(pie, 30, 19) || Ink(pie, 30, 20)) << "the horizontal radius";
    EXPECT_TRUE(Ink(pie, 19, 10) || Ink(pie, 20, 10)) << "the vertical radius";
    EXPECT_FALSE(Ink(pie, 28, 12)) << "inside stays open";

    // A chord outline closes with the line between its ends.
    CDC chord = CDC::CreateMono(41, 41);
    chord.SelectObject(CBrush::Hollow());
    EXPECT_TRUE(chord.Chord(box, {40, 20}, {20, 0}));
    EXPECT_TRUE(Ink(chord, 30, 9) || Ink(chord, 30, 10) || Ink(chord, 29, 10)) << BitmapToText(chord.GetMonoBitmap());
    EXPECT_FALSE(Ink(chord, 19, 10) || Ink(chord, 30, 19)) << "no radii";
}

CFont Arial(int height, int escapement = 0)
{
    LOGFONT lf;
    lf.lfFaceName = "Arial";
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    CFont font;
    font.CreateFontIndirect(lf);
    return font;
}

CDC TextCanvas(int escapement = 0)
{
    CDC dc = CDC::CreateMono(200, 160);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(Arial(-30, escapement));
    return dc;
}

// Each alignment draws the same pixels as the default one (top left) moved by the
// text's width or height, and puts the ink on the right side of the reference point.
TEST(GdiTextAlign, TheReferencePointLiesWhereTheFlagsSay)
{
    const CPoint ref{100, 80};
    CDC measure = TextCanvas();
    EXPECT_EQ(measure.GetTextAlign(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const CSize ext = measure.GetTextExtent("HH");
    TEXTMETRIC tm;
    measure.GetTextMetrics(tm);
    struct Case {
        unsigned align;
        CSize shift;   // where the default alignment would have to start instead
        std::function<bool(const CRect&)> inkSide;
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, {0, 0}, [&](const CRect& ink) { return ink.left >= ref.x && ink.top >= ref.y; }},
        {TA_RIGHT | TA_TOP, {-ext.cx, 0}, [&](const CRect& ink) { return ink.right <= ref.x && ink.right >= ref.x - 5; }},
        {TA_CENTER | TA_TOP, {-ext.cx / 2, 0},
         [&](const CRect& ink) { return std::abs(ink.CenterPoint().x - ref.x) <= 2; }},
        {TA_LEFT | TA_BOTTOM, {0, -tm.tmHeight},
         [&](const CRect& ink) { return ink.bottom <= ref.y && ink.bottom >= ref.y - tm.tmDescent - 1; }},
        // "H" stands on the baseline.
        {TA_LEFT | TA_BASELINE, {0, -tm.tmAscent}, [&](const CRect& ink) { return ink.bottom == ref.y; }},
        {TA_RIGHT | TA_BASELINE, {-ext.cx, -tm.tmAscent},
         [&](const CRect& ink) { return ink.bottom == ref.y && ink.right <= ref.x; }},
    };
    for (const Case& c : cases) {
        CDC aligned = TextCanvas();
        EXPECT_EQ(aligned.SetTextAlign(c.align), TA_LEFT | TA_TOP);
        EXPECT_TRUE(aligned.TextOut(ref.x, ref.y, "HH"));
        CDC plain = TextCanvas();
        plain.TextOut(ref.x + c.shift.cx, ref.y + c.shift.cy, "HH");
        const CMonoBitmap bmp = aligned.GetMonoBitmap();
        EXPECT_EQ(BitmapToText(bmp), BitmapToText(plain.GetMonoBitmap())) << "align " << c.align;
        EXPECT_TRUE(c.inkSide(test::InkBounds(bmp))) << "align " << c.align << "\n" << BitmapToText(bmp);
    }

    // Turned text keeps the flags in its own frame: a line running upwards that ends
    // at the reference point lies below it.
    CDC turned = TextCanvas(900);
    turned.SetTextAlign(TA_RIGHT | TA_BASELINE);
    turned.TextOut(ref.x, ref.y, "HH");
    const CRect ink = test::InkBounds(turned.GetMonoBitmap());
    EXPECT_TRUE(ink.top >= ref.y && ink.top <= ref.y + 5 && ink.right == ref.x) << BitmapToText(turned.GetMonoBitmap());
}

TEST(GdiTextAlign, UpdatingTheCurrentPositionWritesOnFromIt)
{
    // Two texts written on from the current position make the pixels of one.
    CDC twice = TextCanvas();
    const CSize ext = twice.GetTextExtent("HH");
    twice.SetTextAlign(TA_UPDATECP | TA_BASELINE);
    twice.MoveTo(20, 80);
    EXPECT_TRUE(twice.TextOut(150, 10, "HH")) << "the point given is ignored";
    EXPECT_EQ(twice.GetCurrentPosition(), CPoint(20 + ext.cx, 80));
    const int dx[] = {30, 30};
    twice.ExtTextOut(0, 0, "HH", dx);
    EXPECT_EQ(twice.GetCurrentPosition(), CPoint(80 + ext.cx, 80));
    CDC once = TextCanvas();
    once.SetTextAlign(TA_BASELINE);
    const std::vector<int> advances = once.GetCharAdvances("HH");
    const int both[] = {advances[0], advances[1], 30, 30};
    once.ExtTextOut(20, 80, "HHHH", both);
    EXPECT_EQ(BitmapToText(twice.GetMonoBitmap()), BitmapToText(once.GetMonoBitmap()));

    struct Case {
        unsigned align;
        CPoint after;
    };
    const Case cases[] = {
        {TA_UPDATECP | TA_RIGHT, {150 - ext.cx, 80}},
        {TA_UPDATECP | TA_CENTER, {150, 80}},
        {TA_NOUPDATECP | TA_LEFT, {150, 80}},
    };
    for (const Case& c : cases) {
        CDC dc = TextCanvas();
        dc.SetTextAlign(c.align);
        dc.MoveTo(150, 80);
        dc.TextOut(10, 10, "HH");
        EXPECT_EQ(dc.GetCurrentPosition(), c.after) << "align " << c.align;
    }
}

} // namespace
} // namespace glyph
