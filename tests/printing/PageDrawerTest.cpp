// The pages of driver-mode printing: which label goes where, the marks of labels and
// blocks, the border and hole, page marks on a 1-bit surface, page-number texts, and
// the preview's page against poppler's rendering of the printed one, dot for dot.
#include "printing/PageDrawer.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/DriverModeJob.h"
#include "printing/GDIPrinter.h"
#include "printing/PrintableArea.h"
#include "support/BitmapText.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace glyph {
namespace {

// 254 dpi: one device pixel is 0.1 mm.
constexpr int kDpi = 254;

CDC MonoPage(int width = 2100, int height = 2970)
{
    CDC dc = CDC::CreateMono(width, height);
    dc.SetResolution(kDpi, kDpi);
    return dc;
}

class PageDrawerTest : public ::testing::Test {
protected:
    PageDrawerTest()
    {
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_nPrinterLanguage = PL_WINDOWS;
        f.m_nRows = 4;
        f.m_nColumns = 2;
        f.m_rectMargins = CRect(0, 0, 0, 0);
        f.m_nRowGap = f.m_nColumnGap = 0;
        f.m_sizeLabel = {10000, 7000};
    }
    // Starts the job of `quantity` labels; the drawer reads it from the driver.
    void Start(int quantity)
    {
        doc.GetLabelFormat().m_nQuantity = quantity;
        ASSERT_TRUE(driver.BeginPrint(true));
    }
    ~PageDrawerTest() override { driver.EndPrint(); }

    CGMDoc doc;
    CGDIPrinter driver{doc};
    CPageDrawer drawer{doc, driver};
};

TEST_F(PageDrawerTest, LabelsFillTheSheetFromTheStartPosition)
{
    doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 500, 500)));
    doc.GetLabelFormat().m_nStartPosition = 3;
    Start(10);
    const CDC dc = MonoPage();
    EXPECT_EQ(drawer.GetPageCount(), 2) << "ceil(13 / 8)";
    std::vector<int> first;
    for (const PageSlot& slot : drawer.GetSlots(dc, 1))
        first.push_back(slot.printed ? slot.index : -1);
    EXPECT_EQ(first, (std::vector<int>{-1, -1, -1, 0, 1, 2, 3, 4}));
    std::vector<int> second;
    for (const PageSlot& slot : drawer.GetSlots(dc, 2))
        second.push_back(slot.printed ? slot.index : -1);
    EXPECT_EQ(second, (std::vector<int>{5, 6, 7, 8, 9, -1, -1, -1}));

    // A start position left beyond the sheet is read on it: no blank sheet first.
    doc.GetLabelFormat().m_nStartPosition = 8 + 3;
    EXPECT_EQ(drawer.GetStartPosition(), 3);
    EXPECT_EQ(drawer.GetPageCount(), 2);
    // A sheet of 0 rows or columns counts one.
    doc.GetLabelFormat().m_nRows = 0;
    EXPECT_EQ(drawer.GetStartPosition(), 1);
}

TEST_F(PageDrawerTest, AHugeGridCostsOnlyTheLabelsOfTheJob)
{
    // A grid of more positions than an int counts, as a damaged document or a typo
    // in the label setup gives it: the page holds the job's 3 labels and is written.
    doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 500, 500)));
    doc.GetLabelFormat().m_nRows = 50000;
    doc.GetLabelFormat().m_nColumns = 50000;
    doc.GetLabelFormat().m_nStartPosition = 7;
    Start(3);
    const CDC dc = MonoPage();
    std::vector<std::pair<int, int>> printed;
    for (const PageSlot& slot : drawer.GetPrintedSlots(dc, 1))
        printed.emplace_back(slot.position, slot.index);
    EXPECT_EQ(printed, (std::vector<std::pair<int, int>>{{7, 0}, {8, 1}, {9, 2}}));
    const std::string path = (std::filesystem::temp_directory_path() / "glyph-huge-grid.pdf").string();
    bool cancelled = false;
    EXPECT_TRUE(WriteDriverModePdf(doc, driver, path, cancelled));
    const auto info = test::ReadPdfInfo(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
}

TEST_F(PageDrawerTest, TheInkOfAPageIsOnThePositionsTheJobFills)
{
    // What the printable-area check weighs: the object on every position that some
    // page of the job fills, each once.
    doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 500, 500)));
    struct Case {
        int start;
        int labels;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {3, 2, {3, 4}},
        {6, 3, {6, 7, 0}},
        {3, 10, {3, 4, 5, 6, 7, 0, 1, 2}},
        {0, 20, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        doc.GetLabelFormat().m_nStartPosition = c.start;
        Start(c.labels);
        std::vector<CRect> expected;
        for (const int q : c.positions) {
            const CPoint at = doc.GetLabelFormat().GetLabelOrigin(q);
            expected.emplace_back(at.x, at.y, at.x + 500, at.y + 500);
        }
        EXPECT_EQ(InkOnPage(doc, driver), expected) << "start " << c.start << ", " << c.labels << " labels";
        driver.EndPrint();
    }
    // A huge grid: the 3 labels of the job.
    doc.GetLabelFormat().m_nRows = doc.GetLabelFormat().m_nColumns = 50000;
    doc.GetLabelFormat().m_nStartPosition = 0;
    Start(3);
    EXPECT_EQ(InkOnPage(doc, driver).size(), 3u);
}

TEST_F(PageDrawerTest, ScriptRowAndColumnFollowTheFillingOrder)
{
    doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 500, 500)));
    Start(12);
    CLabelFormat& f = doc.GetLabelFormat();
    const CDC dc = MonoPage();
    f.m_nDirection = 1;
    f.m_nRows = 3;
    f.m_nColumns = 4;
    const PageSlot columnsFirst = drawer.GetSlots(dc, 1)[3];
    EXPECT_EQ(std::pair(columnsFirst.row, columnsFirst.column), std::pair(1, 2));
    f.m_nDirection = 0;
    const PageSlot rowsFirst = drawer.GetSlots(dc, 1)[3];
    EXPECT_EQ(std::pair(rowsFirst.row, rowsFirst.column), std::pair(1, 4));
}

TEST_F(PageDrawerTest, BlockMarksStartAtTheStartCorner)
{
    // 3 x 3 labels of 10 mm in blocks of 2 x 2 with 2 mm between blocks: the partial
    // block lies on the side away from the start corner.
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nRows = f.m_nColumns = 3;
    f.m_sizeLabel = {1000, 1000};
    f.m_blockInfo.m_nBlockRows = f.m_blockInfo.m_nBlockColumns = 2;
    f.m_blockInfo.m_nBlockRowGap = f.m_blockInfo.m_nBlockColumnGap = 200;
    CPageMarksInfo marks;
    marks.m_bPrintMarks = 1;
    marks.m_nMarkKind = 1;
    f.SetProperty(LFPROP_PAGEMARKS, marks.ToText());
    const CDC dc = MonoPage();
    using M = PageMark;
    const std::vector<PageMark> expected[4] = {
        {M{-10, -10, 9}, M{210, -10, 5}, M{-10, 210, 6}, M{210, 210, 13}, M{330, -10, 10}, M{330, 210, 7},
         M{-10, 210, 6}, M{-10, 330, 11}, M{210, 330, 8}, M{330, 330, 12}},
        {M{-10, -10, 9}, M{110, -10, 5}, M{-10, 210, 6}, M{110, 210, 13}, M{330, -10, 10}, M{330, 210, 7},
         M{-10, 210, 6}, M{-10, 330, 11}, M{110, 330, 8}, M{330, 330, 12}},
        {M{-10, -10, 9}, M{110, -10, 5}, M{-10, 110, 6}, M{110, 110, 13}, M{330, -10, 10}, M{330, 110, 7},
         M{-10, 110, 6}, M{-10, 330, 11}, M{110, 330, 8}, M{330, 330, 12}},
        {M{-10, -10, 9}, M{210, -10, 5}, M{-10, 110, 6}, M{210, 110, 13}, M{330, -10, 10}, M{330, 110, 7},
         M{-10, 110, 6}, M{-10, 330, 11}, M{210, 330, 8}, M{330, 330, 12}},
    };
    for (int corner = 0; corner < 4; ++corner) {
        f.m_nStartCorner = corner;
        EXPECT_EQ(drawer.GetBlockMarks(dc), expected[corner]) << "start corner " << corner;
    }
    // Rows per block of 0 count as 1: three block rows, 6 + 4 + 4 marks; kind 0 draws
    // no block marks.
    f.m_blockInfo.m_nBlockRows = 0;
    EXPECT_EQ(drawer.GetBlockMarks(dc).size(), 14u);
    marks.m_nMarkKind = 0;
    f.SetProperty(LFPROP_PAGEMARKS, marks.ToText());
    EXPECT_TRUE(drawer.GetBlockMarks(dc).empty());
}

TEST_F(PageDrawerTest, BorderHoleAndLabelMarksOnlyOnPrintedPositions)
{
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nRows = 1;
    f.m_nColumns = 2;
    f.m_sizeLabel = {2000, 2000};
    f.m_nColumnGap = 1000;
    f.m_rectMargins = CRect(1000, 1000, 0, 0);
    f.m_nShape = 0;
    f.m_nHoleKind = 2;
    f.m_nHoleSize = 600;
    f.m_dwPrintFlags = 2;
    CPageMarksInfo marks;
    marks.m_bPrintMarks = 1; // kind 0: label frame marks, custom distance kept
    marks.m_nOutlineDistance = 200;
    f.SetProperty(LFPROP_PAGEMARKS, marks.ToText());
    doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 10, 10)));
    Start(1);
    CDC dc = MonoPage(600, 400);
    drawer.DrawPage(dc, 1, false);
    const CMonoBitmap page = dc.GetMonoBitmap();
    // Label 0 at (100, 100) - (300, 300); position 1 at (400, 100) stays empty.
    EXPECT_TRUE(page.IsBlack(100, 200)) << "border";
    EXPECT_TRUE(page.IsBlack(170, 200)) << "hole, 60 px wide in the middle";
    EXPECT_FALSE(page.IsBlack(200, 200));
    EXPECT_TRUE(page.IsBlack(90, 80)) << "frame mark 2 mm off the corner";
    EXPECT_FALSE(page.IsBlack(400, 200)) << "no border on an empty position";
    EXPECT_FALSE(page.IsBlack(470, 200));
    EXPECT_FALSE(page.IsBlack(390, 80)) << "no frame mark on an empty position";

    // A hole as large as the label is not drawn.
    f.m_nHoleSize = 2000;
    CDC big = MonoPage(600, 400);
    drawer.DrawPage(big, 1, false);
    EXPECT_FALSE(big.GetMonoBitmap().IsBlack(101, 101 + 5));
}

TEST(PageMark, ArmsOfEveryKindOnOneBit)
{
    // Short arms 1 mm, long 3 mm: a probe at 0.5 mm finds any arm, one at 2 mm only a
    // long arm. Arms: left, right, up, down; 0 none, 1 short, 3 long.
    const int arms[14][4] = {
        {3, 3, 3, 3}, {0, 3, 0, 3}, {3, 0, 0, 3}, {0, 3, 3, 0}, {3, 0, 3, 0}, {3, 3, 1, 3}, {1, 3, 3, 3},
        {3, 1, 3, 3}, {3, 3, 3, 1}, {1, 3, 1, 3}, {3, 1, 1, 3}, {1, 3, 3, 1}, {3, 1, 3, 1}, {3, 3, 3, 3},
    };
    CGMDoc doc;
    for (int kind = 0; kind < 15; ++kind) {
        CDC dc = MonoPage(100, 100);
        DrawPageMark(dc, doc, 50, 50, kind);
        const CMonoBitmap bits = dc.GetMonoBitmap();
        const int dx[4] = {-1, 1, 0, 0};
        const int dy[4] = {0, 0, -1, 1};
        for (int a = 0; a < 4; ++a) {
            const int code = kind < 14 ? arms[kind][a] : 0;
            EXPECT_EQ(bits.IsBlack(50 + dx[a] * 5, 50 + dy[a] * 5), code >= 1) << "kind " << kind << " arm " << a;
            // Kind 0's circles cross the far probe's line elsewhere; probe at 2.5 mm.
            EXPECT_EQ(bits.IsBlack(50 + dx[a] * 25, 50 + dy[a] * 25), code == 3) << "kind " << kind << " arm " << a;
        }
    }
    CDC dc = MonoPage(100, 100);
    DrawPageMark(dc, doc, 50, 50, 0);
    EXPECT_TRUE(dc.GetMonoBitmap().IsBlack(50, 50 - 10)) << "the inner circle crosses the arm at 1 mm";
    EXPECT_TRUE(dc.GetMonoBitmap().IsBlack(50 - 12, 50 + 12)) << "the outer circle, off the arms";
}

TEST(PageNumberText, CodesExpandOnAFixedClock)
{
    const char* savedTz = std::getenv("TZ");
    setenv("TZ", "UTC", 1);
    tzset();
    CGMDoc doc;
    doc.SetTitle("Shelf");
    doc.SetPathName("/labels/Shelf.lab");
    const std::time_t clock = 1797243630; // 2026-12-14 10:20:30 UTC
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"&D &T &F - &P", "2026-12-14 10:20:30 Shelf - 7"},
        {"&H", "/labels/Shelf.lab"},
        {"a && b", "a & b"},
        {"x&qy", "xy"},
        {"page &P&", "page 7"},
        {"&\xC3\xA9t\xC3\xA9", "t\xC3\xA9"}, // "&" with a whole two-byte character
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandDateTime(c.text, 7, doc, clock), c.expanded) << c.text;
    if (savedTz)
        setenv("TZ", savedTz, 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(PageDrawerTest, APreviewPageIsThePrintedPageDotForDot)
{
    // The preview drawn at one pixel per printer dot against poppler's rendering of
    // the printed PDF at the printer's resolution: a one-dot Code 128 placed off the
    // dot grid in millimetres matches dot for dot, and so does the rest of the page
    // but for edges the two rasterisers may put a pixel apart.
    CLabelFormat& f = doc.GetLabelFormat();
    f.m_nDpiX = f.m_nDpiY = 203;
    f.m_dwPrintFlags = 2;
    f.m_nShape = 0;
    f.m_pageNumber.m_bPrint = 0;
    f.m_rectMargins = CRect(110, 130, 0, 0);
    auto* box = static_cast<CDrawRect*>(doc.AddObject(std::make_unique<CDrawRect>(CRect(1000, 1000, 6000, 4000))));
    box->m_nLineWidth = 100;
    auto* barcode =
        static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(1210, 4410, 1300, 5100))));
    barcode->m_nSymbology = SYM_CODE128;
    barcode->m_nTextPosition = BCTEXT_NONE;
    barcode->m_nHeight = 600;
    barcode->m_nModuleWidth = MulDiv(1, kModuleUnitsPerInch, 203);
    CVariable* value = doc.AddVariable(std::make_unique<CVariable>(VARKIND_CONSTANT));
    value->m_strValue = "PREVIEW-1";
    barcode->AddVariable(value);
    barcode->OnPrinterChanged(&doc);
    Start(5);
    const std::string path = (std::filesystem::temp_directory_path() / "glyph-preview-page.pdf").string();
    bool cancelled = false;
    ASSERT_TRUE(WriteDriverModePdf(doc, driver, path, cancelled));
    const CMonoBitmap printed = test::RenderPdfPage(path, 1, 203);
    std::filesystem::remove(path);
    const CSize pageDots{MulDiv(f.m_sizePage.cx, 203, 2540), MulDiv(f.m_sizePage.cy, 203, 2540)};
    const CMonoBitmap shown = DrawPreviewPage(doc, driver, 1, pageDots).GetMonoBitmap();
    ASSERT_EQ(shown.Width(), pageDots.cx);
    ASSERT_NEAR(printed.Width(), shown.Width(), 1);

    CDC grid = CDC::CreateMono(1, 1);
    grid.SetResolution(203, 203);
    for (const PageSlot& slot : drawer.GetSlots(grid, 1)) {
        if (!slot.printed)
            continue;
        CRect symbol(MulDiv(1210, 203, 2540) - 4, MulDiv(4410, 203, 2540) - 4, MulDiv(3500, 203, 2540),
                     MulDiv(5200, 203, 2540));
        symbol.OffsetRect(slot.origin);
        EXPECT_EQ(test::BitmapToText(shown, symbol), test::BitmapToText(printed, symbol))
            << "position " << slot.position;
        EXPECT_TRUE(test::DecodeWithZXing(test::CutOut(shown, symbol.left, symbol.top, symbol.Width(),
                                                       symbol.Height())).valid);
    }
    const auto near = [](const CMonoBitmap& bits, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (bits.IsBlack(x + dx, y + dy))
                    return true;
        return false;
    };
    int black = 0;
    int apart = 0;
    for (int y = 1; y + 1 < std::min(shown.Height(), printed.Height()); ++y) {
        for (int x = 1; x + 1 < std::min(shown.Width(), printed.Width()); ++x) {
            black += printed.IsBlack(x, y);
            apart += (printed.IsBlack(x, y) && !near(shown, x, y)) || (shown.IsBlack(x, y) && !near(printed, x, y));
        }
    }
    ASSERT_GT(black, 5000);
    EXPECT_EQ(apart, 0) << "of " << black << " black pixels";

    // Fitted into a smaller window the page keeps its proportions.
    const CDC small = DrawPreviewPage(doc, driver, 1, CSize{pageDots.cx / 4, pageDots.cy});
    EXPECT_EQ(small.Width(), pageDots.cx / 4);
    EXPECT_NEAR(small.Height(), pageDots.cy / 4, 1);
    EXPECT_FALSE(DrawPreviewPage(doc, driver, 1, CSize{0, 100}).GetSurface());
}

} // namespace
} // namespace glyph
