// Picture objects printed through the system driver: poppler renders the job's PDF,
// and the picture must stand in its frame turned and mirrored as the object says,
// with its transparent parts white on the label.
#include "PictureTestSupport.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "objects/DrawPicture.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/DriverModeJob.h"
#include "printing/GDIPrinter.h"
#include "printing/PageDrawer.h"
#include "support/BitmapText.h"
#include "support/PdfRender.h"
#include "support/PictureJudge.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glyph {
namespace {

constexpr int kDpi = 203;

// One 50 x 30 mm label a page at 203 dpi; the picture's frame in device dots on
// the page, and the page as poppler draws it.
struct PrintedPicture {
    CRect frame;
    CMonoBitmap page;
};

PrintedPicture PrintPicture(const std::string& file, int rotation, int mirror)
{
    CGMDoc doc;
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nPrinterLanguage = PL_WINDOWS;
    f.m_nRows = f.m_nColumns = 1;
    f.m_rectMargins = CRect(0, 0, 0, 0);
    f.m_sizeLabel = {5000, 3000};
    f.m_nDpiX = f.m_nDpiY = kDpi;
    f.m_pageNumber.m_bPrint = 0;
    CDrawPicture* picture = &test::AddFittedPicture(doc, file, rotation, mirror);
    EXPECT_TRUE(picture->GetImage().IsValid());
    f.m_nQuantity = 1;

    CGDIPrinter driver{doc};
    CPageDrawer drawer{doc, driver};
    EXPECT_TRUE(driver.BeginPrint(true));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("glyph-picture-" + std::to_string(::getpid()) + ".pdf")).string();
    bool cancelled = false;
    EXPECT_TRUE(WriteDriverModePdf(doc, driver, path, cancelled));
    PrintedPicture out;
    out.page = test::RenderPdfPage(path, 1, kDpi);
    std::filesystem::remove(path);
    CDC grid = CDC::CreateMono(1, 1);
    grid.SetResolution(kDpi, kDpi);
    const std::vector<PageSlot> slots = drawer.GetSlots(grid, 1);
    EXPECT_FALSE(slots.empty());
    out.frame = picture->GetDeviceRect(&grid);
    if (!slots.empty())
        out.frame.OffsetRect(slots.front().origin);
    driver.EndPrint();
    return out;
}

// bmp1.bmp is the pattern's ink in black and white: poppler's rendering shows it as
// it is, without dithering a colour.
TEST(PicturePdf, TurnedAndMirroredPicturesStandInTheirFrames)
{
    for (int rotation = 0; rotation < 4; ++rotation)
        for (int mirror = 0; mirror <= 2; ++mirror) {
            SCOPED_TRACE("rotation " + std::to_string(rotation) + " mirror " + std::to_string(mirror));
            const PrintedPicture printed = PrintPicture(test::kPictureFixtures + "kinds/bmp1.bmp", rotation, mirror);
            const CRect& frame = printed.frame;
            // Mirror mode 1 mirrors along the reading direction, 2 across it.
            CMonoBitmap upright = test::PatternInk();
            if (mirror == 1)
                upright = test::Mirrored(upright);
            if (mirror == 2)
                upright = test::Turned(test::Mirrored(test::Turned(upright, 1)), 3);
            const CMonoBitmap expected =
                test::Stretched(test::Turned(upright, rotation), frame.Width(), frame.Height());
            const CMonoBitmap drawn = test::CutOut(printed.page, frame.left, frame.top, frame.Width(), frame.Height());
            EXPECT_TRUE(test::DiffersOnlyAtEdges(drawn, expected))
                << "drawn\n" << test::BitmapToText(drawn) << "expected\n" << test::BitmapToText(expected);
        }
}

// A picture whose transparent part hides black pixels prints that part white, on
// paper as on the screen; its opaque black prints.
TEST(PicturePdf, TransparentPartsPrintWhite)
{
    for (const char* file : {"kinds/alpha-hidden-black.png", "kinds/transparent.gif", "transparent.png"}) {
        SCOPED_TRACE(file);
        const PrintedPicture printed = PrintPicture(test::kPictureFixtures + file, 0, 0);
        const CRect& frame = printed.frame;
        // The pattern's squares are a quarter of the frame's width and half its height.
        const auto square = [&](int column, int row) {
            const int w = frame.Width() / 4, h = frame.Height() / 2;
            return test::CutOut(printed.page, frame.left + column * w + 2, frame.top + row * h + 2, w - 4, h - 4);
        };
        EXPECT_TRUE(test::InkBounds(square(3, 1)).IsRectEmpty()) << test::BitmapToText(square(3, 1));
        const CMonoBitmap black = square(1, 0);
        EXPECT_EQ(test::InkBounds(black), CRect(0, 0, black.Width(), black.Height()));
    }
}

} // namespace
} // namespace glyph
