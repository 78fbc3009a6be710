#include "editor/ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace glyph {
namespace {

constexpr int kDpi = 96;

// A view of 800 x 600 client pixels at 96 dpi with 15-pixel scroll bars on a
// 100 x 70 mm label.
CViewGeometry MakeGeometry(CSize label = {10000, 7000}, int rotation = 0, int zoom = 100)
{
    CViewGeometry g;
    g.SetResolution(kDpi, kDpi);
    g.SetClientSize({800, 600});
    g.SetScrollBarSize({15, 15});
    g.SetLabel(label, rotation);
    g.SetZoom(zoom);
    g.UpdateScrollSizes();
    return g;
}

// Pixels of a length in 0.01 mm at a zoom, in floating point.
double ExactPixels(int hundredths, int zoom) { return hundredths / 2540.2 * kDpi * zoom / 100.0; }

TEST(ViewGeometryTest, ZoomStepsAndTypedPercentsStayOnTheLevelTable)
{
    struct Row {
        int start;
        int mode;
        int percent;
        int expected;
    };
    const Row rows[] = {
        {1600, ZOOM_IN, 0, 1600},     {10, ZOOM_OUT, 0, 10},        {15, ZOOM_OUT, 0, 10},
        {15, ZOOM_IN, 0, 25},         {67, ZOOM_IN, 0, 100},        {100, ZOOM_OUT, 0, 67},
        {1300, ZOOM_IN, 0, 1600},     {1300, ZOOM_OUT, 0, 1200},    {400, ZOOM_IN, 0, 500},
        {400, ZOOM_PERCENT, 5, 10},   {400, ZOOM_PERCENT, 5000, 1600}, {400, ZOOM_PERCENT, 0, 10},
        {400, ZOOM_PERCENT, 99999, 1600}, {400, ZOOM_PERCENT, 150, 150},
    };
    for (const Row& row : rows) {
        CViewGeometry g = MakeGeometry({10000, 7000}, 0, row.start);
        g.ZoomTo(row.mode, nullptr, row.percent);
        EXPECT_EQ(g.GetZoom(), row.expected) << "from " << row.start << " mode " << row.mode << " " << row.percent;
    }
}

TEST(ViewGeometryTest, ZoomToARectangleFitsItAndAnEmptyOneGivesTheLargestZoom)
{
    struct Row {
        CRect rect;
        int expected;
    };
    const Row rows[] = {
        // 100 x 50 mm are 378 x 189 pixels: min(786 x 100 / 378, 586 x 100 / 189).
        {{0, 0, 10000, 5000}, 207},
        {{10000, 5000, 0, 0}, 207},   // a rectangle given the wrong way round
        {{0, 0, 0, 5000}, 1600},
        {{0, 0, 1, 1}, 1600},         // narrower than a pixel: no division by zero
        {{0, 0, 100000, 100000}, 15}, // a metre square: 3780 pixels
    };
    for (const Row& row : rows) {
        CViewGeometry g = MakeGeometry();
        g.ZoomTo(ZOOM_RECT, &row.rect);
        EXPECT_EQ(g.GetZoom(), row.expected) << row.rect.right << " x " << row.rect.bottom;
    }
}

TEST(ViewGeometryTest, FitCentresTheTurnedLabelRightOfAndBelowTheRulers)
{
    struct Row {
        int rotation;
        int expected;
    };
    // 100 x 70 mm: 378 x 265 pixels at 100 %; turned, 265 x 378.
    const Row rows[] = {{0, 203}, {1, 151}, {2, 203}, {3, 151}};
    for (const Row& row : rows) {
        CViewGeometry g = MakeGeometry({10000, 7000}, row.rotation, 400);
        g.ZoomTo(ZOOM_FIT);
        EXPECT_EQ(g.GetZoom(), row.expected) << "rotation " << row.rotation;
        EXPECT_TRUE(g.IsFitWindow());
        const CSize shown = g.GetDisplayLabelSize();
        const CRect label = g.DocToClientRect(CRect(0, 0, shown.cx, shown.cy));
        // Equal free space (within a pixel) left and right of the label beside the ruler.
        EXPECT_NEAR(label.left - kRulerBand, 800 - label.right, 1) << "rotation " << row.rotation;
        EXPECT_NEAR(label.top - kRulerBand, 600 - label.bottom, 1) << "rotation " << row.rotation;
        EXPECT_GE(label.left, kRulerBand);
        EXPECT_GE(label.top, kRulerBand);
    }
}

TEST(ViewGeometryTest, FitOfALabelWithoutAreaGivesTheLargestZoom)
{
    CViewGeometry g = MakeGeometry({0, 7000});
    g.ZoomTo(ZOOM_FIT);
    EXPECT_EQ(g.GetZoom(), kZoomMax);
}

TEST(ViewGeometryTest, FitWindowIsSetByFitClearedByStepsAndKeptByARectangle)
{
    CViewGeometry g = MakeGeometry();
    g.ZoomTo(ZOOM_FIT);
    const CRect rect(0, 0, 2000, 2000);
    g.ZoomTo(ZOOM_RECT, &rect);
    EXPECT_TRUE(g.IsFitWindow());
    g.ZoomTo(ZOOM_IN);
    EXPECT_FALSE(g.IsFitWindow());
    g.ZoomTo(ZOOM_FIT);
    g.ZoomTo(ZOOM_PERCENT, nullptr, 150);
    EXPECT_FALSE(g.IsFitWindow());
}

TEST(ViewGeometryTest, ZoomStepsKeepThePointUnderTheWindowCentre)
{
    CViewGeometry g = MakeGeometry();
    g.SetScrollPos({200, 150});
    const CPoint before = g.ClientToDoc({400, 300});
    for (int mode : {ZOOM_IN, ZOOM_IN, ZOOM_OUT}) {
        g.ZoomTo(mode);
        const CPoint after = g.ClientToDoc({400, 300});
        const CSize pixel = g.ClientToDocSize({1, 1});
        EXPECT_NEAR(after.x, before.x, pixel.cx) << g.GetZoom();
        EXPECT_NEAR(after.y, before.y, pixel.cy) << g.GetZoom();
    }
}

TEST(ViewGeometryTest, ConversionsRoundTripWithinAPixel)
{
    CViewGeometry g = MakeGeometry({10000, 7000}, 0, 300);
    g.SetScrollPos({120, 80});
    const CPoint doc{2345, 6789};
    const CPoint logical = g.DocToLogical(doc);
    EXPECT_EQ(logical.x, g.GetOrigin().x + static_cast<int>(std::lround(ExactPixels(2345, 300))));
    const CRect client = g.DocToClientRect(CRect(doc, doc));
    EXPECT_EQ(client.TopLeft(), (CPoint{logical.x - 120, logical.y - 80}));
    const CPoint back = g.ClientToDoc(client.TopLeft());
    EXPECT_NEAR(back.x, doc.x, 10);
    EXPECT_NEAR(back.y, doc.y, 10);
    // DocToLogicalRect normalises a rectangle given the wrong way round.
    const CRect r = g.DocToLogicalRect(CRect(5000, 5000, 1000, 1000));
    EXPECT_LT(r.left, r.right);
    EXPECT_LT(r.top, r.bottom);
}

TEST(ViewGeometryTest, TheScrollAreaIsAtLeast350MillimetresWithTheLabelInItsMiddle)
{
    struct Row {
        int zoom;
        CSize total;
    };
    const Row rows[] = {
        {100, {1323, 1323}}, // 350 mm at 96 dpi
        {10, {830, 630}},    // the client with room for both scroll bars
        {400, {5291, 5291}},
    };
    for (const Row& row : rows) {
        const CViewGeometry g = MakeGeometry({10000, 7000}, 0, row.zoom);
        EXPECT_EQ(g.GetTotalSize(), row.total) << row.zoom;
        const CSize label = g.MmToPixels({MulDiv(10000, row.zoom, 100), MulDiv(7000, row.zoom, 100)});
        EXPECT_EQ(g.GetOrigin(), (CPoint{(row.total.cx - label.cx) / 2, (row.total.cy - label.cy) / 2})) << row.zoom;
    }
}

TEST(ViewGeometryTest, ALabelLongerThanTheMinimumCanBeScrolledIntoViewEndToEnd)
{
    CViewGeometry g = MakeGeometry({10000, 60000}, 0, 400);
    const CSize label = g.MmToPixels({40000, 240000});
    EXPECT_EQ(g.GetTotalSize().cy, label.cy + 2 * kRulerBand);
    EXPECT_EQ(g.GetTotalSize().cx, 5291); // the short side keeps the 350-mm area

    g.SetScrollPos({0, 0});
    EXPECT_EQ(g.DocToClientRect(CRect(0, 0, 10000, 60000)).top, kRulerBand);
    g.SetScrollPos({0, 1 << 30});
    EXPECT_EQ(g.GetScrollPos().y, g.GetTotalSize().cy - 600);
    EXPECT_EQ(g.DocToClientRect(CRect(0, 0, 10000, 60000)).bottom, 600 - kRulerBand);
}

TEST(ViewGeometryTest, ScrollingStopsAtBothEndsAndOnAnAxisWithoutABar)
{
    CViewGeometry g = MakeGeometry();
    const CPoint limit = g.GetScrollLimit();
    EXPECT_EQ(limit, (CPoint{1323 - 800, 1323 - 600}));
    EXPECT_FALSE(g.ScrollBy(-10, -10));
    EXPECT_TRUE(g.ScrollBy(50, 0));
    EXPECT_EQ(g.GetScrollPos(), (CPoint{50, 0}));
    EXPECT_TRUE(g.ScrollBy(100000, 100000));
    EXPECT_EQ(g.GetScrollPos(), limit);
    EXPECT_FALSE(g.ScrollBy(5, 5));
    EXPECT_FALSE(g.ScrollBy(-5, -5, false, false));
    EXPECT_TRUE(g.ScrollBy(-5, -5, true, false));
    EXPECT_EQ(g.GetScrollPos(), (CPoint{limit.x - 5, limit.y}));
}

TEST(ViewGeometryTest, RulerTicksFollowUnitAndZoomAndLieWithinAPixelOfTheTrueLength)
{
    struct Row {
        int unit;
        int zoom;
        int step;         // 0.01 mm between ticks
        int numberEvery;  // 0.01 mm between numbered ticks
        int numberUnit;   // 0.01 mm per counted unit
    };
    const Row rows[] = {
        {0, 10, 1000, 10000, 100},  {0, 49, 1000, 10000, 100}, {0, 50, 500, 2000, 100},
        {0, 66, 500, 2000, 100},    {0, 67, 200, 2000, 100},   {0, 100, 200, 2000, 100},
        {0, 199, 200, 2000, 100},   {0, 200, 100, 1000, 100},  {0, 1600, 100, 1000, 100},
        {1, 10, 2540, 12700, 2540}, {1, 50, 1270, 2540, 2540}, {1, 100, 508, 2540, 2540},
        {1, 200, 254, 2540, 2540},  {1, 399, 254, 2540, 2540}, {1, 400, 127, 2540, 2540},
        {1, 1600, 127, 2540, 2540},
    };
    for (const Row& row : rows) {
        CViewGeometry g = MakeGeometry({10000, 7000}, 0, row.zoom);
        g.SetScrollPos({g.GetScrollLimit().x / 3, g.GetScrollLimit().y / 2});
        for (bool top : {true, false}) {
            const auto ticks = g.RulerTicks(top, row.unit);
            ASSERT_GE(ticks.size(), 2u);
            const int origin = top ? g.GetOrigin().x : g.GetOrigin().y;
            const int scroll = top ? g.GetScrollPos().x : g.GetScrollPos().y;
            // The ticks cover the window from its edge on.
            EXPECT_LE(ticks.front().pos, scroll + kRulerBand) << row.unit << " " << row.zoom;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                const RulerTick& t = ticks[i];
                const std::string where = std::to_string(row.unit) + " " + std::to_string(row.zoom) + " " +
                                          std::to_string(t.offset);
                if (i > 0) {
                    EXPECT_EQ(t.offset - ticks[i - 1].offset, row.step) << where;
                }
                EXPECT_NEAR(t.pos, origin + ExactPixels(t.offset, row.zoom), 1.0) << where;
                const bool numbered = t.offset % row.numberEvery == 0;
                EXPECT_EQ(t.number, numbered ? std::to_string(std::abs(t.offset) / row.numberUnit) : "") << where;
                if (numbered && (row.unit == 0 || row.zoom >= 50 || t.offset % 25400 == 0)) {
                    EXPECT_EQ(t.start, 0) << where;
                } else {
                    EXPECT_GT(t.start, 0) << where;
                }
            }
        }
    }
}

TEST(ViewGeometryTest, RulerTickLengthsByCadence)
{
    // Millimetres at 100 %: 2-mm ticks, medium every 10 mm, full every 20 mm.
    CViewGeometry g = MakeGeometry();
    g.SetScrollPos({g.GetOrigin().x - kRulerBand, 0});
    std::map<int, int> startByOffset;
    for (const RulerTick& t : g.RulerTicks(true, 0))
        startByOffset[t.offset] = t.start;
    EXPECT_EQ(startByOffset[0], 0);
    EXPECT_EQ(startByOffset[200], 10);
    EXPECT_EQ(startByOffset[1000], 6);
    EXPECT_EQ(startByOffset[2000], 0);
    for (const RulerTick& t : g.RulerTicks(false, 0))
        startByOffset[t.offset] = t.start;
    EXPECT_EQ(startByOffset[200], 9); // short ticks of the left ruler are one pixel longer
}

} // namespace
} // namespace glyph
