// Texts in a face the printer lacks go to a ZPL printer as pictures. The outside
// renderer draws the job, and its ink must be the ink of the text's own picture
// where the text's rectangle puts it: right-to-left and joined texts, in every
// rotation.
#include "ZplRenderJudge.h"
#include "ZplTestSupport.h"

#include "document/Document.h"
#include "objects/DrawText.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

TEST(TextPictureZpl, ThePrinterDrawsThePictureOfTheTextInItsPlace)
{
    const char* texts[] = {"שלום עולם 42", "مرحبا بالعالم"};
    for (const char* value : texts) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            SCOPED_TRACE(std::string(value) + " rotation " + std::to_string(rotation));
            test::ZplDocument job;
            // Centred on the middle of the 50 x 30 mm label, so that it stays on it
            // in every rotation.
            CDrawText& text = job.AddText(CRect(2500, 1500, 2500, 1500), "Arial", 1200, value, rotation);
            text.m_nAlign = TEXTALIGN_CENTER;
            text.m_rect = CRect(2500, 1500, 2500, 1500);
            text.RecalcRect();
            const CRect device = text.GetDeviceRect(nullptr);
            CRect expected = test::InkBounds(text.CreateMonoBitmap(nullptr));
            ASSERT_FALSE(expected.IsRectEmpty());
            expected.OffsetRect(device.TopLeft());
            const test::ZplRendering r = test::RenderZpl(job.Print(1), 50, 30, test::ZplDocument::kDpi);
            ASSERT_TRUE(r.ok) << r.error;
            ASSERT_EQ(r.labels.size(), 1U);
            const CRect ink = test::InkBounds(r.labels.front());
            EXPECT_NEAR(ink.left, expected.left, 1);
            EXPECT_NEAR(ink.top, expected.top, 1);
            EXPECT_NEAR(ink.right, expected.right, 1);
            EXPECT_NEAR(ink.bottom, expected.bottom, 1);
        }
    }
}

} // namespace
} // namespace glyph
