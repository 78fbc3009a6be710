// ZPL II streams judged by an outside renderer and zxing-cpp.
#include "ZplRenderJudge.h"

#include "printing/languages/ZplFormat.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

// A graphic with every feature of the compression: long runs, repeated rows, rows
// ending in zeros and in ones, and a width that is not a multiple of 8.
CMonoBitmap SampleGraphic()
{
    CMonoBitmap bitmap(203, 60);
    for (int y = 0; y < 60; ++y) {
        if (y < 10)
            bitmap.FillRow(y, 0, 203);          // all ink: a row of "!"
        else if (y < 20)
            bitmap.FillRow(y, 150, 203);        // ends in ink
        else if (y < 40)
            bitmap.FillRow(y, (y * 7) % 100, 120 + y); // differs row by row, ends in paper
        else if (y % 2 == 0)
            bitmap.FillRow(y, 3, 9);            // short runs
    }
    return bitmap;
}

TEST(ZplRender, ACompressedGraphicRendersAsItsPlainForm)
{
    const CMonoBitmap graphic = SampleGraphic();
    auto stream = [&](bool compress) {
        return "~DGGRAPHIC1," + ZplGraphicText(graphic, compress) + "^XA\x0F^FO16,8^XGGRAPHIC1^PQ1\n^XZ";
    };
    const test::ZplRendering plain = test::RenderZpl(stream(false), 30, 10, 203);
    const test::ZplRendering compressed = test::RenderZpl(stream(true), 30, 10, 203);
    ASSERT_TRUE(plain.ok) << plain.error;
    ASSERT_TRUE(compressed.ok) << compressed.error;
    ASSERT_EQ(plain.labels.size(), 1U);
    ASSERT_EQ(compressed.labels.size(), 1U);
    EXPECT_EQ(test::BitmapToText(compressed.labels[0]), test::BitmapToText(plain.labels[0]));
    const CRect placed(16, 8, 16 + graphic.Width(), 8 + graphic.Height());
    EXPECT_EQ(test::BitmapToText(plain.labels[0], placed), test::BitmapToText(graphic));
    CRect ink = test::InkBounds(graphic);
    ink.OffsetRect(placed.left, placed.top);
    EXPECT_EQ(test::InkBounds(plain.labels[0]), ink) << "nothing drawn beside the graphic";
}

} // namespace
} // namespace glyph
