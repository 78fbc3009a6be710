#include "dialogs/FontSample.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(FontSampleTest, SampleTextFollowsTheCharacterSet)
{
    EXPECT_EQ(GetSampleText(134), "简体中文ABCD0123");
    EXPECT_EQ(GetSampleText(136), "繁體中文ABCD0123");
    EXPECT_EQ(GetSampleText(0), "ABCDefgh0123");
    EXPECT_EQ(GetSampleText(204), "ABCDefgh0123");
}

// The ink of the sample: its bounding box in a rendered box.
CRect InkBox(const CDC& dc)
{
    CRect ink(dc.Width(), dc.Height(), -1, -1);
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            if (dc.GetPixel(x, y) != kWhite) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

TEST(FontSampleTest, TheSampleIsCentredAcrossAndItsCapitalsDownTheBox)
{
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfFaceName = "Liberation Sans";
    lf.lfCharSet = 0;
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(lf));
    for (int spacing : {0, 4}) {
        CDC dc = CDC::CreateColor(300, 60);
        DrawFontSample(dc, CRect(0, 0, 300, 60), font, spacing, kBlack);
        const CRect ink = InkBox(dc);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_NEAR(ink.left, 300 - ink.right, 3 + spacing) << spacing;
        // Capitals stand on the baseline; 'g' hangs below it, so the top is the check:
        // the cap height (about 0.72 em) is centred.
        EXPECT_NEAR(ink.top, (60 - 14) / 2, 3) << spacing;
    }
}

} // namespace
} // namespace glyph
