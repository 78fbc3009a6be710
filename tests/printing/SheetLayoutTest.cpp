// Where the labels of a sheet land when it prints through the system driver. Each
// label carries a text of its own (a serial from 1001, one value per label, shared by
// its copies); the job's PDF is read back with poppler (pdftotext -bbox) and every
// word must stand inside the label rectangle that the stock's figures give for its
// place, computed here from the figures alone: the page and the cell from the start
// position, the filling order and the start corner, the rectangle from the margins,
// fine offsets, label size and gaps. No label may be missing, doubled or extra, and
// the job has exactly the pages its labels need.
#include "PrintingTestSupport.h"
#include "SheetDocumentSupport.h"
#include "document/Document.h"
#include "document/DataRecordSource.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/Variable.h"
#include "objects/DrawText.h"
#include "objects/ObjectFonts.h"
#include "printing/DriverModeJob.h"
#include "printing/GDIPrinter.h"
#include "support/PdfRender.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

namespace glyph {
namespace {

constexpr int kDpi = 300;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// Where the text stands on its label, 0.01 mm.
constexpr CPoint kTextAt{400, 400};

struct Sheet {
    CSize page;
    int orientation = 1;
    int rows = 1;
    int columns = 1;
    CSize label;
    int rowGap = 0;
    int columnGap = 0;
    int left = 0;
    int top = 0;
    CPoint offset;
    // Blocks: rows and columns per block (0: no blocks), the gaps between blocks, and
    // whether labels are used block by block.
    int blockRows = 0;
    int blockColumns = 0;
    int blockRowGap = 0;
    int blockColumnGap = 0;
    bool blockOrder = true;
};

// A 3 x 8 address sheet of A4 (70 x 37 mm labels, no gaps).
constexpr Sheet kAddressA4{{21000, 29700}, 1, 8, 3, {7000, 3700}, 0, 0, 0, 850, {0, 0}};
// 3 x 10 labels of 2 5/8 x 1 inch on US letter, 1/8 inch between the columns.
constexpr Sheet kLetter30{{21590, 27940}, 1, 10, 3, {6668, 2540}, 0, 318, 476, 1270, {0, 0}};
// A4 across: 2 rows of 3 labels of 90 x 95 mm with gaps and fine offsets.
constexpr Sheet kA4Across{{29700, 21000}, 2, 2, 3, {9000, 9500}, 500, 450, 700, 600, {-100, 150}};
// 4 x 6 labels of 45 x 40 mm in blocks of 3 x 3 (partial blocks at the far side).
constexpr Sheet kBlocks{{21000, 29700}, 1, 6, 4, {4500, 4000}, 200, 200, 800, 1000, {0, 0}, 3, 3, 500, 500};
// 4 x 7 labels of 45 x 35 mm in blocks of 3 x 2: partial blocks on both sides.
constexpr Sheet kUnevenBlocks{{21000, 29700}, 1, 7, 4, {4500, 3500}, 200, 200, 800, 1000, {0, 0}, 3, 2, 500, 400};
constexpr Sheet kBlocksAnyOrder{{21000, 29700}, 1, 6, 4, {4500, 4000}, 200, 200, 800, 1000, {0, 0}, 3, 3, 500, 500,
                                false};

struct Job {
    int quantity = 1;
    int copies = 1;
    int start = 0;     // start position
    int direction = 0; // 0 across then down, 1 down then across
    int corner = 0;    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
};

// The places of a sheet in the order they are used, (column, row): counted from the
// start corner, across then down or down then across, a whole block at a time when
// labels are used block by block; then turned to the start corner.
std::vector<CPoint> CellsInOrder(const Sheet& s, const Job& j)
{
    const bool blocks = s.blockRows > 0 && s.blockOrder;
    const int P = blocks ? s.blockRows : s.rows;
    const int Q = blocks ? s.blockColumns : s.columns;
    std::vector<CPoint> cells;
    const auto block = [&](int r0, int c0) {
        const int r1 = std::min(s.rows, r0 + P);
        const int c1 = std::min(s.columns, c0 + Q);
        if (j.direction == 1) {
            for (int c = c0; c < c1; ++c)
                for (int r = r0; r < r1; ++r)
                    cells.push_back({c, r});
        } else {
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c)
                    cells.push_back({c, r});
        }
    };
    if (j.direction == 1) {
        for (int c0 = 0; c0 < s.columns; c0 += Q)
            for (int r0 = 0; r0 < s.rows; r0 += P)
                block(r0, c0);
    } else {
        for (int r0 = 0; r0 < s.rows; r0 += P)
            for (int c0 = 0; c0 < s.columns; c0 += Q)
                block(r0, c0);
    }
    for (CPoint& cell : cells) {
        if (j.corner == 1 || j.corner == 2)
            cell.x = s.columns - 1 - cell.x;
        if (j.corner == 2 || j.corner == 3)
            cell.y = s.rows - 1 - cell.y;
    }
    return cells;
}

// Where each of `count` labels starts along one side of the sheet, walking from its
// edge: label, then the gap, or the block gap where a block ends. Blocks are counted
// from the start corner's side.
std::vector<int> Starts(int first, int count, int size, int gap, int perBlock, int blockGap, bool fromFar)
{
    std::vector<int> starts;
    int at = first;
    for (int i = 0; i < count; ++i) {
        starts.push_back(at);
        // The labels between the boundary after this label and the start side.
        const int fromStart = fromFar ? count - 1 - i : i + 1;
        const bool boundary = perBlock > 0 && fromStart % perBlock == 0;
        at += size + (boundary ? blockGap : gap);
    }
    return starts;
}

CRect LabelRect(const Sheet& s, const Job& j, CPoint cell)
{
    const int x = Starts(s.left + s.offset.x, s.columns, s.label.cx, s.columnGap, s.blockColumns, s.blockColumnGap,
                         j.corner == 1 || j.corner == 2)[static_cast<std::size_t>(cell.x)];
    const int y = Starts(s.top + s.offset.y, s.rows, s.label.cy, s.rowGap, s.blockRows, s.blockRowGap,
                         j.corner == 2 || j.corner == 3)[static_cast<std::size_t>(cell.y)];
    return {x, y, x + s.label.cx, y + s.label.cy};
}

// The labels of a job as text: p<page>(<column>,<row>)=<text>, in page order.
std::string Describe(const std::map<std::tuple<int, int, int>, std::string>& m)
{
    std::ostringstream out;
    for (const auto& [at, text] : m)
        out << "p" << std::get<0>(at) << "(" << std::get<1>(at) << "," << std::get<2>(at) << ")=" << text << " ";
    return out.str();
}

class SheetLayout : public ::testing::Test {
protected:
    SheetLayout()
    {
        RegisterCatalogFontService();
        test::MakeSheetDocument(doc, kDpi, "");
        auto text = std::make_unique<CDrawText>(CRect(kTextAt.x, kTextAt.y, kTextAt.x, kTextAt.y));
        text->m_strFaceName = "Liberation Sans";
        text->m_nFontSize = 1000;
        serial = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
        serial->m_strValue = "1001";
        text->AddVariable(serial);
        doc.AddObject(std::move(text))->RecalcRect();
    }
    ~SheetLayout() override { SetObjectFontService(nullptr); }

    void SetUpSheet(const Sheet& s, const Job& j)
    {
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_sizePage = s.page;
        f.m_nPaperId = 256;
        f.m_nOrientation = s.orientation;
        f.m_nRows = s.rows;
        f.m_nColumns = s.columns;
        f.m_sizeLabel = s.label;
        f.m_nRowGap = s.rowGap;
        f.m_nColumnGap = s.columnGap;
        f.m_rectMargins = CRect(s.left, s.top, s.left, s.top);
        f.m_ptOffset = s.offset;
        f.m_nQuantity = j.quantity;
        f.m_nCopies = j.copies;
        f.m_nStartPosition = j.start;
        f.m_nDirection = j.direction;
        f.m_nStartCorner = j.corner;
        f.m_blockInfo.m_bBlocks = s.blockRows > 0 ? 1 : 0;
        f.m_blockInfo.m_bBlockOrder = s.blockOrder ? 1 : 0;
        f.m_blockInfo.m_nBlockRows = std::max(1, s.blockRows);
        f.m_blockInfo.m_nBlockColumns = std::max(1, s.blockColumns);
        f.m_blockInfo.m_nBlockRowGap = s.blockRowGap;
        f.m_blockInfo.m_nBlockColumnGap = s.blockColumnGap;
    }

    // Prints the job into a PDF and answers the words poppler reads in it, with
    // the number of pages.
    std::pair<std::vector<test::PdfWord>, int> Print()
    {
        CGDIPrinter driver{doc};
        EXPECT_TRUE(driver.BeginPrint(true));
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("glyph-sheet-layout-" + std::to_string(::getpid()) + ".pdf"))
                                     .string();
        bool cancelled = false;
        EXPECT_TRUE(WriteDriverModePdf(doc, driver, path, cancelled));
        driver.EndPrint();
        auto words = test::ReadPdfWords(path);
        const auto info = test::ReadPdfInfo(path);
        std::filesystem::remove(path);
        EXPECT_TRUE(words && info) << "poppler reads the job";
        return {words.value_or(std::vector<test::PdfWord>{}), info ? info->pages : 0};
    }

    // Every label of the job at its place, each once, and nothing else: label i of
    // the job shows texts[i].
    void ExpectLabelsInPlace(const Sheet& s, const Job& j, const std::vector<std::string>& texts,
                             const std::string& why)
    {
        const auto [words, pages] = Print();
        const int perPage = s.rows * s.columns;
        const int labels = static_cast<int>(texts.size());
        EXPECT_EQ(pages, (j.start + labels + perPage - 1) / perPage) << why << ": pages";
        // (page, column, row) -> the text there.
        const std::vector<CPoint> order = CellsInOrder(s, j);
        std::map<std::tuple<int, int, int>, std::string> expected;
        for (int i = 0; i < labels; ++i) {
            const int p = j.start + i;
            const CPoint cell = order[static_cast<std::size_t>(p % perPage)];
            expected[{p / perPage + 1, cell.x, cell.y}] = texts[static_cast<std::size_t>(i)];
        }
        std::map<std::tuple<int, int, int>, std::string> found;
        for (const test::PdfWord& w : words) {
            const double x = (w.xMin + w.xMax) / 2 / kPointsPerHundredthMm;
            const double y = (w.yMin + w.yMax) / 2 / kPointsPerHundredthMm;
            bool placed = false;
            for (int row = 0; row < s.rows && !placed; ++row) {
                for (int column = 0; column < s.columns && !placed; ++column) {
                    const CRect r = LabelRect(s, j, {column, row});
                    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
                        continue;
                    placed = true;
                    auto& text = found[{w.page, column, row}];
                    EXPECT_TRUE(text.empty()) << why << ": two labels in page " << w.page << " column " << column
                                              << " row " << row << ": " << text << " and " << w.text;
                    text = w.text;
                    // The text keeps its place inside the label.
                    EXPECT_NEAR(w.xMin / kPointsPerHundredthMm, r.left + kTextAt.x, 150) << why << " " << w.text;
                }
            }
            EXPECT_TRUE(placed) << why << ": " << w.text << " on page " << w.page << " at " << x << ", " << y
                                << " (0.01 mm) is on no label";
        }
        EXPECT_EQ(Describe(found), Describe(expected)) << why;
    }

    CGMDoc doc;
    CVariable* serial = nullptr;
};

TEST_F(SheetLayout, EveryLabelLandsOnItsPlaceOfTheSheet)
{
    struct Case {
        const char* why;
        Sheet sheet;
        Job job;
    };
    const Case cases[] = {
        {"3 x 8 sheet, a second sheet ending mid-row", kAddressA4, {30}},
        {"start position near the end of the first sheet", kAddressA4, {5, 1, 22}},
        {"copies ending mid-row from a start position", kAddressA4, {4, 2, 1}},
        {"down then across", kAddressA4, {11, 1, 2, 1}},
        {"inch stock from the bottom right", kLetter30, {31, 1, 0, 0, 2}},
        {"inch stock, top right, down then across", kLetter30, {7, 2, 3, 1, 1}},
        {"bottom left", kLetter30, {4, 1, 28, 0, 3}},
        {"landscape page with gaps and fine offsets", kA4Across, {8, 1, 1}},
        {"landscape page, bottom right, down then across", kA4Across, {3, 3, 0, 1, 2}},
        {"blocks used one at a time", kBlocks, {24}},
        {"blocks down then across from the bottom right", kBlocks, {20, 1, 4, 1, 2}},
        {"blocks from the top right with copies", kBlocks, {9, 2, 5, 0, 1}},
        {"blocks that only space the labels", kBlocksAnyOrder, {24, 1, 0, 1, 3}},
        {"uneven blocks across then down from the bottom left", kUnevenBlocks, {27, 1, 2, 0, 3}},
        {"uneven blocks down then across from the top right", kUnevenBlocks, {28, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SetUpSheet(c.sheet, c.job);
        std::vector<std::string> texts;
        for (int i = 0; i < c.job.quantity * c.job.copies; ++i)
            texts.push_back(std::to_string(1001 + i / c.job.copies));
        ExpectLabelsInPlace(c.sheet, c.job, texts, c.why);
    }
}

TEST_F(SheetLayout, RecordsFromTheStartRecordWithTheirOwnCopies)
{
    // The text shows the record's name instead of the serial.
    serial->m_nKind = VARKIND_DATABASE;
    serial->m_strValue.clear();
    serial->m_strField = "name\n0";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"R01", "2"}, {"R02", "0"}, {"R03", "3"}, {"R04", "1"}, {"R05", "2"}, {"R06", "1"}, {"R07", "4"}};
    doc.SetDataSource(std::make_unique<test::NamedRecords>(rows));
    doc.SetRecordCount(static_cast<int>(rows.size()));
    struct Case {
        const char* why;
        int startRecord;
        int quantity;
        bool copiesFromField;
        int copies;
        Job job; // start position, direction and corner
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"records 2 to 6, each as often as its field says", 2, 5, true, 1, {0, 1, 1},
         {"R03", "R03", "R03", "R04", "R05", "R05", "R06"}},
        {"the quantity stops at the last record, mid-row", 5, 10, false, 2, {0, 1, 23},
         {"R05", "R05", "R06", "R06", "R07", "R07"}},
        {"copies from the field down then across from the bottom right", 6, 2, true, 1, {0, 1, 20, 1, 2},
         {"R06", "R07", "R07", "R07", "R07"}},
    };
    for (const Case& c : cases) {
        CDataCopiesInfo copies;
        copies.m_bCopiesFromField = c.copiesFromField ? 1 : 0;
        copies.m_strFieldName = "count";
        copies.m_nFieldIndex = 1;
        Job job = c.job;
        job.quantity = c.quantity;
        job.copies = c.copies;
        SetUpSheet(kAddressA4, job);
        doc.GetLabelFormat().SetProperty(LFPROP_DATACOPIES, c.copiesFromField ? copies.ToText() : "");
        doc.GetLabelFormat().m_nStartRecord = c.startRecord;
        ExpectLabelsInPlace(kAddressA4, job, c.labels, c.why);
    }
}

} // namespace
} // namespace glyph
