/*
 * Checks hit-testing of four region shapes (rectangle, ellipse, rounded rectangle and a six-point
 * polygon). A table of test rectangles is run through RectInRegion, then points are checked with
 * PtInRegion, and last a region whose creation fails is tested.
 */
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(GdiRegion, ShapesAnswerWhetherARectangleTouchesThem)
{
    CRgn rect, ellipse, rounded, band;
    // The corners are given reversed. The first case below shows that the region was normalised to
    // (0, 0, 10, 10), and the second shows that x = 10 lies outside it.
    ASSERT_TRUE(rect.CreateRectRgnIndirect(CRect(10, 10, 0, 0)));
    ASSERT_TRUE(ellipse.CreateEllipticRgnIndirect(CRect(0, 0, 100, 50)));
    ASSERT_TRUE(rounded.CreateRoundRectRgn(CRect(0, 0, 100, 100), CPoint{40, 40}));
    // A slanted bar from the top-left to the bottom-right corner.
    const CPoint bar[] = {{0, 0}, {10, 0}, {100, 90}, {100, 100}, {90, 100}, {0, 10}};
    ASSERT_TRUE(band.CreatePolygonRgn(bar));

    // Each case pairs a region with a test rectangle, the expected answer and a message that is
    // streamed on failure.
    struct Case {
        const CRgn* region;
        CRect test;
        bool touches;
        const char* why;
    };
    const Case cases[] = {
        {&rect, CRect(9, 9, 11, 11), true, "overlaps a corner pixel"},
        {&rect, CRect(10, 0, 12, 5), false, "the right edge is outside"},
        {&ellipse, CRect(49, 24, 51, 26), true, "centre"},
        {&ellipse, CRect(0, 0, 6, 6), false, "outside the curve in the box's corner"},
        {&ellipse, CRect(48, 0, 52, 2), true, "top of the curve"},
        {&rounded, CRect(0, 0, 5, 5), false, "cut corner"},
        {&rounded, CRect(0, 45, 2, 55), true, "straight side"},
        {&rounded, CRect(8, 8, 10, 10), true, "inside the corner's curve"},
        {&band, CRect(48, 48, 52, 52), true, "on the bar"},
        {&band, CRect(80, 5, 85, 10), false, "beside the bar"},
        {&band, CRect(40, 0, 42, 100), true, "crosses the bar without a vertex inside"},
        {&band, CRect(52, 52, 48, 48), true, "test rectangles are normalised"},
        {&band, CRect(50, 50, 50, 60), false, "an empty test touches nothing"},
    };
    // The last two cases show that RectInRegion normalises a reversed test rectangle and treats a
    // zero-width one as touching nothing.
    for (const Case& c : cases)
        EXPECT_EQ(c.region->RectInRegion(c.test), c.touches) << c.why;

    EXPECT_TRUE(ellipse.PtInRegion({50, 25}));
    EXPECT_FALSE(ellipse.PtInRegion({1, 1}));
    CRgn empty;
    // A zero-width box makes creation fail, and the region that was never set then reports no
    // overlap, even with a rectangle covering every shape.
    EXPECT_FALSE(empty.CreateEllipticRgnIndirect(CRect(5, 5, 5, 20)));
    EXPECT_FALSE(empty.RectInRegion(CRect(0, 0, 100, 100)));
}

} // namespace
} // namespace glyph
