// Picture objects on a ZPL printer: the outside renderer draws the job, and the
// picture must stand in its frame upright or turned as the object is, at the frame's
// size, in the ink a white label shows (dark parts black, light parts paper; a grey
// or colour picture halftoned, so that its shades show as shares of dots).
#include "PictureTestSupport.h"
#include "ZplRenderJudge.h"
#include "ZplTestSupport.h"

#include "document/Document.h"
#include "objects/DrawPicture.h"
#include "objects/PictureImage.h"
#include "platform/image/Dib.h"
#include "support/BitmapText.h"
#include "support/EmfWriter.h"
#include "support/PictureJudge.h"
#include "support/PdfRender.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
            const CMonoBitmap drawn =
                test::CutOut(r.labels.front(), device.left, device.top, device.Width(), device.Height());
            // pattern.png has 24 bits per pixel: its grey and red squares are halftoned.
            const std::string fault = test::HalftonedPatternFault(drawn, rotation);
            EXPECT_TRUE(fault.empty()) << fault << "\n" << test::BitmapToText(drawn);
            // Nothing prints outside the frame.
            const CRect ink = test::InkBounds(r.labels.front());
            EXPECT_TRUE(ink.left >= device.left && ink.top >= device.top && ink.right <= device.right &&
                        ink.bottom <= device.bottom)
                << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        }
}

// A picture linked to the file, fitted to the frame (0.01 mm) without turning.
CDrawPicture& AddPictureIn(CGMDoc& doc, const std::string& file, CRect frame)
{
    auto* picture = static_cast<CDrawPicture*>(doc.AddObject(std::make_unique<CDrawPicture>(frame)));
    picture->m_nSource = PICSOURCE_LINKED;
    picture->m_strFileName = file;
    picture->m_nScaling = PICSCALE_FIT;
    picture->m_bKeepAspect = 0;
    picture->RecalcRect();
    return *picture;
}

// The job's one label as the outside renderer draws it; empty (and the test failed)
// when the renderer draws no single label.
CMonoBitmap RenderedLabel(test::ZplDocument& job)
{
    const test::ZplRendering r = test::RenderZpl(job.Print(1), 50, 30, test::ZplDocument::kDpi);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.labels.size(), 1U);
    return r.ok && r.labels.size() == 1 ? r.labels.front().Clone() : CMonoBitmap();
}

// grey-ramp.png runs from white (left) to black (right), one grey level per column
// of its 256: printed 40 mm wide, each eighth of it must hold about as many black
// dots as that eighth of the ramp is dark. A threshold would print the left half
// blank and the right half solid.
TEST(PictureZpl, AGreyRampPrintsItsShadesAsSharesOfDots)
{
    test::ZplDocument job;
    CDrawPicture& picture = AddPictureIn(job.doc, test::kPictureFixtures + "grey-ramp.png", CRect(500, 500, 4500, 1100));
    ASSERT_TRUE(picture.GetImage().IsValid());
    ASSERT_EQ(picture.GetImage().m_nBitCount, 8);
    const CRect device = picture.GetDeviceRect(nullptr);
    const CMonoBitmap label = RenderedLabel(job);
    ASSERT_FALSE(label.IsEmpty());
    const CMonoBitmap drawn = test::CutOut(label, device.left, device.top, device.Width(), device.Height());
    constexpr int kBands = 8;
    for (int band = 0; band < kBands; ++band) {
        const int x0 = device.Width() * band / kBands, x1 = device.Width() * (band + 1) / kBands;
        int black = 0;
        double darkness = 0;
        for (int x = x0; x < x1; ++x) {
            // The ramp's column under this dot's centre: level 255 - column.
            const int column = (2 * x + 1) * 256 / (2 * device.Width());
            darkness += column / 255.0 * drawn.Height();
            for (int y = 0; y < drawn.Height(); ++y)
                black += drawn.IsBlack(x, y) ? 1 : 0;
        }
        const double dots = static_cast<double>((x1 - x0) * drawn.Height());
        EXPECT_NEAR(black / dots, darkness / dots, 0.04) << "band " << band;
    }
}

// Pictures of black and white come out dot for dot as a threshold gives them: the
// pattern's ink as a 1-bit picture, and the same pixels held at 24 bits per pixel
// (drawn halftoned, where pure black and pure white stay as they are).
TEST(PictureZpl, BlackAndWhitePicturesPrintDotForDot)
{
    std::vector<std::string> labels;
    for (const int bits : {1, 24}) {
        SCOPED_TRACE(bits);
        test::ZplDocument job;
        CDrawPicture& picture = test::AddFittedPicture(job.doc, test::kPictureFixtures + "kinds/bmp1.bmp", 0);
        ASSERT_TRUE(picture.GetImage().IsValid());
        if (bits == 24) {
            // The same pixels as a 24-bit picture stored with the document.
            CImageObject& image = picture.GetImage();
            const int w = image.GetWidth(), h = image.GetHeight();
            std::vector<std::uint8_t> dib = MakeDib(w, h, 24, {});
            const DibLayout layout = *ParseDib(dib);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    SetDibPixel(layout, dib.data(), x, y, DibColorToValue(24, image.GetPixelColor(x, y)));
            ASSERT_TRUE(image.Attach(std::move(dib)));
            picture.m_nSource = PICSOURCE_EMBEDDED;
            picture.m_strFileName.clear();
            picture.RecalcRect();
        }
        ASSERT_EQ(picture.GetImage().m_nBitCount, bits);
        const CRect device = picture.GetDeviceRect(nullptr);
        const CMonoBitmap label = RenderedLabel(job);
        ASSERT_FALSE(label.IsEmpty());
        const CMonoBitmap drawn = test::CutOut(label, device.left, device.top, device.Width(), device.Height());
        const CMonoBitmap expected = test::Stretched(test::PatternInk(), device.Width(), device.Height());
        EXPECT_TRUE(test::DiffersOnlyAtEdges(drawn, expected))
            << "drawn\n" << test::BitmapToText(drawn) << "expected\n" << test::BitmapToText(expected);
        labels.push_back(test::BitmapToText(label));
    }
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0], labels[1]);
}

// JPEG 2000 and PGX pictures (fixtures/pictures/jpeg2000, made by OpenJPEG's tools
// from pattern.png and its grey form) print as their source does: the colour
// pattern halftoned; the grey one, held at 4 bits for its four levels, dot for dot
// as a threshold gives it (the light grey square paper, the dark one ink).
TEST(PictureZpl, Jpeg2000AndPgxPicturesPrintAsTheirSource)
{
    const struct {
        const char* file;
        bool halftoned;
    } cases[] = {
        {"pattern.jp2", true},
        {"pattern.j2k", true},
        {"grey8-ml.pgx", false},
        {"grey16-lm.pgx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::ZplDocument job;
        CDrawPicture& picture = test::AddFittedPicture(job.doc, test::kPictureFixtures + "jpeg2000/" + c.file, 0);
        ASSERT_TRUE(picture.GetImage().IsValid());
        const CRect device = picture.GetDeviceRect(nullptr);
        const CMonoBitmap label = RenderedLabel(job);
        ASSERT_FALSE(label.IsEmpty());
        const CMonoBitmap drawn = test::CutOut(label, device.left, device.top, device.Width(), device.Height());
        if (c.halftoned) {
            const std::string fault = test::HalftonedPatternFault(drawn, 0);
            EXPECT_TRUE(fault.empty()) << fault << "\n" << test::BitmapToText(drawn);
        } else {
            const CMonoBitmap expected = test::Stretched(test::PatternInk(), device.Width(), device.Height());
            EXPECT_TRUE(test::DiffersOnlyAtEdges(drawn, expected))
                << "drawn\n" << test::BitmapToText(drawn) << "expected\n" << test::BitmapToText(expected);
        }
    }
}

// An EMF picture (the pattern's ink as filled boxes, 10 x 10 pixels a dot at 300 dpi,
// so 27.09 x 13.55 mm) at its own size: the picture takes the size the EMF states
// and prints dot for dot as its ink.
TEST(PictureZpl, AnEmfPicturePrintsAtItsOwnSize)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glyph-emf-zpl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "pattern.emf").string();
    const std::vector<std::uint8_t> bytes = test::EmfOfInk(test::PatternInk(), 10, 300);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    test::ZplDocument job;
    // The picture's own size keeps the frame's centre.
    CDrawPicture& picture = AddPictureIn(job.doc, file, CRect(2000, 1000, 2100, 1100));
    picture.m_nScaling = PICSCALE_NATURAL;
    picture.RecalcRect();
    ASSERT_TRUE(picture.GetImage().IsValid()) << picture.GetImage().GetLastError();
    const CRect device = picture.GetDeviceRect(nullptr);
    EXPECT_NEAR(device.Width(), 320 * 203.0 / 300, 1);
    EXPECT_NEAR(device.Height(), 160 * 203.0 / 300, 1);
    const CMonoBitmap label = RenderedLabel(job);
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(label.IsEmpty());
    const CMonoBitmap drawn = test::CutOut(label, device.left, device.top, device.Width(), device.Height());
    const CMonoBitmap expected = test::Stretched(test::PatternInk(), device.Width(), device.Height());
    EXPECT_TRUE(test::DiffersOnlyAtEdges(drawn, expected))
        << "drawn\n" << test::BitmapToText(drawn) << "expected\n" << test::BitmapToText(expected);
    const CRect ink = test::InkBounds(label);
    EXPECT_TRUE(ink.left >= device.left && ink.top >= device.top && ink.right <= device.right &&
                ink.bottom <= device.bottom);
}

} // namespace
} // namespace glyph
