#include "platform/MonoBitmap.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(CMonoBitmap, RowsArePaddedTo16BitsMsbFirstWithOneWhite)
{
    CMonoBitmap bmp(17, 2);
    EXPECT_EQ(bmp.Stride(), 4);
    EXPECT_EQ(bmp.Row(0)[0], 0xFF) << "a new bitmap is white";
    bmp.SetBlack(0, 0);
    bmp.SetBlack(16, 1);
    EXPECT_EQ(bmp.Row(0)[0], 0x7F);
    EXPECT_EQ(bmp.Row(1)[2], 0x7F);
    EXPECT_TRUE(bmp.IsBlack(16, 1));
    EXPECT_FALSE(bmp.IsBlack(17, 1)) << "outside counts as white";
    EXPECT_EQ(CMonoBitmap::StrideFor(16), 2);
    EXPECT_EQ(CMonoBitmap::StrideFor(1), 2);
    EXPECT_TRUE(CMonoBitmap(0, 5).IsEmpty());
}

} // namespace
} // namespace glyph
