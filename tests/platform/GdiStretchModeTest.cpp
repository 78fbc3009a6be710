// The stretch mode of a device context: a colour picture drawn onto one bit per
// pixel keeps the plain conversion in BLACKONWHITE and COLORONCOLOR, and is dithered
// by brightness in HALFTONE, on an 8 x 8 pattern fixed to the target's pixels.
#include "platform/gdi/DeviceContext.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::BitmapToText;

// Blocks of 8 x 8 pixels side by side, one grey level each, as a 32-bit picture or as
// an 8-bit or 4-bit palette picture (rows top-down).
struct BlockPicture {
    std::vector<std::uint8_t> rows;
    std::vector<std::uint32_t> palette;
    CImagePixels pixels;

    BlockPicture(const std::vector<int>& levels, int bits)
    {
        const int width = 8 * static_cast<int>(levels.size());
        const int stride = bits == 32 ? width * 4 : (width * bits + 31) / 32 * 4;
        rows.assign(static_cast<std::size_t>(stride) * 8, 0);
        palette.assign(bits == 32 ? 0 : std::size_t{1} << bits, 0);
        for (std::size_t i = 0; i < levels.size() && bits != 32; ++i) {
            const auto v = static_cast<std::uint32_t>(levels[i]);
            palette[i] = (v << 16) | (v << 8) | v;
        }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t block = static_cast<std::size_t>(x / 8);
                std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
                if (bits == 32) {
                    const auto v = static_cast<std::uint8_t>(levels[block]);
                    row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = v;
                    row[x * 4 + 3] = 0xFF;
                } else {
                    const int bit = x * bits;
                    row[bit / 8] |= static_cast<std::uint8_t>(block << (8 - bits - bit % 8));
                }
            }
        pixels.data = rows.data();
        pixels.width = width;
        pixels.height = 8;
        pixels.stride = stride;
        pixels.bitCount = bits;
        pixels.palette = bits == 32 ? nullptr : palette.data();
    }
};

// One 8 x 8 block's rows of a monochrome context: '1' ink, '0' paper.
std::string Block(const CDC& dc, int block)
{
    std::string text;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            text += dc.GetPixel(8 * block + x, y) == kBlack ? '1' : '0';
        text += '\n';
    }
    return text;
}

const std::string kInk = "11111111\n11111111\n11111111\n11111111\n11111111\n11111111\n11111111\n11111111\n";
const std::string kPaper = "00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n";
// Mid-grey halftoned: every other dot, the top-left one paper.
const std::string kChecker = "01010101\n10101010\n01010101\n10101010\n01010101\n10101010\n01010101\n10101010\n";
const std::string kCheckerShifted =
    "10101010\n01010101\n10101010\n01010101\n10101010\n01010101\n10101010\n01010101\n";

TEST(GdiStretchMode, ModeAndSourceKindDecideHowGreyBecomesOneBit)
{
    struct Case {
        int mode;
        int bits;
        std::string black, white, grey;
    };
    // The plain conversion: only the background colour (white) becomes paper.
    const Case cases[] = {
        {BLACKONWHITE, 32, kInk, kPaper, kInk},   {BLACKONWHITE, 8, kInk, kPaper, kInk},
        {COLORONCOLOR, 32, kInk, kPaper, kInk},   {COLORONCOLOR, 8, kInk, kPaper, kInk},
        {COLORONCOLOR, 4, kInk, kPaper, kInk},    {HALFTONE, 32, kInk, kPaper, kChecker},
        {HALFTONE, 8, kInk, kPaper, kChecker},    {HALFTONE, 4, kInk, kPaper, kChecker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " bits " + std::to_string(c.bits));
        const BlockPicture picture({0, 255, 128}, c.bits);
        CDC dc = CDC::CreateMono(24, 8);
        EXPECT_EQ(dc.GetStretchBltMode(), BLACKONWHITE);
        EXPECT_EQ(dc.SetStretchBltMode(c.mode), BLACKONWHITE);
        ASSERT_TRUE(dc.StretchDIBits(0, 0, 24, 8, 0, 0, 24, 8, picture.pixels, SRCCOPY));
        EXPECT_EQ(Block(dc, 0), c.black);
        EXPECT_EQ(Block(dc, 1), c.white);
        EXPECT_EQ(Block(dc, 2), c.grey);
    }
    CDC dc = CDC::CreateMono(1, 1);
    EXPECT_EQ(dc.SetStretchBltMode(2), 0);
    EXPECT_EQ(dc.GetStretchBltMode(), BLACKONWHITE);
}

// Each level whitens its share of every 8 x 8 block, wherever the picture lands.
TEST(GdiStretchMode, HalftoneFollowsTheLevelOnTheTargetsGrid)
{
    const std::vector<int> levels{0, 32, 64, 128, 191, 224, 250, 255};
    const int paper[] = {0, 8, 16, 32, 48, 56, 63, 64};
    const BlockPicture picture(levels, 32);
    for (const int shift : {0, 3}) {
        CDC dc = CDC::CreateMono(80, 8);
        dc.SetStretchBltMode(HALFTONE);
        ASSERT_TRUE(dc.StretchDIBits(shift, 0, 64, 8, 0, 0, 64, 8, picture.pixels, SRCCOPY));
        for (std::size_t i = 0; i < levels.size(); ++i) {
            int white = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    white += dc.GetPixel(shift + 8 * static_cast<int>(i) + x, y) == kWhite ? 1 : 0;
            EXPECT_EQ(white, paper[i]) << "level " << levels[i] << " shift " << shift;
        }
    }
    // The pattern belongs to the target's pixels: grey landing one pixel further on
    // shows the dots of that place; a brush origin moves the pattern with it.
    const BlockPicture grey({128}, 32);
    CDC moved = CDC::CreateMono(9, 8);
    moved.SetStretchBltMode(HALFTONE);
    ASSERT_TRUE(moved.StretchDIBits(1, 0, 8, 8, 0, 0, 8, 8, grey.pixels, SRCCOPY));
    moved.SetViewportOrg({1, 0});
    EXPECT_EQ(Block(moved, 0), kCheckerShifted);
    CDC origin = CDC::CreateMono(8, 8);
    origin.SetStretchBltMode(HALFTONE);
    EXPECT_EQ(origin.SetBrushOrg({-1, 0}), (CPoint{0, 0}));
    ASSERT_TRUE(origin.StretchDIBits(0, 0, 8, 8, 0, 0, 8, 8, grey.pixels, SRCCOPY));
    EXPECT_EQ(Block(origin, 0), kCheckerShifted);
}

// Transparency keeps its exact key: pure white leaves the target as it was, the
// rest is halftoned. Colour targets take the pixels as they are in every mode.
TEST(GdiStretchMode, TransparentKeyStaysExactAndColourTargetsIgnoreTheMode)
{
    const BlockPicture picture({255, 128, 254}, 32);
    CDC mono = CDC::CreateMono(24, 8);
    mono.PatBlt(0, 0, 24, 8, BLACKNESS);
    mono.SetStretchBltMode(HALFTONE);
    ASSERT_TRUE(mono.TransparentDIBits(0, 0, 24, 8, 0, 0, 24, 8, picture.pixels, kWhite));
    EXPECT_EQ(Block(mono, 0), kInk);
    EXPECT_EQ(Block(mono, 1), kChecker);
    // Nearly white is no key: it is drawn, as paper.
    EXPECT_EQ(Block(mono, 2), kPaper);

    for (const int mode : {BLACKONWHITE, HALFTONE}) {
        CDC colour = CDC::CreateColor(24, 8);
        colour.SetStretchBltMode(mode);
        ASSERT_TRUE(colour.StretchDIBits(0, 0, 24, 8, 0, 0, 24, 8, picture.pixels, SRCCOPY));
        EXPECT_EQ(colour.GetPixel(9, 1), RGB(128, 128, 128)) << mode;
        EXPECT_EQ(colour.GetPixel(17, 2), RGB(254, 254, 254)) << mode;
    }
}

} // namespace
} // namespace glyph
