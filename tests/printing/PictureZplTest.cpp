// Picture objects on a ZPL printer: the outside renderer draws the job, and the
// picture must stand in its frame upright or turned as the object is, at the frame's
// size, in the ink a white label shows (dark parts black, light parts paper).
#include "ZplRenderJudge.h"
#include "ZplTestSupport.h"

#include "document/Document.h"
#include "objects/DrawPicture.h"
#include "support/BitmapText.h"
#include "support/PictureJudge.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

// pattern.png in ink: the black square and the red one print, white and light grey
// stay paper.
CMonoBitmap PatternInk()
{
    CMonoBitmap ink(32, 16);
    ink.FillRect(8, 0, 16, 8);
    ink.FillRect(24, 8, 32, 16);
    return ink;
}

// The bitmap turned a quarter counter-clockwise `turns` times, as objects turn.
CMonoBitmap Turned(const CMonoBitmap& source, int turns)
{
    CMonoBitmap out = source.Clone();
    for (int t = 0; t < turns; ++t) {
        CMonoBitmap next(out.Height(), out.Width());
        for (int y = 0; y < next.Height(); ++y)
            for (int x = 0; x < next.Width(); ++x)
                next.SetBlack(x, y, out.IsBlack(out.Width() - 1 - y, x));
        out = std::move(next);
    }
    return out;
}

// Stretched to the size by taking the source pixel under each pixel's centre.
CMonoBitmap Stretched(const CMonoBitmap& source, int width, int height)
{
    CMonoBitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.SetBlack(x, y, source.IsBlack((2 * x + 1) * source.Width() / (2 * width),
                                              (2 * y + 1) * source.Height() / (2 * height)));
    return out;
}

CMonoBitmap Cut(const CMonoBitmap& bitmap, const CRect& area)
{
    CMonoBitmap out(area.Width(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            out.SetBlack(x, y, bitmap.IsBlack(area.left + x, area.top + y));
    return out;
}

TEST(PictureZpl, ThePrinterDrawsThePictureTurnedAndStretchedIntoItsFrame)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        test::ZplDocument job;
        // 11 x 5 mm: about 88 x 40 dots, a row width that is no multiple of 8.
        const bool odd = (rotation & 1) != 0;
        const CRect frame = odd ? CRect(1000, 500, 1500, 1600) : CRect(1000, 500, 2100, 1000);
        auto* picture = static_cast<CDrawPicture*>(job.doc.AddObject(std::make_unique<CDrawPicture>(frame)));
        picture->m_nSource = PICSOURCE_LINKED;
        picture->m_strFileName = kPictures + "pattern.png";
        picture->m_nScaling = PICSCALE_FIT;
        picture->m_bKeepAspect = 0;
        picture->m_nRotation = rotation;
        picture->RecalcRect();
        ASSERT_TRUE(picture->GetImage().IsValid());

        const CRect device = picture->GetDeviceRect(nullptr);
        const test::ZplRendering r = test::RenderZpl(job.Print(1), 50, 30, test::ZplDocument::kDpi);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.labels.size(), 1U);
        const CMonoBitmap expected = Stretched(Turned(PatternInk(), rotation), device.Width(), device.Height());
        const CMonoBitmap drawn = Cut(r.labels.front(), device);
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
