// Where the labels of a roll of 2, 3 and 4 labels across land in a ZPL job. Each
// label carries a Code 128 of its own serial (its interpretation line drawn by the
// program, so every label is its own); the outside renderer draws each label format,
// zxing reads the symbol in every column of it, and the format's ^PQ says how many
// rows of it the printer feeds. The rows read so must be the job's labels in order,
// placed across the roll from the left (or from the right for the right-to-left
// direction), each label as many times as its copies, the last row holding only the
// labels left: none missing, none twice.
#include "ZplRenderJudge.h"
#include "ZplTestSupport.h"

#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace glyph {
namespace {

constexpr int kDpi = test::ZplDocument::kDpi;
// The symbol on its 50 x 30 mm label, 0.01 mm.
const CRect kSymbol(300, 300, 4500, 2200);

int Dots(int hundredthsMm) { return static_cast<int>(std::lround(hundredthsMm * kDpi / 2540.0)); }

struct RollCase {
    const char* why;
    int columns;
    int quantity;
    int copies;
    int direction = 0; // 1: right to left
    int left = 0;      // left margin, 0.01 mm
};

// The rows of labels the printer feeds, left to right, "-" for an empty place.
std::vector<std::string> ExpectedRows(const RollCase& c)
{
    std::vector<std::string> rows;
    const int total = c.quantity * c.copies;
    for (int first = 0; first < total; first += c.columns) {
        std::vector<std::string> places(static_cast<std::size_t>(c.columns), "-");
        for (int k = 0; k < c.columns && first + k < total; ++k) {
            const int place = c.direction == 1 ? c.columns - 1 - k : k;
            places[static_cast<std::size_t>(place)] = std::to_string(1001 + (first + k) / c.copies);
        }
        std::string row;
        for (const std::string& p : places)
            row += (row.empty() ? "" : " ") + p;
        rows.push_back(row);
    }
    return rows;
}

TEST(RollLayout, EveryLabelOfTheRollInItsColumnAndRow)
{
    const RollCase cases[] = {
        {"2 across, the last row half full", 2, 5, 1},
        {"3 across, copies ending mid-row", 3, 4, 2},
        {"4 across with a left margin", 4, 6, 1, 0, 350},
        {"2 across, copies filling whole rows", 2, 3, 2},
        {"4 across, copies of two rows per label", 4, 2, 8},
        {"3 across right to left, the last row one label", 3, 4, 1, 1},
        {"2 across right to left with copies", 2, 3, 3, 1},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.why);
        test::ZplDocument job(c.columns);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_nDirection = c.direction;
        f.m_rectMargins.left = c.left;
        CDrawBarcode& barcode = job.AddSerialBarcode(SYM_CODE128, kSymbol, "1001");
        // An interpretation line the program draws: each label is a label of its own.
        barcode.m_nTextPosition = BCTEXT_BELOW;
        barcode.m_strFaceName = "Liberation Sans";
        barcode.OnPrinterChanged(&job.doc);
        const std::string stream = job.Print(c.quantity, c.copies);

        const int pitch = Dots(f.m_sizeLabel.cx + f.m_nColumnGap);
        const int width = c.left + c.columns * f.m_sizeLabel.cx + (c.columns - 1) * f.m_nColumnGap;
        const test::ZplRendering drawn = test::RenderZpl(stream, width / 100.0, f.m_sizeLabel.cy / 100.0, kDpi);
        ASSERT_TRUE(drawn.ok) << drawn.error;
        // The rows each format feeds.
        std::vector<int> feeds;
        static const std::regex quantity(R"(\^PQ(\d+))");
        for (auto it = std::sregex_iterator(stream.begin(), stream.end(), quantity); it != std::sregex_iterator(); ++it)
            feeds.push_back(std::stoi((*it)[1]));
        ASSERT_EQ(feeds.size(), drawn.labels.size()) << stream;

        std::vector<std::string> rows;
        for (std::size_t n = 0; n < drawn.labels.size(); ++n) {
            std::string row;
            for (int place = 0; place < c.columns; ++place) {
                const CRect area(Dots(c.left) + place * pitch + Dots(kSymbol.left) - 8, Dots(kSymbol.top) - 8,
                                 Dots(c.left) + place * pitch + Dots(kSymbol.right) + 8, Dots(kSymbol.bottom) + 8);
                const test::ZXingResult read = test::DecodeWithZXing(
                    test::CutOut(drawn.labels[n], area.left, area.top, area.Width(), area.Height()),
                    {.formats = ZXing::BarcodeFormat::Code128});
                row += (row.empty() ? "" : " ") + (read.valid ? read.text : std::string("-"));
            }
            rows.insert(rows.end(), static_cast<std::size_t>(feeds[n]), row);
        }
        EXPECT_EQ(rows, ExpectedRows(c)) << stream;
    }
}

} // namespace
} // namespace glyph
