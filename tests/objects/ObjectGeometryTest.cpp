#include "ObjectTestSupport.h"

#include "services/AppOptions.h"
#include "document/Document.h"
#include "objects/WarningMarkers.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/support/BitmapText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::FakeView;

TEST(ObjectGeometry, HandlesPositionsAndCursors)
{
    // Odd sizes: the centres truncate.
    const CDrawObj object(CRect(100, 200, 301, 401));
    struct Case {
        int n;
        CPoint at;     // without offset
        CPoint pushed; // moved outward by (10, 20)
        int cursor;
    } cases[] = {
        {1, {100, 200}, {90, 180}, IDC_SIZENWSE},  {2, {200, 200}, {200, 180}, IDC_SIZENS},
        {3, {301, 200}, {311, 180}, IDC_SIZENESW}, {4, {301, 300}, {311, 300}, IDC_SIZEWE},
        {5, {301, 401}, {311, 421}, IDC_SIZENWSE}, {6, {200, 401}, {200, 421}, IDC_SIZENS},
        {7, {100, 401}, {90, 421}, IDC_SIZENESW},  {8, {100, 300}, {90, 300}, IDC_SIZEWE},
        {0, {100, 200}, {90, 180}, IDC_SIZENWSE},  {9, {100, 200}, {90, 180}, IDC_SIZENWSE}, // as handle 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.at, object.GetHandle(c.n)) << c.n;
        EXPECT_EQ(c.pushed, object.GetHandle(c.n, 10, 20)) << c.n;
        EXPECT_EQ(c.cursor, object.GetHandleCursor(c.n)) << c.n;
    }
    EXPECT_EQ(8, object.GetHandleCount());
}

TEST(ObjectGeometry, HitTests)
{
    const FakeView view; // a handle's hit square is 30 units either side
    const CDrawObj object(CRect(1000, 1000, 2000, 1500));
    struct Case {
        CPoint point;
        bool selected;
        int hit;
    } cases[] = {
        {{1500, 1200}, false, 1},
        {{1000, 1000}, false, 1}, // left and top edges are inside
        {{2000, 1200}, false, 0}, // right edge is outside
        {{1500, 1500}, false, 0}, // bottom edge is outside
        {{1500, 1200}, true, 0},  // selected: only handles count
        {{997 - 29, 997 - 29}, true, 1},
        {{2003 + 29, 1503 + 29}, true, 5},
        {{2003 + 30, 1503}, true, 0},
        {{1500, 997}, true, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, object.HitTest(c.point, &view, c.selected)) << c.point.x << "," << c.point.y;

    // Corners out of order contain no point.
    EXPECT_EQ(0, CDrawObj(CRect(2000, 1000, 1000, 1500)).HitTest({1500, 1200}, &view, false));
}

TEST(ObjectGeometry, NonPrintingObjectsArePassedWhenTheOptionSaysSo)
{
    CDrawObj object(CRect(0, 0, 100, 100));
    object.m_dwFlags = OBJFLAG_NOPRINT;
    EXPECT_EQ(1, object.HitTest({50, 50}, nullptr, false));
    AppOptions().m_bDontSelectNoPrintObjects = true;
    EXPECT_EQ(0, object.HitTest({50, 50}, nullptr, false));
    AppOptions().m_bDontSelectNoPrintObjects = false;
}

TEST(ObjectGeometry, RectangleTests)
{
    const CDrawObj vertical(CRect(500, 100, 500, 900)); // no width
    EXPECT_FALSE(vertical.Intersects(CRect(400, 400, 600, 600)));
    EXPECT_EQ(CRect(500, 400, 501, 600), vertical.IntersectRect(CRect(600, 600, 400, 400)));

    const CDrawObj reversed(CRect(300, 300, 100, 100));
    EXPECT_TRUE(reversed.Intersects(CRect(250, 250, 400, 400)));
    EXPECT_FALSE(reversed.Intersects(CRect(300, 300, 400, 400))); // touching edges only
    EXPECT_TRUE(reversed.IsInsideRect(CRect(400, 400, 100, 100)));
    EXPECT_FALSE(reversed.IsInsideRect(CRect(100, 100, 299, 300)));
}

TEST(ObjectGeometry, SizingByEachHandleAndTheLock)
{
    struct Case {
        int n;
        CRect after;
    } cases[] = {
        {1, {50, 60, 300, 400}}, {2, {100, 60, 300, 400}}, {3, {100, 60, 50, 400}}, {4, {100, 200, 50, 400}},
        {5, {100, 200, 50, 60}}, {6, {100, 200, 300, 60}}, {7, {50, 200, 300, 60}}, {8, {50, 200, 300, 400}},
    };
    for (const Case& c : cases) {
        CDrawObj object(CRect(100, 200, 300, 400));
        FakeView view;
        object.MoveHandleTo(c.n, {50, 60}, 0, &view);
        EXPECT_EQ(c.after, object.m_rect) << c.n; // corners may come out reversed and stay so
        EXPECT_EQ(2, view.invalidated) << "the old and the new area";
    }

    // Past the opposite corner: reversed, and the device rectangle is normalised.
    CDrawObj dragged(CRect(0, 0, 2540, 2540));
    dragged.MoveHandleTo(1, {5080, 5080}, 0, nullptr);
    EXPECT_EQ(CRect(5080, 5080, 2540, 2540), dragged.m_rect);
    EXPECT_EQ(CRect(600, 600, 1200, 1200), dragged.GetDeviceRect(nullptr)); // 600 dpi

    CDrawObj locked(CRect(0, 0, 100, 100));
    locked.m_dwFlags = OBJFLAG_LOCKED;
    FakeView view;
    locked.MoveTo(CRect(10, 10, 110, 110), &view);
    locked.MoveHandleTo(5, {500, 500}, 0, &view);
    EXPECT_EQ(CRect(0, 0, 100, 100), locked.m_rect);
    EXPECT_EQ(0, view.invalidated);
}

TEST(ObjectGeometry, QuarterTurnsAboutAPoint)
{
    // Expected rectangles from the point mapping of one turn, (x, y) -> (cx + y - cy, cy - x + cx).
    struct Case {
        int turns;
        CRect after;
    } cases[] = {
        {1, {-800, 2600, -700, 2900}},
        {2, {1600, 3700, 1900, 3800}},
        {3, {2700, 1100, 2800, 1400}},
        {0, {100, 200, 400, 300}},
    };
    for (const Case& c : cases) {
        CDrawObj object(CRect(100, 200, 400, 300));
        object.m_nRotation = 3;
        object.Rotate(c.turns, 1000, 2000, nullptr);
        EXPECT_EQ(c.after, object.m_rect) << c.turns;
        EXPECT_EQ((3 + c.turns) % 4, object.m_nRotation) << c.turns;
    }

    for (auto [first, second] : {std::pair{1, 3}, std::pair{2, 2}, std::pair{3, 1}}) {
        CDrawObj object(CRect(100, 200, 400, 300));
        object.Rotate(first, 1000, 2000, nullptr);
        object.Rotate(second, 1000, 2000, nullptr);
        EXPECT_EQ(CRect(100, 200, 400, 300), object.m_rect);
        EXPECT_EQ(0, object.m_nRotation);
    }
}

TEST(ObjectGeometry, TurnsWithALabelRectangleStayInsideIt)
{
    const CRect label(0, 0, 10000, 5000);
    CDrawObj one(CRect(0, 0, 100, 200));
    one.Rotate(1, 5000, 2500, &label);
    // (2500, 7400, 2700, 7500) after the turn, then 2500 towards the origin.
    EXPECT_EQ(CRect(0, 4900, 200, 5000), one.m_rect);

    CDrawObj three(CRect(0, 0, 100, 200));
    three.Rotate(3, 5000, 2500, &label);
    // (7300, -2500, 7500, -2400) after the turn, then 2500 away from it.
    EXPECT_EQ(CRect(9800, 0, 10000, 100), three.m_rect);

    CDrawObj two(CRect(0, 0, 100, 200));
    two.Rotate(2, 5000, 2500, &label);
    EXPECT_EQ(CRect(9900, 4800, 10000, 5000), two.m_rect) << "no shift for half turns";
}

TEST(ObjectGeometry, ShapeTextSetsTheRectangleFromFieldsOneToFour)
{
    CDrawObj object;
    EXPECT_TRUE(object.SetRectFromString("5,10,20,30,40,99"));
    EXPECT_EQ(CRect(10, 20, 30, 40), object.m_rect);
    object.SetRectFromString("5,1");
    EXPECT_EQ(CRect(1, 0, 0, 0), object.m_rect);
}

// ---- tracker, warning marker and remark box ----

class WarnedObject : public CDrawObj {
public:
    using CDrawObj::CDrawObj;
    int GetWarningIcon() const override { return marker; }
    int marker = -1;
};

CMonoBitmap TrackerOn(CDrawObj& object, int state, int width = 40, int height = 30)
{
    CDC dc = CDC::CreateMono(width, height);
    FakeView view;
    object.DrawTracker(&view, dc, state);
    return dc.GetMonoBitmap();
}

TEST(ObjectTracker, SelectedHandlesAreInvertedSquares)
{
    CDrawObj object(CRect(100, 100, 900, 600)); // pixels 10..90 x 10..60
    const CMonoBitmap marks = TrackerOn(object, TRACKER_SELECTED, 100, 70);
    // Eight 7 x 7 squares centred on the handles.
    const CRect handle1(7, 7, 14, 14);
    EXPECT_EQ(49, [&] {
        int ink = 0;
        for (int y = handle1.top; y < handle1.bottom; ++y)
            for (int x = handle1.left; x < handle1.right; ++x)
                ink += marks.IsBlack(x, y) ? 1 : 0;
        return ink;
    }());
    EXPECT_EQ(CRect(7, 7, 94, 64), test::InkBounds(marks));
    EXPECT_TRUE(marks.IsBlack(50 - 3, 60 + 3)) << "handle 6";
    EXPECT_FALSE(marks.IsBlack(50, 35)) << "the body stays";
    EXPECT_TRUE(test::InkBounds(TrackerOn(object, TRACKER_NORMAL)).IsRectEmpty());
}

TEST(ObjectTracker, ThePrimarySelectionHasBlueSquares)
{
    CDrawObj object(CRect(100, 100, 300, 200));
    CDC dc = CDC::CreateColor(40, 30);
    FakeView view;
    object.DrawTracker(&view, dc, TRACKER_PRIMARY);
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(7, 7));
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(12, 12));
    EXPECT_EQ(kWhite, dc.GetPixel(13, 13)) << "from (x - 3, y - 3) to (x + 3, y + 3)";
}

TEST(ObjectTracker, WarningMarkerLeavesTheMaskedBackground)
{
    ASSERT_TRUE(LoadWarningMarkers(std::string(GLYPH_SOURCE_DATA_DIR) + "/" + kWarningMarkerFile));
    CDC dc = CDC::CreateColor(16, 15, RGB(0, 128, 0));
    CDrawObj::DrawWarningIcon(dc, 0, 0, 2);
    const CDC* strip = WarningMarkerStrip();
    const COLORREF key = strip->GetPixel(0, 0);
    int marked = 0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            const COLORREF source = strip->GetPixel(32 + x, y);
            if (source == key) {
                EXPECT_EQ(RGB(0, 128, 0), dc.GetPixel(x, y)) << x << "," << y;
            } else {
                EXPECT_EQ(source, dc.GetPixel(x, y)) << x << "," << y;
                ++marked;
            }
        }
    }
    EXPECT_GT(marked, 20);
    ReleaseWarningMarkers();
    EXPECT_FALSE(LoadWarningMarkers("/nonexistent.png"));
}

TEST(ObjectTracker, MarkerAndRemarkShowOnlyWithObjectInformation)
{
    ASSERT_TRUE(LoadWarningMarkers(std::string(GLYPH_SOURCE_DATA_DIR) + "/" + kWarningMarkerFile));
    CGMDoc doc;
    WarnedObject object(CRect(100, 100, 600, 400)); // pixels 10..60 x 10..40
    object.m_pDocument = &doc;
    object.marker = 2;
    object.m_strRemark = "A remark long enough to pass the object\rsecond line";

    const CMonoBitmap shown = TrackerOn(object, TRACKER_NORMAL, 200, 80);
    EXPECT_TRUE(shown.IsBlack(10 + 7, 10 + 7)) << "the marker at the top-left corner";
    EXPECT_FALSE(shown.IsBlack(10 + 16 + 1, 10 + 1)) << "no remark box while not selected";

    const CMonoBitmap selected = TrackerOn(object, TRACKER_SELECTED_ALT, 200, 80);
    // The box starts after the marker and keeps the object's right edge (rows below
    // the handle squares).
    EXPECT_TRUE(selected.IsBlack(10 + 16, 18)) << "left side of the box";
    EXPECT_FALSE(selected.IsBlack(10 + 15, 18));
    EXPECT_TRUE(selected.IsBlack(59, 18)) << "right side of the box at the object's edge";
    EXPECT_FALSE(selected.IsBlack(61, 18));

    doc.ToggleShowObjectInfo();
    const CMonoBitmap hidden = TrackerOn(object, TRACKER_SELECTED, 200, 80);
    EXPECT_FALSE(hidden.IsBlack(10 + 7, 10 + 7));
    EXPECT_FALSE(hidden.IsBlack(10 + 16, 18));
    ReleaseWarningMarkers();
}

TEST(ObjectTracker, AShortRemarkGetsItsFullWidth)
{
    CGMDoc doc;
    CDrawObj object(CRect(100, 100, 200, 200)); // 10 pixels wide
    object.m_pDocument = &doc;
    object.m_strRemark = "12345678"; // 8 bytes: never cut to the object
    const CMonoBitmap marks = TrackerOn(object, TRACKER_SELECTED, 200, 80);
    CDC measure;
    measure.SelectObject(CFont::GetStockFont(DEFAULT_GUI_FONT));
    const int textWidth = measure.GetTextExtent("12345678").cx;
    EXPECT_TRUE(marks.IsBlack(10 + textWidth + 6 - 1, 26));
    EXPECT_FALSE(marks.IsBlack(10 + textWidth + 6 + 1, 26));
}

} // namespace
} // namespace glyph
