// The device context's drawing modes and the shapes built on them, judged on the
// pixels of monochrome and colour memory contexts: the polygon fill rule, arcs,
// pies and chords, text alignment, clipping with saved states, hatched brushes and
// the mixing of the pen with the picture.
#include "platform/gdi/DeviceContext.h"

#include "support/BitmapText.h"
#include "support/PdfRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace glyph {
namespace {

using test::BitmapToText;

// A pixel counts as ink only when it is exactly black.
bool Ink(const CDC& dc, int x, int y) { return dc.GetPixel(x, y) == kBlack; }

// A five-pointed star drawn in one stroke round a centre: its middle pentagon is
// wound round twice, its points once.
std::vector<CPoint> Star(CPoint centre, double radius)
{
    // Five points 144 degrees apart, starting at the top (-90 degrees), so each edge skips a
    // vertex and the outline crosses itself. For example, k = 1 lands at 54 degrees, at the lower
    // right.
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
    // The default rule is ALTERNATE. A mode outside the known ones is refused with 0 and leaves
    // WINDING in place.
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
    // The first four points form the outer square and the next four the inner one.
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
        // The star is a single polygon, while the squares go through PolyPolygon with two counts.
        if (c.points == &star)
            EXPECT_TRUE(mono.Polygon(star));
        else
            EXPECT_TRUE(mono.PolyPolygon(*c.points, twoSquares));
        const CMonoBitmap bmp = mono.GetMonoBitmap();
        EXPECT_EQ(Ink(mono, 20, 20), c.middleFilled) << c.name << "\n" << BitmapToText(bmp);
        // Once wound round: filled by either rule (a star's top point, the ring).
        const CPoint once = c.points == &star ? CPoint{20, 8} : CPoint{8, 20};
        EXPECT_TRUE(Ink(mono, once.x, once.y)) << c.name << "\n" << BitmapToText(bmp);
        // The corners lie outside every shape.
        EXPECT_FALSE(Ink(mono, 1, 1) || Ink(mono, 39, 39)) << c.name;
    }
}

TEST(GdiFillMode, EachPolygonIsOutlinedAndBadCountsDrawNothing)
{
    CDC dc = CDC::CreateMono(20, 20);
    // A hollow brush leaves only the outlines drawn by the default pen.
    dc.SelectObject(CBrush::Hollow());
    const CPoint points[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {11, 11}, {18, 11}, {18, 18}};
    // Four plus four asks for eight points, but only seven are given.
    const int tooMany[] = {4, 4};
    // The counts add up to the seven points, but a polygon of one point is refused.
    const int tooFew[] = {4, 1, 2};
    EXPECT_FALSE(dc.PolyPolygon(points, tooMany));
    EXPECT_FALSE(dc.PolyPolygon(points, tooFew));
    // A refused call must not draw even the polygons before the bad count.
    EXPECT_EQ(test::InkBounds(dc.GetMonoBitmap()), CRect()) << "a refused call draws nothing";

    const int counts[] = {4, 3};
    EXPECT_TRUE(dc.PolyPolygon(points, counts));
    // The square's frame and the triangle's edges, the closing edge included.
    for (const CPoint p : {CPoint{1, 1}, CPoint{8, 8}, CPoint{1, 5}, CPoint{14, 11}, CPoint{18, 15}, CPoint{14, 14}})
        EXPECT_TRUE(Ink(dc, p.x, p.y)) << p.x << "," << p.y << "\n" << BitmapToText(dc.GetMonoBitmap());
    // (4, 4) inside the square and (9, 15) between the shapes stay white.
    EXPECT_FALSE(Ink(dc, 4, 4) || Ink(dc, 9, 15));
}

// Pies and chords on a circle of radius 20 about (20, 20): the rays through the
// right (40, 20) and the top (20, 0) points, taken in either order.
TEST(GdiArcs, PiesAndChordsRunCounterClockwiseFromStartToEnd)
{
    const CPoint right{40, 20}, top{20, 0};
    const CPoint topRight{30, 9}, topLeft{9, 9}, bottomLeft{9, 30}, bottomRight{30, 30};
    // nearCorner lies between the chord and the arc in the top right quarter. nearChord lies in
    // that quarter but on the centre's side of the chord x - y = 20.
    const CPoint nearCorner{34, 6}, nearChord{25, 14};
    enum Kind { kPie, kChord };
    struct Case {
        const char* name;
        Kind kind;
        CPoint start, end;
        std::vector<CPoint> inside, outside;
    };
    // A start equal to the end gives the whole disc. A point far out on a ray, such as (80, 20),
    // selects the same ray as (40, 20).
    const Case cases[] = {
        {"right to top: the top right quarter", kPie, right, top, {topRight, nearChord},
         {topLeft, bottomLeft, bottomRight}},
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
        // Both shapes are filled by the black brush with no pen, so only the fill is judged.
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
    // Counterclockwise from (40, 20) to (0, 20) runs over the top, so the ink stays at or above
    // the middle row, plus one pixel.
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
    // From the centre column (19 or 20, allowing for rounding) to the right edge, and from the top
    // to the middle row.
    EXPECT_TRUE(bounds.left >= 19 && bounds.left <= 20 && bounds.top == 0 && bounds.right == 40 && bounds.bottom <= 21)
        << BitmapToText(pie.GetMonoBitmap());
    // Each radius may fall on either of two neighbouring pixels, so both are accepted.
    EXPECT_TRUE(Ink(pie, 30, 19) || Ink(pie, 30, 20)) << "the horizontal radius";
    EXPECT_TRUE(Ink(pie, 19, 10) || Ink(pie, 20, 10)) << "the vertical radius";
    EXPECT_FALSE(Ink(pie, 28, 12)) << "inside stays open";

    // A chord outline closes with the line between its ends.
    CDC chord = CDC::CreateMono(41, 41);
    chord.SelectObject(CBrush::Hollow());
    EXPECT_TRUE(chord.Chord(box, {40, 20}, {20, 0}));
    // (30, 10) lies on the chord line x - y = 20, and the other two points lie beside it.
    EXPECT_TRUE(Ink(chord, 30, 9) || Ink(chord, 30, 10) || Ink(chord, 29, 10)) << BitmapToText(chord.GetMonoBitmap());
    // (19, 10) on the vertical radius and (30, 19) on the horizontal one must stay empty, because
    // a chord has no radii.
    EXPECT_FALSE(Ink(chord, 19, 10) || Ink(chord, 30, 19)) << "no radii";
}

// Sets only the face, the height and the escapement; orientation stays untouched here.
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

// A 200 x 160 monochrome canvas with transparent Arial text of character height 30, optionally
// turned.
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
    // TA_LEFT, TA_TOP and TA_NOUPDATECP are all zero in GDI, so this default is the value 0.
    EXPECT_EQ(measure.GetTextAlign(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const CSize ext = measure.GetTextExtent("HH");
    TEXTMETRIC tm;
    measure.GetTextMetrics(tm);
    struct Case {
        unsigned align;
        CSize shift;   // where the default alignment would have to start instead
        std::function<bool(const CRect&)> inkSide;
    };
    // Right alignment starts the text ext.cx earlier and centre alignment half as much. Bottom
    // alignment starts it higher by the cell height, and baseline alignment by the ascent.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, {0, 0}, [&](const CRect& ink) { return ink.left >= ref.x && ink.top >= ref.y; }},
        {TA_RIGHT | TA_TOP, {-ext.cx, 0},
         [&](const CRect& ink) { return ink.right <= ref.x && ink.right >= ref.x - 5; }},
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
        // SetTextAlign returns the previous flags, here the default.
        EXPECT_EQ(aligned.SetTextAlign(c.align), TA_LEFT | TA_TOP);
        EXPECT_TRUE(aligned.TextOut(ref.x, ref.y, "HH"));
        CDC plain = TextCanvas();
        plain.TextOut(ref.x + c.shift.cx, ref.y + c.shift.cy, "HH");
        const CMonoBitmap bmp = aligned.GetMonoBitmap();
        // The aligned drawing must match the shifted plain drawing pixel for pixel.
        EXPECT_EQ(BitmapToText(bmp), BitmapToText(plain.GetMonoBitmap())) << "align " << c.align;
        EXPECT_TRUE(c.inkSide(test::InkBounds(bmp))) << "align " << c.align << "\n" << BitmapToText(bmp);
    }

    // Turned text keeps the flags in its own frame: a line running upwards that ends
    // at the reference point lies below it.
    CDC turned = TextCanvas(900);
    // The line turned 90 degrees runs upwards and ends at the reference point, so its ink lies
    // below it. The now vertical baseline keeps the glyphs to its left, which gives ink.right ==
    // ref.x.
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
    // With TA_UPDATECP, TextOut starts from the current position and ignores the point given. It
    // then moves the position on by the text's width.
    twice.SetTextAlign(TA_UPDATECP | TA_BASELINE);
    twice.MoveTo(20, 80);
    EXPECT_TRUE(twice.TextOut(150, 10, "HH")) << "the point given is ignored";
    EXPECT_EQ(twice.GetCurrentPosition(), CPoint(20 + ext.cx, 80));
    const int dx[] = {30, 30};
    // Starts at 20 + ext.cx and moves on by the two advances of 30, ending at 80 + ext.cx.
    twice.ExtTextOut(0, 0, "HH", dx);
    EXPECT_EQ(twice.GetCurrentPosition(), CPoint(80 + ext.cx, 80));
    CDC once = TextCanvas();
    once.SetTextAlign(TA_BASELINE);
    const std::vector<int> advances = once.GetCharAdvances("HH");
    // The natural advances for the first HH, then 30 and 30 for the second, so both pictures hold
    // the same glyphs at the same places.
    const int both[] = {advances[0], advances[1], 30, 30};
    once.ExtTextOut(20, 80, "HHHH", both);
    EXPECT_EQ(BitmapToText(twice.GetMonoBitmap()), BitmapToText(once.GetMonoBitmap()));

    struct Case {
        unsigned align;
        CPoint after;
    };
    // Right alignment moves the position back by the width, because the text ends at it. Centre
    // alignment leaves the position where it was, and without TA_UPDATECP it is not touched.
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

// The clip used below: the box (4, 4)-(16, 16) without its middle (8, 8)-(12, 12).
bool InClip(int x, int y) { return x >= 4 && x < 16 && y >= 4 && y < 16 && !(x >= 8 && x < 12 && y >= 8 && y < 12); }

// Where a drawing that covers everything left ink, as a picture of '1's.
std::string Expected(int width, int height, const std::function<bool(int, int)>& ink)
{
    std::string text;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            text += ink(x, y) ? '1' : '0';
        text += '\n';
    }
    return text;
}

// The pixels that are not white, as a picture of '1's.
std::string Painted(const CDC& dc)
{
    // Any pixel that is not white counts, so colour contexts are judged the same way as monochrome
    // ones.
    return Expected(dc.Width(), dc.Height(), [&](int x, int y) { return dc.GetPixel(x, y) != kWhite; });
}

TEST(GdiClip, EveryDrawingStaysInsideTheClip)
{
    // A single row of twenty '1' pixels, stretched below to cover the whole 20 x 20 canvas.
    const CMonoBitmap black = test::BitmapFromText(std::string(20, '1') + "\n");
    const std::uint32_t blackPixel = 0xFF000000u;
    // A 1 x 1 image with a row stride of 4 bytes, stretched over the whole canvas.
    const CImagePixels image{reinterpret_cast<const std::uint8_t*>(&blackPixel), 1, 1, 4};
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
    };
    const Case cases[] = {
        {"FillSolidRect", [](CDC& dc) { dc.FillSolidRect(CRect(0, 0, 20, 20), kBlack); }},
        {"Rectangle", [](CDC& dc) { dc.Rectangle(CRect(0, 0, 20, 20)); }},
        {"Polygon", [](CDC& dc) { const CPoint p[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}}; dc.Polygon(p); }},
        {"Ellipse", [](CDC& dc) { dc.Ellipse(CRect(-10, -10, 30, 30)); }},
        {"Pie", [](CDC& dc) { dc.Pie(CRect(-10, -10, 30, 30), {0, 0}, {0, 0}); }},
        {"LineTo, 20 wide",
         [](CDC& dc) {
             // A pen 20 wide centred on y = 10 covers rows 0 to 19.
             dc.SelectObject(CPen{PS_SOLID, 20, kBlack});
             dc.MoveTo(0, 10);
             dc.LineTo(20, 10);
         }},
        {"TextOut, opaque",
         [](CDC& dc) {
             dc.SetBkColor(kBlack);
             dc.SelectObject(Arial(-40));
             // The opaque cell of large text started at (-5, -5) covers the whole canvas.
             dc.TextOut(-5, -5, "WW");
         }},
        {"PatBlt", [](CDC& dc) { dc.PatBlt(0, 0, 20, 20, BLACKNESS); }},
        {"BitBlt of a bitmap", [&](CDC& dc) { dc.StretchBlt(0, 0, 20, 20, black, 0, 0, 20, 1, SRCCOPY); }},
        {"StretchDIBits", [&](CDC& dc) { dc.StretchDIBits(0, 0, 20, 20, 0, 0, 1, 1, image, SRCCOPY); }},
    };
    const std::string expected = Expected(20, 20, InClip);
    for (const Case& c : cases) {
        for (const bool mono : {true, false}) {
            // Each drawing runs on both a monochrome and a colour context.
            CDC dc = mono ? CDC::CreateMono(20, 20) : CDC::CreateColor(20, 20);
            dc.SelectObject(CBrush::Solid(kBlack));
            // The box is a single rectangle, SIMPLEREGION, and cutting out its middle makes it
            // COMPLEXREGION.
            EXPECT_EQ(dc.IntersectClipRect(CRect(4, 4, 16, 16)), SIMPLEREGION);
            // (12, 12)-(8, 8) must act as (8, 8)-(12, 12), the hole InClip leaves out.
            EXPECT_EQ(dc.ExcludeClipRect(CRect(12, 12, 8, 8)), COMPLEXREGION) << "corners given in reverse";
            c.draw(dc);
            // Every drawing covers the whole canvas, so the painted pixels must be exactly the
            // clip.
            EXPECT_EQ(Painted(dc), expected) << c.name << (mono ? " on mono" : " on colour");
        }
    }
}

TEST(GdiClip, TheRegionKindAndItsPlaceFollowTheCalls)
{
    struct Case {
        const char* name;
        std::function<int(CDC&)> clip;
        int kind;
        std::function<bool(int, int)> ink;
    };
    const Case cases[] = {
        {"a box", [](CDC& dc) { return dc.IntersectClipRect(CRect(2, 3, 10, 12)); }, SIMPLEREGION,
         [](int x, int y) { return x >= 2 && x < 10 && y >= 3 && y < 12; }},
        {"boxes apart leave nothing",
         [](CDC& dc) { dc.IntersectClipRect(CRect(0, 0, 5, 5)); return dc.IntersectClipRect(CRect(6, 6, 9, 9)); },
         NULLREGION, [](int, int) { return false; }},
        {"the left half taken from the context leaves a rectangle",
         [](CDC& dc) { return dc.ExcludeClipRect(CRect(-5, -5, 10, 25)); }, SIMPLEREGION,
         [](int x, int) { return x >= 10; }},
        {"a box cut across leaves two; the second cut leaves one",
         [](CDC& dc) {
             // A cut through the middle splits the box in two; removing the right piece leaves
             // only x < 8.
             dc.IntersectClipRect(CRect(0, 0, 20, 10));
             EXPECT_EQ(dc.ExcludeClipRect(CRect(8, 0, 12, 10)), COMPLEXREGION);
             return dc.ExcludeClipRect(CRect(12, 0, 20, 10));
         },
         SIMPLEREGION, [](int x, int y) { return x < 8 && y < 10; }},
        {"the clip stays where it was when the origin moves",
         [](CDC& dc) {
             // With the window origin at -5, logical x 0..5 is device x 5..10. The clip stays in
             // device pixels when the origin is reset.
             dc.SetWindowOrg({-5, 0});
             const int kind = dc.IntersectClipRect(CRect(0, 0, 5, 20));
             dc.SetWindowOrg({0, 0});
             return kind;
         },
         SIMPLEREGION, [](int x, int) { return x >= 5 && x < 10; }},
        {"a reset clips nothing",
         [](CDC& dc) { dc.IntersectClipRect(CRect(0, 0, 1, 1)); dc.SelectClipRgn(nullptr); return SIMPLEREGION; },
         SIMPLEREGION, [](int, int) { return true; }},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateMono(20, 20);
        EXPECT_EQ(c.clip(dc), c.kind) << c.name;
        // The fill covers everything, so the ink shows exactly where the clip lets drawing
        // through.
        dc.FillSolidRect(CRect(0, 0, 20, 20), kBlack);
        EXPECT_EQ(BitmapToText(dc.GetMonoBitmap()), Expected(20, 20, c.ink)) << c.name;
    }

    // A region of too many pieces is refused and the one before it kept.
    CDC many = CDC::CreateMono(1010, 1010);
    int kind = COMPLEXREGION;
    int holes = 0;
    // Holes one pixel wide, three pixels apart along the diagonal, add pieces until the region is
    // refused with ERROR. By then the counter has moved one past the refused hole.
    for (; holes < 1000 && kind != ERROR; ++holes)
        kind = many.ExcludeClipRect(CRect(holes * 3, holes * 3, holes * 3 + 1, holes * 3 + 1));
    ASSERT_EQ(kind, ERROR);
    // More than 100 holes must be accepted before the refusal.
    EXPECT_GT(holes, 100);
    many.FillSolidRect(CRect(0, 0, 1010, 1010), kBlack);
    // For example, if hole 150 is refused, holes is 151: the refused hole is at 450 and the kept
    // one at 447.
    const int refused = (holes - 1) * 3, kept = (holes - 2) * 3;
    EXPECT_TRUE(Ink(many, refused, refused)) << "the refused hole is drawn on";
    EXPECT_FALSE(Ink(many, kept, kept)) << "the hole before it stays";
    // The pixel just right of the kept hole is still painted, so each hole is one pixel wide.
    EXPECT_TRUE(Ink(many, kept + 1, kept));
}

TEST(GdiSaveRestore, RestoringTakesBackTheAttributesOfThatLevel)
{
    CDC dc = CDC::CreateMono(20, 20);
    const CPen thick{PS_SOLID, 3, kBlack};
    dc.SelectObject(thick);
    dc.IntersectClipRect(CRect(0, 0, 10, 20));
    // SaveDC returns the new count of saved levels, starting at 1.
    EXPECT_EQ(dc.SaveDC(), 1);

    dc.SelectObject(CPen{PS_DOT, 1, kBlack});
    dc.SelectObject(CBrush::Hollow());
    dc.SelectObject(Arial(-30));
    dc.SetPolyFillMode(WINDING);
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kWhite);
    dc.SetViewportOrg({3, 3});
    dc.MoveTo(7, 7);
    dc.IntersectClipRect(CRect(0, 0, 5, 5));
    EXPECT_EQ(dc.SaveDC(), 2);
    // Level 2 holds the 5 x 5 clip, and level 3 the state after ResetClip.
    dc.ResetClip();
    EXPECT_EQ(dc.SaveDC(), 3);

    // Zero, a level above the three saved, and a relative level deeper than the stack are all
    // refused.
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_FALSE(dc.RestoreDC(4));
    EXPECT_FALSE(dc.RestoreDC(-4));
    // -1 would restore level 3, the top one; -2 goes one further down.
    EXPECT_TRUE(dc.RestoreDC(-2)) << "back to level 2, dropping level 3";
    EXPECT_EQ(dc.GetCurrentPen(), (CPen{PS_DOT, 1, kBlack}));
    // Level 3 is gone once level 2 has been restored.
    EXPECT_FALSE(dc.RestoreDC(3));
    // Level 2's viewport origin (3, 3) applies, so logical (-3, -3)-(17, 17) covers the device.
    // The clip set at that origin lands at device 3..8.
    dc.FillSolidRect(CRect(-3, -3, 17, 17), kBlack);
    EXPECT_EQ(BitmapToText(dc.GetMonoBitmap()),
              Expected(20, 20, [](int x, int y) { return x >= 3 && x < 8 && y >= 3 && y < 8; }))
        << "level 2's clip: the first clip and 5 x 5 logical units from the origin (3, 3)";

    // Level 1 holds the state from before all these changes: the thick pen, the first clip and
    // defaults for everything else.
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetCurrentPen(), thick);
    // No brush or font had been chosen before level 1, so the brush equals a default CBrush and
    // the font is null.
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush());
    EXPECT_TRUE(dc.GetCurrentFont().IsNull());
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetBkColor(), kWhite);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
    // Restoring level 1 used it up, so no saved level remains.
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing is left saved";
    dc.FillSolidRect(CRect(0, 0, 20, 20), kBlack);
    // Only the first clip, x < 10, is left.
    EXPECT_EQ(BitmapToText(dc.GetMonoBitmap()), Expected(20, 20, [](int x, int) { return x < 10; }));
}

// A PDF page keeps the clip and the winding rule for the reader's renderer too.
TEST(GdiClip, APdfPageClipsAndFillsByTheRuleWhenRendered)
{
    // The process id keeps parallel runs from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("glyph-clip-" + std::to_string(::getpid()) + ".pdf")).string();
    {
        CDC dc = CDC::CreatePdf(path, 200, 100, 72, 72);
        ASSERT_TRUE(dc.IsValid());
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush::Solid(kBlack));
        // The clip lives only between SaveDC and RestoreDC, so the star drawn afterwards is not
        // clipped.
        dc.SaveDC();
        dc.IntersectClipRect(CRect(10, 10, 90, 90));
        dc.ExcludeClipRect(CRect(40, 40, 60, 60));
        dc.Rectangle(0, 0, 200, 100);
        dc.RestoreDC(-1);
        dc.SetPolyFillMode(WINDING);
        dc.Polygon(Star({150, 50}, 45));
        // Close has to finish the file before the renderer reads it.
        EXPECT_TRUE(dc.Close());
    }
    // The page is rendered at 72, so the checks below use the drawing's own coordinates.
    const CMonoBitmap page = test::RenderPdfPage(path, 1, 72);
    std::filesystem::remove(path);
    // An empty page means the renderer could not run, not that nothing was drawn.
    ASSERT_FALSE(page.IsEmpty()) << "poppler (pdftoppm) is needed to render the page";
    EXPECT_FALSE(page.IsBlack(5, 5)) << "outside the clip";
    EXPECT_TRUE(page.IsBlack(20, 20));
    EXPECT_FALSE(page.IsBlack(50, 50)) << "the hole";
    EXPECT_FALSE(page.IsBlack(95, 50)) << "outside the clip";
    EXPECT_TRUE(page.IsBlack(150, 50)) << "the star's middle, wound round twice";
}

TEST(GdiHatch, LinesLieEightPixelsApartFromTheBrushOrigin)
{
    struct Case {
        int hatch;
        CPoint org;
        std::function<bool(int, int)> line;
    };
    // Lines fall where the device coordinate minus the brush origin is a multiple of 8. Adding 64
    // keeps x - y non-negative for % on a 24-pixel canvas.
    const Case cases[] = {
        {HS_HORIZONTAL, {0, 0}, [](int, int y) { return y % 8 == 0; }},
        {HS_VERTICAL, {0, 0}, [](int x, int) { return x % 8 == 0; }},
        {HS_VERTICAL, {3, 0}, [](int x, int) { return x % 8 == 3; }},
        {HS_FDIAGONAL, {0, 0}, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
        {HS_BDIAGONAL, {0, 0}, [](int x, int y) { return (x + y) % 8 == 0; }},
        {HS_BDIAGONAL, {0, 2}, [](int x, int y) { return (x + y - 2) % 8 == 0; }},
        {HS_CROSS, {0, 0}, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {HS_DIAGCROSS, {0, 0}, [](int x, int y) { return (x - y + 64) % 8 == 0 || (x + y) % 8 == 0; }},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateMono(24, 24);
        dc.SetBkMode(TRANSPARENT);
        dc.SetBrushOrg(c.org);
        // The fill moves with the viewport but the pattern does not, so the expected lines ignore
        // the (5, 7) shift.
        dc.SetViewportOrg({5, 7});   // the hatch keeps to device pixels
        // Logical (-5, -7)-(19, 17) is device (0, 0)-(24, 24), the whole canvas.
        dc.FillRect(CRect(-5, -7, 19, 17), CBrush::Hatched(c.hatch, kBlack));
        EXPECT_EQ(BitmapToText(dc.GetMonoBitmap()), Expected(24, 24, c.line)) << "hatch " << c.hatch;
    }
}

TEST(GdiHatch, TheGapsTakeTheBackgroundWhenOpaque)
{
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        CDC dc = CDC::CreateColor(16, 16, green);
        dc.SetBkMode(mode);
        dc.SetBkColor(blue);
        dc.SelectObject(CBrush::Hatched(HS_CROSS, red));
        dc.SelectObject(CPen::Null());
        dc.Rectangle(0, 0, 16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The cross puts red on every eighth row and column. The gaps take the blue
                // background only when opaque and otherwise keep the green picture.
                const COLORREF want = x % 8 == 0 || y % 8 == 0 ? red : mode == OPAQUE ? blue : green;
                ASSERT_EQ(dc.GetPixel(x, y), want) << x << "," << y << (mode == OPAQUE ? " opaque" : " transparent");
            }
    }
    // A hatched brush equals one built from its style, colour and hatch, and differs when the
    // hatch differs.
    EXPECT_EQ(CBrush::Hatched(HS_CROSS, red), (CBrush{BS_HATCHED, red, HS_CROSS}));
    EXPECT_NE(CBrush::Hatched(HS_CROSS, red), CBrush::Hatched(HS_VERTICAL, red));
}

// Every pixel's colour, to compare two pictures.
std::vector<COLORREF> Pixels(const CDC& dc)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

TEST(GdiRop2, EachModeMixesThePenWithThePictureBitByBit)
{
    const COLORREF picture = RGB(0x12, 0x34, 0x56), pen = RGB(0xF0, 0x0F, 0x55);
    // Masking to 24 bits drops the top byte, so the complements below compare as colours.
    const auto bits = [](COLORREF c) { return static_cast<std::uint32_t>(c) & 0xFFFFFFu; };
    const std::uint32_t p = bits(pen), d = bits(picture), all = 0xFFFFFFu;
    struct Case {
        int mode;
        std::uint32_t result;   // in COLORREF's byte order: the operations work byte by byte
    };
    // All sixteen binary raster modes, each written as the bitwise formula of pen p and picture d.
    const Case cases[] = {
        {R2_BLACK, 0},           {R2_NOTMERGEPEN, ~(p | d) & all}, {R2_MASKNOTPEN, ~p & d & all},
        {R2_NOTCOPYPEN, ~p & all}, {R2_MASKPENNOT, p & ~d & all}, {R2_NOT, ~d & all},
        {R2_XORPEN, p ^ d},      {R2_NOTMASKPEN, ~(p & d) & all}, {R2_MASKPEN, p & d},
        {R2_NOTXORPEN, ~(p ^ d) & all}, {R2_NOP, d},              {R2_MERGENOTPEN, (~p | d) & all},
        {R2_COPYPEN, p},         {R2_MERGEPENNOT, (p | ~d) & all}, {R2_MERGEPEN, p | d},
        {R2_WHITE, all},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateColor(6, 6, picture);
        EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
        EXPECT_EQ(dc.SetROP2(c.mode), R2_COPYPEN);
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush::Solid(pen));
        dc.Rectangle(1, 1, 5, 5);
        EXPECT_EQ(dc.GetPixel(2, 2), static_cast<COLORREF>(c.result)) << "mode " << c.mode;
        // The pixel at (0, 0) lies outside the rectangle, so it must keep the picture in every
        // mode.
        EXPECT_EQ(dc.GetPixel(0, 0), picture) << "mode " << c.mode << ": outside the shape";
    }
    CDC dc = CDC::CreateColor(1, 1);
    // A mode beyond the sixteen is refused with 0.
    EXPECT_EQ(dc.SetROP2(17), 0);
    // The mode is part of the saved state, so restoring undoes the XOR.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetROP2(R2_XORPEN);
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

TEST(GdiRop2, TextAndFillRectDoNotMix)
{
    CDC dc = CDC::CreateColor(20, 20, kBlack);
    // R2_NOT would invert the black picture, yet FillRect and the text's background take their
    // colours as given.
    dc.SetROP2(R2_NOT);
    dc.FillRect(CRect(0, 0, 10, 10), CBrush::Solid(RGB(9, 9, 9)));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(9, 9, 9));
    dc.SetBkColor(RGB(7, 7, 7));
    dc.TextOut(10, 0, "x");
    EXPECT_EQ(dc.GetPixel(11, 1), RGB(7, 7, 7));
}

// XOR drawn twice leaves the picture as it was, on monochrome and colour contexts,
// with strokes, styled pens over their background, hatches and fills that overlap
// their own outlines.
TEST(GdiRop2, XorTwiceLeavesThePictureAsItWas)
{
    // Every step draws with R2_XORPEN, so running the same sequence again XORs each pixel with the
    // same value and restores it.
    const auto draw = [](CDC& dc) {
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(CPen{PS_SOLID, 3, RGB(200, 40, 90)});
        dc.SelectObject(CBrush::Solid(RGB(12, 200, 77)));
        dc.Ellipse(CRect(4, 4, 40, 30));
        const CPoint star[] = {{30, 2}, {40, 38}, {10, 12}, {46, 12}, {16, 38}};
        dc.SetPolyFillMode(WINDING);
        dc.Polygon(star);
        dc.SelectObject(CPen{PS_DASHDOT, 1, kWhite});
        dc.SetBkColor(RGB(1, 2, 3));
        dc.MoveTo(0, 20);
        dc.LineTo(48, 25);
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush::Hatched(HS_DIAGCROSS, RGB(255, 255, 0)));
        dc.Pie(CRect(10, 10, 46, 46), {46, 28}, {28, 10});
    };
    for (const bool mono : {true, false}) {
        CDC dc = mono ? CDC::CreateMono(48, 40) : CDC::CreateColor(48, 40);
        // Half the canvas filled and some text give the XOR both ink and paper to work on.
        dc.FillSolidRect(CRect(0, 0, 20, 40), mono ? kBlack : RGB(30, 60, 90));
        dc.SelectObject(Arial(-20));
        dc.TextOut(20, 5, "Ag");
        const std::vector<COLORREF> before = Pixels(dc);
        draw(dc);
        const std::vector<COLORREF> drawn = Pixels(dc);
        // The first pass must change something, or the second check would prove nothing.
        EXPECT_NE(drawn, before) << (mono ? "mono" : "colour");
        draw(dc);
        EXPECT_EQ(Pixels(dc), before) << (mono ? "mono" : "colour");
    }
}

// A styled pen's gaps and a hatch's gaps take the background colour once, beside
// the dashes and lines, not under them.
TEST(GdiRop2, EachPixelIsMixedOnce)
{
    const COLORREF picture = RGB(0x12, 0x34, 0x56), pen = RGB(0xF0, 0x0F, 0x55), back = RGB(0x0F, 0xF0, 0x33);
    // The colour a pixel of the picture takes after one XOR with c.
    const auto xored = [&](COLORREF c) { return static_cast<COLORREF>((picture ^ c) & 0xFFFFFF); };
    CDC dc = CDC::CreateColor(16, 12, picture);
    dc.SetROP2(R2_XORPEN);
    dc.SetBkColor(back);
    dc.SelectObject(CPen{PS_DOT, 1, pen});   // three on, three off
    dc.MoveTo(0, 0);
    dc.LineTo(12, 0);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(dc.GetPixel(x, 0), xored(x % 6 < 3 ? pen : back)) << x;
    dc.SelectObject(CPen::Null());
    dc.SelectObject(CBrush::Hatched(HS_HORIZONTAL, pen));
    dc.Rectangle(0, 2, 16, 12);
    for (int y = 2; y < 12; ++y)
        EXPECT_EQ(dc.GetPixel(5, y), xored(y % 8 == 0 ? pen : back)) << y;
}

TEST(GdiRop2, MonochromeTakesWhiteAsOne)
{
    struct Case {
        int mode;
        COLORREF pen;
        bool inkOnInk, inkOnPaper;   // after, where there was ink or paper
    };
    // White is the 1 bit. XOR with black changes nothing and XOR with white flips, while OR with
    // white whitens everything and AND with black blackens everything.
    const Case cases[] = {
        {R2_NOT, kBlack, false, true},
        {R2_XORPEN, kBlack, true, false},   // 0 changes nothing
        {R2_XORPEN, kWhite, false, true},
        {R2_MERGEPEN, kWhite, false, false},
        {R2_MASKPEN, kBlack, true, true},
        {R2_NOP, kBlack, true, false},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateMono(4, 2);
        // Row 0 is ink and row 1 paper, and the vertical line at x = 0 crosses both.
        dc.FillSolidRect(CRect(0, 0, 4, 1), kBlack);
        dc.SetROP2(c.mode);
        dc.SelectObject(CPen{PS_SOLID, 1, c.pen});
        dc.MoveTo(0, 0);
        dc.LineTo(0, 2);
        EXPECT_EQ(Ink(dc, 0, 0), c.inkOnInk) << "mode " << c.mode;
        EXPECT_EQ(Ink(dc, 0, 1), c.inkOnPaper) << "mode " << c.mode;
        // Column 1 is untouched by the line and keeps its ink above paper.
        EXPECT_TRUE(Ink(dc, 1, 0) && !Ink(dc, 1, 1));
    }
}

// A borrowed cairo context (the editor's window) blends instead: the same pixels
// where the blend is exact.
TEST(GdiRop2, ABorrowedContextInvertsAndXorsPrimaryColours)
{
    const COLORREF picture = RGB(0x12, 0x34, 0x56);
    // Each mode and pen pair is one where a blend gives the exact result: inverting, XOR with full
    // or empty channels, and plain white.
    for (const auto& [mode, pen] : {std::pair{R2_NOT, RGB(1, 2, 3)}, std::pair{R2_XORPEN, RGB(255, 0, 255)},
                                    std::pair{R2_XORPEN, kBlack}, std::pair{R2_WHITE, kBlack}}) {
        CDC memory = CDC::CreateColor(6, 6, picture);
        // A cairo context over the memory context's surface, so the borrowed drawing lands in the
        // same pixels.
        cairo_t* cr = cairo_create(memory.GetSurface());
        {
            CDC borrowed = CDC::AttachCairo(cr);
            // With antialiasing off, the edges are whole pixels and compare exactly.
            borrowed.SetAntialias(false);
            borrowed.SetROP2(mode);
            borrowed.SelectObject(CPen::Null());
            borrowed.SelectObject(CBrush::Solid(pen));
            borrowed.Rectangle(1, 1, 5, 5);
        }
        cairo_destroy(cr);
        // Tells cairo the surface changed outside it before its pixels are read back.
        cairo_surface_mark_dirty(memory.GetSurface());
        // The same rectangle drawn by a context of its own gives the pixels to compare against.
        CDC raster = CDC::CreateColor(6, 6, picture);
        raster.SetROP2(mode);
        raster.SelectObject(CPen::Null());
        raster.SelectObject(CBrush::Solid(pen));
        raster.Rectangle(1, 1, 5, 5);
        EXPECT_EQ(Pixels(memory), Pixels(raster)) << "mode " << mode;
    }
}

} // namespace
} // namespace glyph
