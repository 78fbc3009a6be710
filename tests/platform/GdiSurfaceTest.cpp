/*
 * Checks conversions between the program's one-bit bitmap and cairo image surfaces. It covers A1
 * surfaces, which cairo reads as masks, and ARGB surfaces with chosen ink and paper colours. The
 * A1 checks let cairo itself paint or draw, so bit order and row padding are judged by cairo's
 * reading rather than only by converting back. Reading an ARGB surface decides ink by brightness
 * over white paper. Wrong formats, a null surface or an empty bitmap give empty results.
 */
#include "platform/gdi/MonoSurface.h"

#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace glyph {
namespace {

// A pattern that differs in every column and row near the word edges.
CMonoBitmap Pattern(int width, int height)
{
    // Black where (7x + 3y) mod 5 is below 2, for example at (0, 0) and (1, 1). The whole last
    // column is also black, so the final, partly used word of each row holds ink.
    CMonoBitmap bmp(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 3) % 5 < 2 || x == width - 1)
                bmp.SetBlack(x, y);
    return bmp;
}

std::uint32_t PixelAt(cairo_surface_t* s, int x, int y)
{
    // The flush puts cairo's pending drawing into memory before the raw bytes are read. The 4
    // bytes are taken as one native-endian word, which is how cairo lays out its 32-bit formats.
    cairo_surface_flush(s);
    std::uint32_t p;
    std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    return p;
}

class OddWidths : public ::testing::TestWithParam<int> {};
// Widths 1, 15, 17 and 33 each leave the last word of a row partly used, at different bit
// positions.
INSTANTIATE_TEST_SUITE_P(GdiSurface, OddWidths, ::testing::Values(1, 15, 17, 33));

// cairo itself paints our A1 surface as a mask: its idea of each pixel must match ours.
TEST_P(OddWidths, MonoToA1AsCairoReadsIt)
{
    const int width = GetParam();
    const CMonoBitmap bmp = Pattern(width, 3);
    CairoSurfacePtr a1 = MonoToA1Surface(bmp);
    ASSERT_TRUE(a1);
    ASSERT_EQ(cairo_image_surface_get_width(a1.get()), width);

    CairoSurfacePtr rgb(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, 3));
    cairo_t* cr = cairo_create(rgb.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The surface is painted white, then black through the A1 mask, so exactly the mask's set
    // pixels turn black and show as zero in the low 24 bits.
    cairo_mask_surface(cr, a1.get(), 0, 0);
    cairo_destroy(cr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ((PixelAt(rgb.get(), x, y) & 0xFFFFFF) == 0, bmp.IsBlack(x, y)) << x << "," << y;
}

// cairo draws on an A1 surface; we must read exactly the pixels it set.
TEST_P(OddWidths, A1DrawnByCairoToMono)
{
    const int width = GetParam();
    CairoSurfacePtr a1(cairo_image_surface_create(CAIRO_FORMAT_A1, width, 4));
    cairo_t* cr = cairo_create(a1.get());
    // Without antialiasing the rectangles cover whole pixels only, so every A1 bit is either fully
    // set or clear.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, width - 1, 0, 1, 2);   // last column, rows 0-1
    cairo_rectangle(cr, 0, 3, width, 1);       // whole last row
    cairo_fill(cr);
    cairo_destroy(cr);

    CMonoBitmap expected(width, 4);
    expected.FillRect(width - 1, 0, width, 2);
    expected.FillRect(0, 3, width, 4);
    const CMonoBitmap got = A1SurfaceToMono(a1.get());
    EXPECT_EQ(test::BitmapToText(got), test::BitmapToText(expected));
    EXPECT_TRUE(MonoToA1Surface(got) != nullptr);
    // Converting the pattern to A1 and back must give an equal bitmap, width 5 rows included.
    EXPECT_EQ(A1SurfaceToMono(MonoToA1Surface(Pattern(width, 5)).get()), Pattern(width, 5)) << "round trip";
}

TEST_P(OddWidths, ArgbRoundTripKeepsInkAndPaperColours)
{
    const int width = GetParam();
    const CMonoBitmap bmp = Pattern(width, 2);
    CairoSurfacePtr argb = MonoToArgbSurface(bmp, RGB(200, 0, 0), RGB(255, 255, 255));
    ASSERT_TRUE(argb);
    // 0xFFC80000 is opaque, with red 200 (0xC8) and no green or blue, in ARGB word order. The last
    // column is ink in every row, so it is sampled.
    EXPECT_EQ(PixelAt(argb.get(), width - 1, 0), 0xFFC80000u) << "ink in the ink colour";
    EXPECT_EQ(ArgbSurfaceToMono(argb.get()), bmp);
}

TEST(GdiSurface, ArgbThresholdLaysPixelsOverWhitePaper)
{
    struct Case {
        std::uint32_t pixel;   // premultiplied ARGB
        bool black;
        const char* why;
    };
    // Each pixel is judged as if laid over white paper, and brightness below 128 is ink. A
    // premultiplied black with alpha a leaves 255 - a of the paper, so alpha 0x7F gives 128
    // (paper) and 0x80 gives 127 (ink).
    const Case cases[] = {
        {0xFF000000, true, "opaque black"},
        {0xFFFFFFFF, false, "opaque white"},
        {0xFF808080, false, "brightness 128 is at the threshold"},
        {0xFF7F7F7F, true, "just below"},
        {0xFFFF0000, true, "red is dark (76)"},
        {0xFFFFFF00, false, "yellow is light (225)"},
        {0x00000000, false, "transparent shows the paper"},
        {0x7F000000, false, "black covering 127/255 leaves brightness 128"},
        {0x80000000, true, "black covering 128/255 leaves 127"},
    };
    for (const Case& c : cases) {
        CairoSurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        // The flush comes before the raw pixel is written, and the mark-dirty call after it, so
        // cairo neither overwrites nor ignores the change.
        cairo_surface_flush(s.get());
        std::memcpy(cairo_image_surface_get_data(s.get()), &c.pixel, 4);
        cairo_surface_mark_dirty(s.get());
        EXPECT_EQ(ArgbSurfaceToMono(s.get()).IsBlack(0, 0), c.black) << c.why;
    }
}

TEST(GdiSurface, WrongFormatsAndEmptyBitmapsGiveNothing)
{
    // An empty bitmap gives no surface, and an A8 surface or a null pointer gives an empty bitmap
    // from either reader.
    EXPECT_EQ(MonoToA1Surface(CMonoBitmap()), nullptr);
    CairoSurfacePtr a8(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4));
    EXPECT_TRUE(A1SurfaceToMono(a8.get()).IsEmpty());
    EXPECT_TRUE(ArgbSurfaceToMono(a8.get()).IsEmpty());
    EXPECT_TRUE(A1SurfaceToMono(nullptr).IsEmpty());
}

} // namespace
} // namespace glyph
