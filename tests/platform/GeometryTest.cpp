/*
 * Checks MulDiv's rounding, its sign handling and its -1 result on failure. It also checks CRect's
 * emptiness, normalising, half-open containment, union, intersection, inflating and offsetting.
 */
#include "platform/Geometry.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case { int a, b, c, expected; const char* why; };
    // For example, 2540 * 203 = 515620, and dividing by 25402 gives about 20.3, so 20. The product
    // 2000000000 * 4 cannot fit in an int, so the result is -1, the same as for a zero divisor.
    const Case cases[] = {
        {10, 1, 4, 3, "2.5 rounds up"},
        {-10, 1, 4, -3, "-2.5 rounds away from zero"},
        {10, -1, 4, -3, "negative factor"},
        {10, 1, -4, -3, "negative divisor"},
        {-10, -1, -4, -3, "three negatives"},
        {9, 1, 4, 2, "2.25 rounds down"},
        {11, 1, 4, 3, "2.75 rounds up"},
        {2540, 203, 25402, 20, "one inch-ish at 203 dpi"},
        {2000000000, 3, 3, 2000000000, "64-bit product"},
        {7, 7, 0, -1, "zero divisor"},
        {2000000000, 4, 1, -1, "result overflows"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.why;
}

TEST(CRect, WindowsRules)
{
    // Left exceeds right, so the rectangle is empty until NormalizeRect swaps the edges to (0, 5,
    // 10, 20).
    CRect r(10, 20, 0, 5);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    EXPECT_TRUE(r.PtInRect({0, 5}));
    EXPECT_FALSE(r.PtInRect({10, 5})) << "right edge is outside";
    EXPECT_FALSE(r.PtInRect({0, 20})) << "bottom edge is outside";

    // UnionRect returns the smallest rectangle holding both operands, and it skips an empty
    // operand instead of stretching towards (0, 0).
    CRect u;
    EXPECT_TRUE(u.UnionRect(r, CRect(5, 0, 30, 6)));
    EXPECT_EQ(u, CRect(0, 0, 30, 20));
    EXPECT_TRUE(u.UnionRect(r, CRect()));
    EXPECT_EQ(u, r) << "an empty operand is ignored";

    CRect i;
    EXPECT_TRUE(i.IntersectRect(r, CRect(5, 0, 30, 6)));
    EXPECT_EQ(i, CRect(5, 5, 10, 6));
    EXPECT_FALSE(i.IntersectRect(r, CRect(10, 5, 20, 20))) << "touching edges do not overlap";
    EXPECT_TRUE(i.IsRectNull());

    // Inflating by (1, 2) moves every edge outward, so (0, 5, 10, 20) becomes (-1, 3, 11, 22).
    // Offsetting by (1, -3) then gives (0, 0, 12, 19).
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(-1, 3, 11, 22));
    r.OffsetRect(1, -3);
    EXPECT_EQ(r, CRect(0, 0, 12, 19));
}

} // namespace
} // namespace glyph
