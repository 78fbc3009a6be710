#include "printing/PrnProcessor.h"

#include "document/Document.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

// A pattern with runs and single bytes of every kind, at widths that need row
// padding in both formats.
CMonoBitmap Pattern(int width, int height)
{
    CMonoBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 3 + y * 5) % 7 == 0 || (y == 1 && x < 40) || x == width - 1)
                bitmap.SetBlack(x, y);
    return bitmap;
}

TEST(BitmapData, PcxAndBmpReadBackPixelForPixel)
{
    CGMDoc doc;
    CPrnProcessor driver(doc);
    for (int width : {1, 13, 16, 17, 33, 100}) {
        const CMonoBitmap bitmap = Pattern(width, 5);
        for (int format : {BITMAPDATA_PCX, BITMAPDATA_BMP}) {
            const std::vector<std::uint8_t> bytes = driver.GetBitmapData(bitmap, format);
            CImage image;
            ASSERT_TRUE(image.Decode(bytes, format == BITMAPDATA_PCX ? IMAGE_FORMAT_PCX : IMAGE_FORMAT_BMP)) << image.GetLastError() << " format " << format;
            ASSERT_EQ(image.GetWidth(), width);
            ASSERT_EQ(image.GetHeight(), 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(image.GetPixelColor(x, y) == RGB(0, 0, 0), bitmap.IsBlack(x, y))
                        << "format " << format << " width " << width << " at " << x << "," << y;
        }
    }
    EXPECT_TRUE(driver.GetBitmapData(Pattern(8, 2), 2).empty()) << "no third format";
    EXPECT_TRUE(driver.GetBitmapData(CMonoBitmap(), BITMAPDATA_BMP).empty());
}

TEST(BitmapData, HeaderFieldsAndRunLengths)
{
    CGMDoc doc;
    CPrnProcessor driver(doc);
    CMonoBitmap bitmap(16, 1); // one row of two bytes: 0x00 (a byte above 0xBF follows as white 0xFF)
    bitmap.FillRow(0, 0, 8);
    const std::vector<std::uint8_t> pcx = driver.GetBitmapData(bitmap, BITMAPDATA_PCX);
    ASSERT_EQ(pcx.size(), 128u + 3u);
    EXPECT_EQ(pcx[66], 2) << "bytes per row";
    // Palette: black at 16-18, then 0xFF at 19-23, the rest of the 48 bytes zero.
    std::vector<std::uint8_t> palette(48, 0);
    std::fill(palette.begin() + 3, palette.begin() + 8, std::uint8_t{0xFF});
    EXPECT_EQ(std::vector<std::uint8_t>(pcx.begin() + 16, pcx.begin() + 64), palette);
    // 0x00 alone is written as it is; 0xFF alone goes behind 0xC1.
    EXPECT_EQ(std::vector<std::uint8_t>(pcx.begin() + 128, pcx.end()), (std::vector<std::uint8_t>{0x00, 0xC1, 0xFF}));

    const std::vector<std::uint8_t> bmp = driver.GetBitmapData(CMonoBitmap(16, 3), BITMAPDATA_BMP);
    ASSERT_EQ(bmp.size(), 62u + 4u * 3u) << "two-byte rows padded to four";
    EXPECT_EQ(bmp[2], bmp.size());
    EXPECT_EQ(bmp[38] | (bmp[39] << 8), 7991) << "203 dpi";
}

} // namespace
} // namespace glyph
