// Where a driver-mode page lands on a queue's paper, judged by the stock page
// filters: a queue of the CUPS sample DYMO driver (unprintable ends of 14.9 points,
// no custom sizes) hands its raster pages (pdftoraster) to the test instead of the
// printer, and a mark drawn on the page is found in them where the program's
// placement puts it. The choice of paper is judged the same way.
#include "PrintingTestSupport.h"
#include "document/LabelFormat.h"
#include "printing/DriverModeJob.h"
#include "printing/PrintableArea.h"
#include "printing/SpoolPrinter.h"
#include "services/PrinterServices.h"
#include "support/BitmapText.h"
#include "support/CupsFixture.h"
#include "support/CupsRaster.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <fstream>

namespace glyph {
namespace {

// About 2.835 points per millimetre.
constexpr double kPointsPerMm = 72.0 / 25.4;

// A one-page PDF of `page` (0.01 mm) with a black rectangle at `mark` (0.01 mm, y down).
std::string MarkedPdf(CSize page, CRect mark)
{
    // Converts hundredths of a millimetre to points; for example, 2858 gives 28.58 mm, about 81.0
    // pt.
    const auto pt = [](int hundredths) { return hundredths / 100.0 * kPointsPerMm; };
    char content[160];
    // PDF y grows upward, so the rectangle's lower edge is the page height minus the mark's
    // bottom. A 4000-high page and a bottom of 1000 give 3000, about 85.04 pt.
    std::snprintf(content, sizeof content, "0 0 0 rg %.2f %.2f %.2f %.2f re f", pt(mark.left),
                  pt(page.cy - mark.bottom), pt(mark.Width()), pt(mark.Height()));
    char box[96];
    std::snprintf(box, sizeof box, "[0 0 %.2f %.2f]", pt(page.cx), pt(page.cy));
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box + " /Contents 4 0 R >>",
        "<< /Length " + std::to_string(std::strlen(content)) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // The objects are numbered from 1 in array order, matching the references "2 0 R", "3 0 R" and
    // "4 0 R" inside them.
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        // Each object's byte offset is recorded before it is appended, for the cross-reference
        // table.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table covers objects 0 to 4, and entry 0 is the free head of the free list.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t at : offsets) {
        char line[24];
        // Ten-digit offsets give the fixed 20-byte entries that cross-reference tables use.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
        pdf += line;
    }
    // startxref gives the byte offset of the table, recorded before it was appended.
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
         + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

class PrintableAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        signal(SIGPIPE, SIG_IGN);
        // An empty path means the sample DYMO PPD could not be read, and the test stops.
        const std::string ppd = test::RasterPassThroughPpd("drv:///sample.drv/dymo.ppd");
        ASSERT_FALSE(ppd.empty()) << "the CUPS sample driver dymo.ppd (package cups) cannot be read";
        // PDF pages become raster through poppler (pdftoraster), whatever else is installed.
        std::ofstream(cups.Folder() / "poppler.convs")
            << "application/vnd.cups-pdf application/vnd.cups-raster 10 pdftoraster\n";
        // The DYMO queue sends its raster pages to the listener instead of a printer.
        cups.AddQueue({.name = "dymo", .deviceUri = listener.DeviceUri(), .ppd = ppd,
                       .makeAndModel = "DYMO Label Printer"});
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    }

    test::RecordingProgress progress;
    test::RecordingInteraction interaction;
    // Declared after progress and interaction, so both exist when services is built from them.
    test::ScopedPrintServices services{progress, interaction};
    test::CupsScheduler cups;
    test::RawJobListener listener;
};

TEST_F(PrintableAreaTest, TheStockFiltersPutTheMarkWherePlacementSays)
{
    // The queue's papers are read back from the running scheduler.
    const std::optional<QueueSheets> sheets = ReadQueueSheets("dymo");
    ASSERT_TRUE(sheets) << "the scheduler told no papers";
    ASSERT_TRUE(sheets->defaultPaper);
    // The default paper is 28.58 mm by 88.90 mm.
    EXPECT_EQ(sheets->defaultPaper->width, 2858);
    EXPECT_EQ(sheets->defaultPaper->length, 8890);
    EXPECT_FALSE(sheets->customMin) << "the driver takes no custom sizes";

    struct Case {
        const char* what;
        CSize page;
        bool landscape;
        CRect mark;
        CSize paper; // the paper the scheduler prints on, 0.01 mm
    } cases[] = {
        {"upright page, smaller than the default paper", {2000, 4000}, false, {300, 800, 800, 1000}, {2858, 8890}},
        {"page lying across the default paper", {5400, 2500}, false, {1000, 300, 2000, 600}, {2858, 8890}},
        {"landscape page, the default paper turned", {5400, 2500}, true, {1000, 300, 2000, 600}, {2858, 8890}},
        {"landscape format of an upright page", {2500, 5400}, true, {300, 1000, 800, 1400}, {2858, 8890}},
        {"the default paper's own size", {2858, 8890}, false, {300, 1000, 800, 1400}, {2858, 8890}},
        {"within 5 points of another paper", {5700, 7900}, false, {500, 800, 1000, 1200}, {5715, 7938}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLabelFormat format;
        format.m_nPaperId = DMPAPER_USER;
        format.m_sizePage = c.page;
        // Orientation 2 is landscape and 1 is upright.
        format.m_nOrientation = c.landscape ? 2 : 1;
        // The upright size is what the paper is chosen by, so a landscape format is matched with
        // its sides swapped.
        const CSize upright = UprightPaperSize(format);
        const std::optional<QueueSheet> sheet = ChooseJobSheet(*sheets, upright.cx, upright.cy);
        ASSERT_TRUE(sheet);
        EXPECT_EQ((CSize{sheet->width, sheet->length}), c.paper);

        const std::string pdf = MarkedPdf(c.page, c.mark);
        CSpoolPrinter queue("dymo", c.what);
        queue.SetDocumentFormat("application/pdf");
        // The job options come from the same format, so the scheduler prints on the paper that
        // ChooseJobSheet picked.
        queue.SetJobOptions(DriverJobOptions(format));
        ASSERT_EQ(queue.Open(), SINKOPEN_DONE);
        ASSERT_TRUE(queue.Write(pdf.data(), pdf.size()));
        ASSERT_TRUE(queue.Close());
        const auto job = listener.WaitForJob();
        ASSERT_TRUE(job) << cups.ErrorLog();
        const auto pages = test::ReadCupsRaster(*job);
        // The one-page PDF must come back as exactly one raster page.
        ASSERT_TRUE(pages && pages->size() == 1) << "not one raster page";
        const test::RasterSheet& raster = pages->front();
        // The scheduler's paper is the one chosen.
        EXPECT_NEAR(raster.paperPoints.cx, sheet->width / 100.0 * kPointsPerMm, 1.0);
        EXPECT_NEAR(raster.paperPoints.cy, sheet->length / 100.0 * kPointsPerMm, 1.0);

        // The raster holds the printable area only: its first dot is the area's corner.
        const CRect area = PrintableArea(*sheet);
        const CRect placed = PlaceOnSheet({c.mark}, c.page, c.landscape, *sheet).front();
        ASSERT_TRUE(AllInside({placed}, area)) << "the case's mark must be printable";
        // Converts hundredths of a millimetre to dots, rounded; for example, 300 at 300 dpi gives
        // 35.4, which rounds to 35.
        const auto dots = [](int hundredths, int dpi) { return static_cast<int>(std::lround(hundredths * dpi / 2540.0)); };
        // The expected ink is the placed mark shifted by the area's corner and converted to dots
        // on each axis.
        const CRect expected(dots(placed.left - area.left, raster.dpiX), dots(placed.top - area.top, raster.dpiY),
                             dots(placed.right - area.left, raster.dpiX), dots(placed.bottom - area.top, raster.dpiY));
        const CRect ink = test::InkBounds(raster.page);
        constexpr int kDots = 3; // rounding of the margins to points and of the page to dots
        EXPECT_NEAR(ink.left, expected.left, kDots);
        EXPECT_NEAR(ink.top, expected.top, kDots);
        EXPECT_NEAR(ink.right, expected.right, kDots);
        EXPECT_NEAR(ink.bottom, expected.bottom, kDots);
    }
}

TEST(PrintableArea, TheJobsPaperIsChosenAsTheSchedulerChoosesIt)
{
    QueueSheets sheets;
    // Two papers with identical margins; the first is also the default.
    sheets.papers = {{"a", 2858, 8890, 71, 526, 71, 526}, {"b", 5715, 7938, 71, 526, 71, 526}};
    sheets.defaultPaper = sheets.papers.front();
    struct Case {
        const char* what;
        CSize size;
        bool custom;
        std::optional<CSize> expected;
        bool printerGetsSize = false;
    } cases[] = {
        {"within 5 points on both sides", {5800, 7800}, false, CSize{5715, 7938}},
        {"5 points off on one side: the default", {5715 + 176, 7938}, false, CSize{2858, 8890}},
        {"no paper near: the default", {5400, 2500}, false, CSize{2858, 8890}},
        {"no paper near but custom sizes: the size itself", {5400, 2500}, true, CSize{5400, 2500}},
        {"outside the custom range: the default", {30000, 2500}, true, CSize{2858, 8890}},
        {"the printer gets the size: a paper within 5 points", {5800, 7800}, false, CSize{5715, 7938}, true},
        {"the printer gets the size: within the custom range", {5400, 2500}, true, CSize{5400, 2500}, true},
        {"the printer gets the size: no paper near, no default", {5400, 2500}, false, std::nullopt, true},
        {"the printer gets the size: outside the custom range", {30000, 2500}, true, std::nullopt, true},
    };
    // Each case starts from a copy, so printerGetsSize and the custom range do not carry over to
    // the next case.
    for (const Case& c : cases) {
        QueueSheets queue = sheets;
        queue.printerGetsSize = c.printerGetsSize;
        if (c.custom) {
            queue.customMin = CSize{1000, 1000};
            queue.customMax = CSize{10000, 100000};
            // The last four margins act as left, top, right and bottom, as the expected area below
            // shows.
            queue.customMargins = {"", 0, 0, 10, 20, 30, 40};
        }
        const std::optional<QueueSheet> sheet = ChooseJobSheet(queue, c.size.cx, c.size.cy);
        // A case with no expected size must give no paper at all.
        ASSERT_EQ(sheet.has_value(), c.expected.has_value()) << c.what;
        if (!sheet)
            continue;
        EXPECT_EQ((CSize{sheet->width, sheet->length}), *c.expected) << c.what;
        // Only a custom sheet of the requested size is checked against the custom margins.
        if (c.custom && sheet->width == c.size.cx) {
            // The custom margins of 10, 20, 30 and 40 are taken in from the left, top, right and
            // bottom of the requested size.
            EXPECT_EQ(PrintableArea(*sheet), CRect(10, 20, c.size.cx - 30, c.size.cy - 40)) << c.what;
        }
    }
    // An empty QueueSheets has no papers and no default, so no sheet is chosen.
    EXPECT_FALSE(ChooseJobSheet(QueueSheets{}, 5400, 2500)) << "a queue that tells no papers is not judged";
}

} // namespace
} // namespace glyph
