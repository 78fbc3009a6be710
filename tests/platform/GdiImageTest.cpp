#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/MonoSurface.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace glyph {
namespace {

using test::BitmapToText;

// A palette picture of side x side pixels at `bits` per pixel, rows stored bottom-up
// as in a BMP image: index 1 along the left column and the bottom row, 0 elsewhere.
struct PaletteImage {
    std::vector<std::uint8_t> rows;
    std::vector<std::uint32_t> palette;
    CImagePixels pixels;

    PaletteImage(int side, int bits)
    {
        const int stride = (side * bits + 31) / 32 * 4;
        rows.assign(static_cast<std::size_t>(stride) * side, 0);
        const auto set = [&](int x, int y) { // y from the top
            const int bit = x * bits;
            rows[static_cast<std::size_t>(side - 1 - y) * stride + bit / 8] |=
                static_cast<std::uint8_t>(1u << (8 - bits - bit % 8));
        };
        for (int i = 0; i < side; ++i) {
            set(0, i);
            set(i, side - 1);
        }
        palette.assign(std::size_t{1} << bits, 0x00FF00FF);
        palette[0] = 0x00FFFFFF;
        palette[1] = 0x00000000;
        pixels.data = rows.data() + static_cast<std::size_t>(side - 1) * stride;
        pixels.width = pixels.height = side;
        pixels.stride = -stride;
        pixels.bitCount = bits;
        pixels.palette = palette.data();
    }
};

const std::string kShrunk = "10000000\n10000000\n10000000\n10000000\n10000000\n10000000\n10000000\n11111111\n";

// A large palette picture drawn small: read at its own depth on a pixel target,
// shrunk before it becomes an image on a vector target; both keep the thin lines.
TEST(GdiImage, PalettePicturesDrawSmallOnEveryTarget)
{
    for (const int bits : {1, 4, 8}) {
        const PaletteImage image(2048, bits);
        CDC raster = CDC::CreateColor(8, 8);
        ASSERT_TRUE(raster.StretchDIBits(0, 0, 8, 8, 0, 0, 2048, 2048, image.pixels, SRCCOPY)) << bits;
        EXPECT_EQ(BitmapToText(raster.GetMonoBitmap()), kShrunk) << bits;

        CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
        cairo_t* cr = cairo_create(surface.get());
        {
            CDC vector = CDC::AttachCairo(cr);
            ASSERT_TRUE(vector.StretchDIBits(0, 0, 8, 8, 0, 0, 2048, 2048, image.pixels, SRCCOPY)) << bits;
        }
        cairo_destroy(cr);
        EXPECT_EQ(BitmapToText(ArgbSurfaceToMono(surface.get())), kShrunk) << bits;
    }
}

TEST(GdiImage, TransparentPictureLeavesTheGround)
{
    const PaletteImage image(4, 1);
    CDC dc = CDC::CreateColor(4, 4, RGB(0, 0, 255));
    ASSERT_TRUE(dc.TransparentDIBits(0, 0, 4, 4, 0, 0, 4, 4, image.pixels, kWhite));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(2, 3), RGB(0, 0, 0));

    CImagePixels noPalette = image.pixels;
    noPalette.palette = nullptr;
    EXPECT_FALSE(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, noPalette, SRCCOPY));
}

} // namespace
} // namespace glyph
