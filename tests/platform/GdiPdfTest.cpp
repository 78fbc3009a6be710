#include "platform/gdi/DeviceContext.h"

#include "support/BitmapText.h"
#include "support/PdfRender.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HavePoppler() { return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0; }

class GdiPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("glyph-gdi-pdf-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

CFont Face(const char* face, int height)
{
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = height;
    CFont font;
    font.CreateFontIndirect(lf);
    return font;
}

// Dark pixels of a binary PGM (as pdftoppm -gray writes it) inside a rectangle.
int DarkPixels(const std::string& pgm, const CRect& area)
{
    std::istringstream in(pgm);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    in.get();
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    int dark = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, width); ++x)
            dark += static_cast<unsigned char>(pgm[start + static_cast<std::size_t>(y) * width + x]) < 128;
    return dark;
}

TEST_F(GdiPdf, WritesTextAndDrawsOcrBAsOutlines)
{
    const fs::path pdf = m_dir / "label.pdf";
    CRect ocrArea;
    {
        // 300 dots per inch on a 200 x 100 pt page: 833 x 417 dots.
        CDC dc = CDC::CreatePdf(pdf.string(), 200, 100, 300, 300);
        ASSERT_TRUE(dc.IsValid());
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 833);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(Face("Arial", -60));
        dc.TextOut(30, 30, "Glyphmill 42");
        dc.SelectObject(Face("OCR-B 10 Pitch BT", -60));
        dc.TextOut(30, 200, "OCR 456");
        const CSize ext = dc.GetTextExtent("OCR 456");
        ocrArea = CRect(30 * 72 / 300, 200 * 72 / 300, (30 + ext.cx) * 72 / 300, (200 + ext.cy) * 72 / 300);
        EXPECT_TRUE(dc.EndPage());
        EXPECT_TRUE(dc.Close());
    }
    const std::string bytes = ReadFile(pdf);
    ASSERT_EQ(bytes.rfind("%PDF-1.", 0), 0u);
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos);

    if (!HavePoppler())
        FAIL() << "poppler-utils (pdftotext, pdftoppm) is needed to read the file back";
    const fs::path txt = m_dir / "label.txt";
    ASSERT_EQ(std::system(("pdftotext '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
    const std::string text = ReadFile(txt);
    EXPECT_NE(text.find("Glyphmill 42"), std::string::npos) << text;
    EXPECT_EQ(text.find("OCR"), std::string::npos) << "OCR B goes in as outlines, not as a font";

    const fs::path png = m_dir / "page";
    ASSERT_EQ(std::system(("pdftoppm -r 72 -gray -singlefile '" + pdf.string() + "' '" + png.string() + "'").c_str()), 0);
    const std::string pgm = ReadFile(m_dir / "page.pgm");
    EXPECT_GT(DarkPixels(pgm, ocrArea), 40) << "the outlines are drawn";
    EXPECT_EQ(DarkPixels(pgm, CRect(0, 80, 200, 100)), 0) << "nothing below the text";
}

TEST_F(GdiPdf, FramesOfEveryPenWidthHaveTheirEdgesOnWholeDots)
{
    // Each frame on a 203 dpi page, rendered by poppler at 203 dpi: its sides are as
    // many dots thick as the pen, the same on all four sides.
    const fs::path pdf = m_dir / "frames.pdf";
    constexpr int kDpi = 203;
    const int widths[] = {1, 2, 3, 4};
    {
        CDC dc = CDC::CreatePdf(pdf.string(), 200, 100, kDpi, kDpi);
        ASSERT_TRUE(dc.IsValid());
        dc.SelectObject(CBrush::Hollow());
        for (std::size_t i = 0; i < std::size(widths); ++i) {
            CPen pen;
            pen.width = widths[i];
            dc.SelectObject(pen);
            const int left = 20 + 120 * static_cast<int>(i);
            dc.Rectangle(left, 40, left + 80, 120);
        }
        EXPECT_TRUE(dc.Close());
    }
    if (!HavePoppler())
        FAIL() << "poppler-utils (pdftoppm) is needed to read the file back";
    const CMonoBitmap page = test::RenderPdfPage(pdf.string(), 1, kDpi);
    ASSERT_FALSE(page.IsEmpty());
    for (std::size_t i = 0; i < std::size(widths); ++i) {
        const int w = widths[i];
        const int left = 20 + 120 * static_cast<int>(i);
        const CMonoBitmap frame = test::CutOut(page, left - 10, 30, 100, 100);
        const CRect ink = test::InkBounds(frame);
        const auto thickness = [&](int x, int y, int dx, int dy) {
            int n = 0;
            while (x >= 0 && y >= 0 && x < frame.Width() && y < frame.Height() && !frame.IsBlack(x, y)) {
                x += dx;
                y += dy;
            }
            while (x >= 0 && y >= 0 && x < frame.Width() && y < frame.Height() && frame.IsBlack(x, y)) {
                x += dx;
                y += dy;
                ++n;
            }
            return n;
        };
        const int middleX = (ink.left + ink.right) / 2, middleY = (ink.top + ink.bottom) / 2;
        EXPECT_EQ(thickness(0, middleY, 1, 0), w) << "left side, pen " << w;
        EXPECT_EQ(thickness(frame.Width() - 1, middleY, -1, 0), w) << "right side, pen " << w;
        EXPECT_EQ(thickness(middleX, 0, 0, 1), w) << "top side, pen " << w;
        EXPECT_EQ(thickness(middleX, frame.Height() - 1, 0, -1), w) << "bottom side, pen " << w;
        EXPECT_EQ(ink.Width(), 80 + 2 * (w / 2)) << "pen " << w << " centred on the frame";
    }
}

TEST_F(GdiPdf, UnwritablePathGivesAnInvalidContext)
{
    CDC dc = CDC::CreatePdf((m_dir / "missing" / "x.pdf").string(), 100, 100, 300, 300);
    EXPECT_FALSE(dc.IsValid());
    EXPECT_FALSE(dc.TextOut(0, 0, "x"));
    EXPECT_FALSE(dc.Close());
}

} // namespace
} // namespace glyph
