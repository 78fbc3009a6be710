// Picture objects on a ZPL printer: the outside renderer draws the job, and the
// picture must stand in its frame upright or turned as the object is, at the frame's
// size, in the ink a white label shows (dark parts black, light parts paper).
#include "PictureTestSupport.h"
#include "ZplRenderJudge.h"
#include "ZplTestSupport.h"

#include "document/Document.h"
#include "objects/DrawPicture.h"
#include "support/BitmapText.h"
#include "support/PictureJudge.h"
#include "support/PdfRender.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

TEST(PictureZpl, ThePrinterDrawsThePictureTurnedAndStretchedIntoItsFrame)
{
    for (int rotation = 0; rotation < 4; ++rotation)
        for (const int compress : {0, 1}) {
            if (compress == 0 && rotation != 0)
                continue; // the plain rows once: the turns do not change how they are written
            SCOPED_TRACE("rotation " + std::to_string(rotation) + " compress " + std::to_string(compress));
            test::ZplDocument job;
            CDrawPicture* picture =
                &test::AddFittedPicture(job.doc, test::kPictureFixtures + "pattern.png", rotation);
            ASSERT_TRUE(picture->GetImage().IsValid());

            const CRect device = picture->GetDeviceRect(nullptr);
            // Graphics as plain hexadecimal rows and in the printer's compressed form.
            DRIVERSETTINGS settings = test::WrittenSettings();
            settings[ZPLS_COMPRESS_GRAPHICS] = compress;
            const test::ZplRendering r =
                test::RenderZpl(job.Print(1, 1, &settings), 50, 30, test::ZplDocument::kDpi);
            ASSERT_TRUE(r.ok) << r.error;
            ASSERT_EQ(r.labels.size(), 1U);
            const CMonoBitmap expected =
                test::Stretched(test::Turned(test::PatternInk(), rotation), device.Width(), device.Height());
            const CMonoBitmap drawn =
                test::CutOut(r.labels.front(), device.left, device.top, device.Width(), device.Height());
            EXPECT_TRUE(test::DiffersOnlyAtEdges(drawn, expected))
                << "drawn\n" << test::BitmapToText(drawn) << "expected\n" << test::BitmapToText(expected);
            // Nothing prints outside the frame.
            const CRect ink = test::InkBounds(r.labels.front());
            EXPECT_TRUE(ink.left >= device.left && ink.top >= device.top && ink.right <= device.right &&
                        ink.bottom <= device.bottom)
                << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        }
}

} // namespace
} // namespace glyph
