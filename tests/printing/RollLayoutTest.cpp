// Where the labels of a roll of 2, 3 and 4 labels across land in a ZPL job. Each
// label carries a Code 128 of its own serial (its interpretation line drawn by the
// program, so every label is its own); the outside renderer draws each label format,
// zxing reads the symbol in every column of it, and the format's ^PQ says how many
// rows of it the printer feeds. The rows read so must be the job's labels in order,
// placed across the roll from the left (or from the right for the right-to-left
// direction), each label as many times as its copies, the last row holding only the
// labels left: none missing, none twice.
#include "ZplRenderJudge.h"
#include "PrintingTestSupport.h"
#include "ZplTestSupport.h"

#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/Variable.h"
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
    bool printerCounts = false; // the printer counts the serial (^SN)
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

// The rows of labels a printer feeds for the stream, as the outside renderer draws
// each label format and zxing reads each column of it, "-" for an empty place. A
// format feeds its ^PQ quantity of rows; a serial the printer counts (^SN start,
// increment) steps by its increment after every ^PQ replicates rows.
std::vector<std::string> FedRows(const std::string& stream, const CLabelFormat& f)
{
    const int columns = std::max(1, f.m_nColumns);
    const int left = f.m_rectMargins.left;
    const int pitch = Dots(f.m_sizeLabel.cx + f.m_nColumnGap);
    const int width = left + columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap;
    const test::ZplRendering drawn = test::RenderZpl(stream, width / 100.0, f.m_sizeLabel.cy / 100.0, kDpi);
    EXPECT_TRUE(drawn.ok) << drawn.error;
    std::vector<std::string> rows;
    std::size_t n = 0;
    static const std::regex format(R"(\^XA(.*?)\^PQ(\d+),\d+,(\d+))");
    static const std::regex serial(R"(\^FO(\d+),\d+[^]*?\^SN[^,]*,(-?\d+),)");
    for (auto it = std::sregex_iterator(stream.begin(), stream.end(), format); it != std::sregex_iterator(); ++it) {
        if (n >= drawn.labels.size()) {
            ADD_FAILURE() << "a label format the renderer did not draw";
            break;
        }
        // The increment of the serial in each place.
        std::vector<int> step(static_cast<std::size_t>(columns), 0);
        const std::string fields = (*it)[1];
        for (auto field = std::sregex_iterator(fields.begin(), fields.end(), serial); field != std::sregex_iterator();
             ++field) {
            const int place = (std::stoi((*field)[1]) - Dots(left)) / pitch;
            if (place >= 0 && place < columns)
                step[static_cast<std::size_t>(place)] = std::stoi((*field)[2]);
        }
        std::vector<std::string> first;
        for (int place = 0; place < columns; ++place) {
            const CRect area(Dots(left) + place * pitch + Dots(kSymbol.left) - 8, Dots(kSymbol.top) - 8,
                             Dots(left) + place * pitch + Dots(kSymbol.right) + 8, Dots(kSymbol.bottom) + 8);
            const test::ZXingResult read = test::DecodeWithZXing(
                test::CutOut(drawn.labels[n], area.left, area.top, area.Width(), area.Height()),
                {.formats = ZXing::BarcodeFormat::Code128});
            first.push_back(read.valid ? read.text : std::string("-"));
        }
        const int feeds = std::stoi((*it)[2]);
        const int replicates = std::max(1, std::stoi((*it)[3]));
        for (int k = 0; k < feeds; ++k) {
            std::string row;
            for (int place = 0; place < columns; ++place) {
                std::string text = first[static_cast<std::size_t>(place)];
                if (text != "-" && step[static_cast<std::size_t>(place)] != 0)
                    text = std::to_string(std::stoi(text) + k / replicates * step[static_cast<std::size_t>(place)]);
                row += (row.empty() ? "" : " ") + text;
            }
            rows.push_back(row);
        }
        ++n;
    }
    EXPECT_EQ(n, drawn.labels.size()) << "every drawn label is a format of the stream";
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
        {"the printer counts: 3 across, the last row one label", 3, 7, 1, 0, 0, true},
        {"the printer counts: copies side by side", 2, 5, 2, 0, 0, true},
        {"the printer counts: 4 across, two labels a row", 4, 3, 2, 0, 250, true},
        {"the printer counts: copies of two rows", 2, 3, 4, 0, 0, true},
        {"the printer counts right to left", 3, 5, 1, 1, 0, true},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.why);
        test::ZplDocument job(c.columns);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_nDirection = c.direction;
        f.m_rectMargins.left = c.left;
        CDrawBarcode& barcode = job.AddSerialBarcode(SYM_CODE128, kSymbol, "1001");
        if (!c.printerCounts) {
            // An interpretation line the program draws: each label is a label of its own.
            barcode.m_nTextPosition = BCTEXT_BELOW;
            barcode.m_strFaceName = "Liberation Sans";
            barcode.OnPrinterChanged(&job.doc);
        }
        const std::string stream = job.Print(c.quantity, c.copies);
        EXPECT_EQ(stream.find("^SN") != std::string::npos, c.printerCounts) << stream;
        EXPECT_EQ(FedRows(stream, f), ExpectedRows(c)) << stream;
    }
}

TEST(RollLayout, RecordsFromTheStartRecordWithTheirOwnCopies)
{
    const std::vector<std::pair<std::string, std::string>> records = {
        {"R01", "2"}, {"R02", "0"}, {"R03", "3"}, {"R04", "1"}, {"R05", "5"}, {"R06", "1"}};
    struct Case {
        const char* why;
        int columns;
        int startRecord;
        int quantity;
        int direction;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"2 across: a record's rows, then a row across two records", 2, 2, 4, 0,
         {"R03 R03", "R03 R04", "R05 R05", "R05 R05", "R05 -"}},
        {"3 across from record 1, the last row part full", 3, 1, 4, 0, {"R01 R01 R03", "R03 R03 R04"}},
        {"4 across right to left", 4, 3, 10, 1, {"R04 R03 R03 R03", "R05 R05 R05 R05", "- - R06 R05"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::ZplDocument job(c.columns);
        CLabelFormat& f = job.doc.GetLabelFormat();
        f.m_nDirection = c.direction;
        f.m_nStartRecord = c.startRecord;
        CDataCopiesInfo copies;
        copies.m_bCopiesFromField = 1;
        copies.m_strFieldName = "count";
        copies.m_nFieldIndex = 1;
        f.SetProperty(LFPROP_DATACOPIES, copies.ToText());
        job.doc.SetDataSource(std::make_unique<test::NamedRecords>(records));
        job.doc.SetRecordCount(static_cast<int>(records.size()));
        auto* barcode = static_cast<CDrawBarcode*>(job.doc.AddObject(std::make_unique<CDrawBarcode>(kSymbol)));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->m_nTextPosition = 0;
        CVariable* field = job.doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATABASE));
        field->m_strName = "name";
        field->m_strField = "name\n0";
        barcode->AddVariable(field);
        barcode->OnPrinterChanged(&job.doc);
        const std::string stream = job.Print(c.quantity);
        EXPECT_EQ(FedRows(stream, f), c.rows) << stream;
    }
}

} // namespace
} // namespace glyph
