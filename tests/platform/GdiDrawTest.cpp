#include "platform/gdi/DeviceContext.h"

#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace glyph {
namespace {

using test::BitmapFromText;
using test::BitmapToText;
using test::InkBounds;

std::string Draw(int width, int height, const std::function<void(CDC&)>& draw)
{
    CDC dc = CDC::CreateMono(width, height);
    EXPECT_TRUE(dc.IsValid());
    draw(dc);
    return BitmapToText(dc.GetMonoBitmap());
}

void NoFill(CDC& dc) { dc.SelectObject(CBrush::Hollow()); }

TEST(GdiDraw, ShapesCoverTheirRectangleExactly)
{
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
        const char* expected;
    };
    const Case cases[] = {
        {"one-pixel pen frames [left, right) x [top, bottom)",
         [](CDC& dc) { NoFill(dc); dc.Rectangle(1, 1, 7, 5); },
         "00000000\n"
         "01111110\n"
         "01000010\n"
         "01000010\n"
         "01111110\n"
         "00000000\n"},
        {"inside-frame pen of 2 stays inside",
         [](CDC& dc) { NoFill(dc); dc.SelectObject(CPen{PS_INSIDEFRAME, 2, kBlack}); dc.Rectangle(1, 0, 8, 6); },
         "01111111\n"
         "01111111\n"
         "01100011\n"
         "01100011\n"
         "01111111\n"
         "01111111\n"},
        {"inside-frame pen wider than half the shape fills it",
         [](CDC& dc) { NoFill(dc); dc.SelectObject(CPen{PS_INSIDEFRAME, 3, kBlack}); dc.Rectangle(2, 1, 6, 5); },
         "00000000\n"
         "00111100\n"
         "00111100\n"
         "00111100\n"
         "00111100\n"
         "00000000\n"},
        {"null pen, black brush, corners given in reverse",
         [](CDC& dc) { dc.SelectObject(CPen::Null()); dc.SelectObject(CBrush::Solid(kBlack)); dc.Rectangle(6, 4, 2, 1); },
         "00000000\n"
         "00111100\n"
         "00111100\n"
         "00111100\n"
         "00000000\n"
         "00000000\n"},
        {"white drawing on black clears",
         [](CDC& dc) {
             dc.FillSolidRect(CRect(0, 0, 8, 6), kBlack);
             dc.SelectObject(CPen{PS_SOLID, 1, kWhite});
             dc.SelectObject(CBrush::Solid(kBlack));
             dc.Rectangle(1, 1, 7, 5);
         },
         "11111111\n"
         "10000001\n"
         "10111101\n"
         "10111101\n"
         "10000001\n"
         "11111111\n"},
        {"lines leave out their last pixel; width 3 is centred",
         [](CDC& dc) {
             dc.MoveTo(0, 0);
             dc.LineTo(5, 0);
             dc.MoveTo(7, 5);
             dc.LineTo(2, 5);   // right to left: (2, 7]
             dc.SelectObject(CPen{PS_SOLID, 3, kBlack});
             dc.MoveTo(1, 2);
             dc.LineTo(1, 4);
         },
         "11111000\n"
         "00000000\n"
         "11100000\n"
         "11100000\n"
         "00000000\n"
         "00011111\n"},
        {"polygon fills the area between its vertices",
         [](CDC& dc) {
             dc.SelectObject(CPen::Null());
             dc.SelectObject(CBrush::Solid(kBlack));
             const CPoint square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
             dc.Polygon(square);
         },
         "00000000\n"
         "01111000\n"
         "01111000\n"
         "01111000\n"
         "00000000\n"
         "00000000\n"},
        {"PatBlt inverts, blackens and paints with the brush",
         [](CDC& dc) {
             dc.FillSolidRect(CRect(0, 0, 4, 6), kBlack);
             dc.PatBlt(2, 1, 4, 2, DSTINVERT);
             dc.PatBlt(7, 0, 1, 6, BLACKNESS);
             dc.SelectObject(CBrush::Solid(kBlack));
             dc.PatBlt(5, 5, -2, -2, PATCOPY);
         },
         "11110001\n"
         "11001101\n"
         "11001101\n"
         "11111001\n"
         "11111001\n"
         "11110001\n"},
        {"viewport origin shifts the drawing",
         [](CDC& dc) {
             dc.SetViewportOrg({3, 2});
             dc.FillSolidRect(CRect(0, 0, 2, 2), kBlack);
         },
         "00000000\n"
         "00000000\n"
         "00011000\n"
         "00011000\n"
         "00000000\n"
         "00000000\n"},
        {"dotted pen: three on, three off; transparent gaps",
         [](CDC& dc) {
             dc.SetBkMode(TRANSPARENT);
             dc.FillSolidRect(CRect(0, 1, 8, 2), kBlack);
             dc.SelectObject(CPen{PS_DOT, 1, kBlack});
             dc.MoveTo(0, 0);
             dc.LineTo(8, 0);
             dc.SetBkMode(OPAQUE);
             dc.SelectObject(CPen{PS_DOT, 1, kBlack});
             dc.MoveTo(0, 1);
             dc.LineTo(8, 1);
         },
         "11100011\n"
         "11100011\n"
         "00000000\n"
         "00000000\n"
         "00000000\n"
         "00000000\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(8, 6, c.draw), c.expected) << c.name;
}

// An ellipse has no tie on its edge for whole-pixel boxes, so it must come out
// symmetric, touch each side of its box and stay inside it.
TEST(GdiDraw, EllipsesAreSymmetricAndFillTheirBox)
{
    const CRect boxes[] = {CRect(2, 1, 11, 10), CRect(1, 2, 21, 14), CRect(0, 0, 6, 5)};
    for (const CRect& box : boxes) {
        for (const int pen : {PS_NULL, PS_INSIDEFRAME}) {
            CDC dc = CDC::CreateMono(24, 16);
            dc.SelectObject(CPen{pen, 2, kBlack});
            dc.SelectObject(pen == PS_NULL ? CBrush::Solid(kBlack) : CBrush::Hollow());
            dc.Ellipse(box);
            const CMonoBitmap bmp = dc.GetMonoBitmap();
            EXPECT_EQ(InkBounds(bmp), box) << BitmapToText(bmp);
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    const int mx = box.right - 1 - (x - box.left), my = box.bottom - 1 - (y - box.top);
                    ASSERT_EQ(bmp.IsBlack(x, y), bmp.IsBlack(mx, y)) << BitmapToText(bmp);
                    ASSERT_EQ(bmp.IsBlack(x, y), bmp.IsBlack(x, my)) << BitmapToText(bmp);
                }
            const CPoint c = box.CenterPoint();
            EXPECT_EQ(bmp.IsBlack(c.x, c.y), pen == PS_NULL) << "a frame leaves the middle open";
        }
    }
}

TEST(GdiDraw, RoundRectCutsItsCornersOnly)
{
    CDC dc = CDC::CreateMono(12, 10);
    dc.SelectObject(CPen::Null());
    dc.SelectObject(CBrush::Solid(kBlack));
    dc.RoundRect(CRect(0, 0, 12, 10), CPoint{6, 6});
    const CMonoBitmap bmp = dc.GetMonoBitmap();
    EXPECT_EQ(InkBounds(bmp), CRect(0, 0, 12, 10));
    for (const CPoint corner : {CPoint{0, 0}, CPoint{11, 0}, CPoint{0, 9}, CPoint{11, 9}})
        EXPECT_FALSE(bmp.IsBlack(corner.x, corner.y)) << BitmapToText(bmp);
    EXPECT_TRUE(bmp.IsBlack(6, 0) && bmp.IsBlack(0, 5) && bmp.IsBlack(6, 5));
}

// Rows are '1' for ink; in the bits ink is 0, so SRCAND joins ink and SRCPAINT keeps
// only common ink.
TEST(GdiDraw, RasterOperationsOnMonochrome)
{
    struct Case {
        DWORD rop;
        const char* result;
    };
    const Case cases[] = {
        {SRCCOPY, "1010"}, {SRCAND, "1110"}, {SRCPAINT, "1000"}, {SRCINVERT, "1001"},
        {NOTSRCCOPY, "0101"}, {DSTINVERT, "0011"},
    };
    const CMonoBitmap src = BitmapFromText("1010");
    for (const Case& c : cases) {
        for (const bool fromContext : {false, true}) {
            CDC dc = CDC::FromMonoBitmap(BitmapFromText("1100"));
            CDC srcDc = CDC::FromMonoBitmap(src);
            const bool ok = fromContext ? dc.BitBlt(0, 0, 4, 1, srcDc, 0, 0, c.rop) : dc.BitBlt(0, 0, 4, 1, src, 0, 0, c.rop);
            EXPECT_TRUE(ok);
            EXPECT_EQ(BitmapToText(dc.GetMonoBitmap()), std::string(c.result) + "\n") << std::hex << c.rop;
        }
    }
    CDC dc = CDC::CreateMono(4, 1);
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 1, src, 0, 0, 0x00AA0029)) << "an operation we do not know";
}

TEST(GdiDraw, StretchMirrorAndClip)
{
    struct Case {
        const char* name;
        int x, width, sx, sw;
        const char* src;
        const char* result;
    };
    const Case cases[] = {
        {"doubling", 0, 8, 0, 4, "1011", "11001111"},
        {"mirrored by a negative target width", 8, -8, 0, 4, "1000", "00000011"},
        {"mirrored by a negative source width", 0, 4, 4, -4, "1110", "0111"},
        {"halving keeps any ink of a pair", 0, 2, 0, 4, "0100", "10"},
        {"clipped at both ends", -2, 12, 0, 6, "110011", "11000011"},
        {"source outside reads as white", 0, 4, 2, 4, "1111", "1100"},
    };
    for (const Case& c : cases) {
        CDC dc = CDC::CreateMono(8, 1);
        dc.StretchBlt(c.x, 0, c.width, 1, BitmapFromText(c.src), c.sx, 0, c.sw, 1, SRCCOPY);
        const int shown = std::min(8, std::abs(c.width));
        EXPECT_EQ(BitmapToText(dc.GetMonoBitmap(), CRect(0, 0, c.x < 0 ? 8 : shown, 1)), std::string(c.result) + "\n")
            << c.name;
    }
}

TEST(GdiDraw, MonochromeAndColourConvertByTheContextColours)
{
    // Monochrome onto colour: 0 bits take the text colour, 1 bits the background.
    CDC colour = CDC::CreateColor(2, 1);
    colour.SetTextColor(RGB(255, 0, 0));
    colour.SetBkColor(RGB(0, 0, 255));
    colour.BitBlt(0, 0, 2, 1, BitmapFromText("10"), 0, 0, SRCCOPY);
    EXPECT_EQ(colour.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(colour.GetPixel(1, 0), RGB(0, 0, 255));

    // Colour onto monochrome: pixels of the source's background colour become white.
    CDC src = CDC::CreateColor(3, 1, kWhite);
    src.FillSolidRect(CRect(0, 0, 1, 1), RGB(0, 255, 0));
    src.FillSolidRect(CRect(1, 0, 2, 1), RGB(0, 0, 0));
    src.SetBkColor(RGB(0, 255, 0));
    CDC mono = CDC::CreateMono(3, 1);
    mono.BitBlt(0, 0, 3, 1, src, 0, 0, SRCCOPY);
    EXPECT_EQ(BitmapToText(mono.GetMonoBitmap()), "011\n") << "green is the background; white is not";

    // A decoded picture onto monochrome: the target's background colour becomes white.
    const std::uint32_t pixels[] = {0xFFFFFFFF, 0xFFFFFFFE, 0xFF000000};
    const CImagePixels image{reinterpret_cast<const std::uint8_t*>(pixels), 3, 1, 12};
    CDC mask = CDC::CreateMono(3, 1);
    mask.SetBkColor(kWhite);
    EXPECT_TRUE(mask.StretchDIBits(0, 0, 3, 1, 0, 0, 3, 1, image, SRCCOPY));
    EXPECT_EQ(BitmapToText(mask.GetMonoBitmap()), "011\n") << "only exact white is background";
}

TEST(GdiDraw, RasterOperationsOnColourWorkBitwise)
{
    struct Case {
        DWORD rop;
        COLORREF result;
    };
    const COLORREF dst = RGB(0x12, 0x34, 0x56), src = RGB(0xF0, 0x0F, 0xFF);
    const Case cases[] = {
        {SRCCOPY, src},
        {SRCAND, RGB(0x10, 0x04, 0x56)},
        {SRCPAINT, RGB(0xF2, 0x3F, 0xFF)},
        {SRCINVERT, RGB(0xE2, 0x3B, 0xA9)},
        {NOTSRCCOPY, RGB(0x0F, 0xF0, 0x00)},
        {DSTINVERT, RGB(0xED, 0xCB, 0xA9)},
    };
    const CDC source = CDC::CreateColor(1, 1, src);
    for (const Case& c : cases) {
        CDC dc = CDC::CreateColor(1, 1, dst);
        EXPECT_TRUE(dc.BitBlt(0, 0, 1, 1, source, 0, 0, c.rop));
        EXPECT_EQ(dc.GetPixel(0, 0), c.result) << std::hex << c.rop;
    }
}

// A borrowed cairo context cannot be read back, so its transfers are blend modes.
// On black and white they must give what the pixel operations give.
TEST(GdiDraw, BlendModesOfVectorTargetsMatchPixelOperations)
{
    const CMonoBitmap src = BitmapFromText("1010");
    const CMonoBitmap dst = BitmapFromText("1100");
    for (const DWORD rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, DSTINVERT}) {
        for (const bool mirror : {false, true}) {
            CDC reference = CDC::CreateColor(4, 1);
            reference.BitBlt(0, 0, 4, 1, dst, 0, 0, SRCCOPY);
            reference.StretchBlt(mirror ? 4 : 0, 0, mirror ? -4 : 4, 1, src, 0, 0, 4, 1, rop);

            CairoSurfacePtr surface = MonoToArgbSurface(dst);
            cairo_t* cr = cairo_create(surface.get());
            {
                CDC vector = CDC::AttachCairo(cr);
                ASSERT_TRUE(vector.IsVector());
                vector.StretchBlt(mirror ? 4 : 0, 0, mirror ? -4 : 4, 1, src, 0, 0, 4, 1, rop);
            }
            cairo_destroy(cr);
            EXPECT_EQ(BitmapToText(ArgbSurfaceToMono(surface.get())), BitmapToText(reference.GetMonoBitmap()))
                << std::hex << rop << (mirror ? " mirrored" : "");
        }
    }
}

TEST(GdiDraw, TransparentBltSkipsTheKeyColour)
{
    CDC src = CDC::CreateColor(3, 1, kWhite);
    src.FillSolidRect(CRect(1, 0, 2, 1), RGB(0, 0, 255));
    CDC dc = CDC::CreateColor(3, 1, RGB(255, 0, 0));
    EXPECT_TRUE(dc.TransparentBlt(0, 0, 3, 1, src, 0, 0, 3, 1, kWhite));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(255, 0, 0));
}

} // namespace
} // namespace glyph
