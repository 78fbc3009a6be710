// The workbook reader over workbooks made at test time by openpyxl, xlwt and by hand,
// judged cell by cell against xlrd's reading of the same files.
#include "TestEnvironment.h"

#include "platform/OleDate.h"
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/ExcelFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace glyph::test {
namespace {

const std::string kScripts = std::string(GLYPH_TEST_FIXTURES) + "/workbooks/";

std::string Run(const std::string& command)
{
    std::string out;
    const std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe)
        return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::vector<std::string> SplitTabs(std::string_view line)
{
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t tab = line.find('\t');
        parts.push_back(Unescape(line.substr(0, tab)));
        if (tab == std::string_view::npos)
            return parts;
        line.remove_prefix(tab + 1);
    }
}

struct JudgedSheet {
    std::string name;
    int firstRow = 1, firstColumn = 1;
    std::vector<std::vector<std::string>> rows;
};

std::vector<JudgedSheet> Judge(const std::string& path)
{
    std::vector<JudgedSheet> sheets;
    const std::string out = Run("/usr/bin/python3 " + kScripts + "judge.py '" + path + "'");
    std::size_t pos = 0;
    while (pos < out.size()) {
        const std::size_t end = out.find('\n', pos);
        const std::string line = out.substr(pos, end - pos);
        pos = end == std::string::npos ? out.size() : end + 1;
        std::vector<std::string> parts = SplitTabs(line);
        if (parts[0] == "S" && parts.size() == 4)
            sheets.push_back({parts[1], std::stoi(parts[2]), std::stoi(parts[3]), {}});
        else if (parts[0] == "R" && !sheets.empty())
            sheets.back().rows.emplace_back(parts.begin() + 1, parts.end());
    }
    return sheets;
}

class SpreadsheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TempFolder>();
        s_made = std::system(("/usr/bin/python3 " + kScripts + "make.py " + s_folder->Path()).c_str()) == 0;
    }
    static void TearDownTestSuite() { s_folder.reset(); }
    void SetUp() override { ASSERT_TRUE(s_made) << "python3-openpyxl and python3-xlwt make the workbooks"; }
    static std::string Path(const std::string& name) { return *s_folder / name; }

    static inline std::unique_ptr<TempFolder> s_folder;
    static inline bool s_made = false;
};

TEST_F(SpreadsheetTest, EveryCellReadsAsTheJudgeReadsIt)
{
    // formulas.xls: written by LibreOffice Calc, its formulas with their stored results.
    // prefixed*.xlsx: the parts' elements under a namespace prefix of their own.
    // charts.xls*: a chart sheet, which is no worksheet, beside worksheets.
    // sheets.xls: a long and a wide sheet, each inside the cell budget.
    for (const std::string& name :
         {Path("book.xlsx"), Path("mac.xlsx"), Path("charts.xlsx"), Path("shared.xlsx"), Path("prefixed.xlsx"),
          Path("prefixed-shared.xlsx"), Path("book.xls"), Path("charts.xls"), Path("mac.xls"), Path("long.xls"),
          Path("sheets.xls"), kScripts + "formulas.xls"}) {
        const std::vector<JudgedSheet> judged = Judge(name);
        ASSERT_FALSE(judged.empty()) << name;
        CExcelFile excel;
        excel.SetFileName(name);
        ASSERT_TRUE(excel.Load()) << name;
        std::vector<std::string> names;
        ASSERT_TRUE(excel.GetSheetNames(names));
        ASSERT_EQ(names.size(), judged.size()) << name;
        for (std::size_t s = 0; s < judged.size(); ++s) {
            const JudgedSheet& sheet = judged[s];
            EXPECT_EQ(names[s], sheet.name);
            EXPECT_EQ(excel.GetRowCount(sheet.name), static_cast<int>(sheet.rows.size())) << name << " " << sheet.name;
            for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
                std::vector<std::string> cells;
                ASSERT_TRUE(excel.GetRow(sheet.name, static_cast<int>(r + 1), cells));
                EXPECT_EQ(cells, sheet.rows[r]) << name << " " << sheet.name << " row " << r + 1;
            }
        }
    }
}

TEST_F(SpreadsheetTest, SheetsColumnNamesAndRanges)
{
    CExcelFile excel;
    excel.SetFileName(Path("book.xlsx"));
    ASSERT_TRUE(excel.Load());
    std::vector<std::string> columns;
    ASSERT_TRUE(excel.GetColumnNames("Data", columns));
    // An empty header takes its column number; a line break becomes a blank.
    EXPECT_EQ(columns, (std::vector<std::string>{"名称", "价格", "字段3", "日期", "时间", "标志", "多 行"}));
    EXPECT_EQ(excel.GetColumnCount("Offset"), 2);
    EXPECT_EQ(excel.GetRowCount("Offset"), 3);
    EXPECT_EQ(excel.GetColumnCount("Empty"), 0);
    EXPECT_EQ(excel.GetColumnCount("nosuch"), 0);
    EXPECT_FALSE(excel.GetColumnNames("data", columns)); // names compare exactly

    std::vector<std::string> cells{"stale"};
    EXPECT_FALSE(excel.GetRow("Offset", 0, cells));
    EXPECT_TRUE(cells.empty());
    EXPECT_FALSE(excel.GetRow("Offset", 4, cells));
    EXPECT_FALSE(excel.GetRow("nosuch", 1, cells));
    EXPECT_TRUE(excel.GetRow("Offset", 1, cells));
    EXPECT_EQ(cells, (std::vector<std::string>{"h1", "h2"}));

    excel.SetFileName(Path("book.xlsx")); // the same path keeps the sheets
    EXPECT_TRUE(excel.GetSheetNames(columns));
    excel.SetFileName(Path("book.xls"));
    EXPECT_FALSE(excel.GetSheetNames(columns));
}

TEST_F(SpreadsheetTest, FilesThatAreNoWorkbooksFail)
{
    std::ofstream(Path("plain.txt")) << "a,b\n";
    std::ofstream(Path("broken.xlsx"), std::ios::binary) << std::string("PK\x03\x04garbage", 11);
    std::ofstream(Path("broken.xls"), std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "rest";
    for (const char* name : {"plain.txt", "broken.xlsx", "broken.xls", "missing.xlsx"}) {
        CExcelFile excel;
        excel.SetFileName(Path(name));
        EXPECT_FALSE(excel.Load()) << name;
        EXPECT_FALSE(excel.IsLoaded()) << name;
    }
}

TEST_F(SpreadsheetTest, AnXlsSheetPastTheCellBudgetSaysSo)
{
    CExcelFile excel;
    excel.SetFileName(Path("huge.xls"));
    EXPECT_FALSE(excel.Load());
    EXPECT_EQ(excel.GetLastError(), "used range too large");
}

// Hand-made sheet parts: a cell given twice keeps its last value and only that one
// counts for the used range; a part with a document type (where entities would be
// declared) is refused whole.
TEST_F(SpreadsheetTest, RepeatedCellsAndDocumentTypes)
{
    const std::string make = R"(/usr/bin/python3 -c '
import sys, zipfile
head = "<?xml version=\"1.0\"?>"
ns = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
parts = {
  "xl/workbook.xml": head + "<workbook" + ns + " xmlns:r=\"" + rel + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
  "xl/_rels/workbook.xml.rels": head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>",
  "xl/worksheets/sheet1.xml": sys.argv[2] + "<worksheet" + ns + "><sheetData>" + sys.argv[3] + "</sheetData></worksheet>",
}
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name, text in parts.items():
        z.writestr(name, text)
' )";
    const std::string cells = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c><c r="C1"><v>1</v></c></row>)"
                              R"(<row r="2"><c r="B2"><v>2</v></c></row><row r="1"><c r="C1" t="e"><v>#N/A</v></c></row>)";
    ASSERT_EQ(std::system((make + "'" + Path("repeated.xlsx") + "' '' '" + cells + "'").c_str()), 0);
    CExcelFile excel;
    excel.SetFileName(Path("repeated.xlsx"));
    ASSERT_TRUE(excel.Load());
    EXPECT_EQ(excel.GetColumnCount("S"), 2);
    std::vector<std::string> row;
    ASSERT_TRUE(excel.GetRow("S", 2, row));
    EXPECT_EQ(row, (std::vector<std::string>{"", "2"}));

    const std::string doctype = R"(<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaa">]>)";
    ASSERT_EQ(std::system((make + "'" + Path("doctype.xlsx") + "' '" + doctype + "' '" + cells + "'").c_str()), 0);
    excel.SetFileName(Path("doctype.xlsx"));
    EXPECT_FALSE(excel.Load());
}

// Damaged lengths in an .xls workbook: the reader refuses the file before FreeXL,
// which copies as many bytes as a length says, reads it.
TEST_F(SpreadsheetTest, XlsTextLengthsPastTheirRecordsAreRefused)
{
    std::ifstream in(Path("book.xls"), std::ios::binary);
    const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string sst("\xFC\x00\x42\x00\x09\x00\x00\x00\x09\x00\x00\x00\x02\x00\x01", 15);
    const struct {
        const char* what;
        std::string record;    // the record's first bytes in the file
        std::size_t at;        // where the damage goes
        std::string damage;
    } cases[] = {
        {"a format's text", std::string("\x1E\x04\x0D\x00\xA5\x00\x08\x00", 8), 6, std::string("\xFE\xFF")},
        {"a sheet's name", std::string("\x85\x00\x0C\x00\x69\x04\x00\x00\x00\x00\x04", 11), 10, "\xFF"},
        {"more shared strings than the table holds", sst, 8, std::string("\xFF\xFF\xFF\x7F")},
        {"a shared string past the table", sst, 12, std::string("\xFF\x7F")},
        {"a shared string whose extension block reaches past the table", sst, 14, "\x05"},
    };
    for (const auto& c : cases) {
        const std::size_t at = book.find(c.record);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::string damaged = book;
        damaged.replace(at + c.at, c.damage.size(), c.damage);
        std::ofstream(Path("damaged.xls"), std::ios::binary) << damaged;
        CExcelFile excel;
        excel.SetFileName(Path("damaged.xls"));
        EXPECT_FALSE(excel.Load()) << c.what;
    }
}

TEST(CellText, NumbersDatesAndFormats)
{
    EXPECT_EQ(NumberCellText(2.50), "2.5");
    EXPECT_EQ(NumberCellText(12), "12");
    EXPECT_EQ(NumberCellText(-0.0), "0");
    EXPECT_EQ(NumberCellText(1e-9), "0"); // "%f" keeps six places
    EXPECT_EQ(FormatOleDate(45356.0), "2024/3/5");
    EXPECT_EQ(FormatOleDate(0.5), "12:00:00");
    EXPECT_EQ(FormatOleDate(45356.25), "2024/3/5 6:00:00");
    EXPECT_EQ(FormatOleDate(45356.9999999), "2024/3/6");  // rounds into the next day
    EXPECT_EQ(DateCellText(1.0, false), "1900/1/1");       // before the 1900 system's false leap day
    EXPECT_EQ(DateCellText(0.0, true), "1904/1/1");
    const struct {
        int id;
        const char* code;
        bool date;
    } formats[] = {{14, "", true}, {22, "", true}, {2, "", false}, {0, "General", false},
                   {164, "yyyy/m/d", true}, {165, "0.00\"d\"", false}, {166, "[h]:mm", true},
                   {167, "[Red]0.0", false}, {168, "0;d", false}, {169, "\\d0", false}};
    for (const auto& f : formats)
        EXPECT_EQ(IsDateNumberFormat(f.id, f.code), f.date) << f.id << " " << f.code;
}

TEST(CellText, XlsxEscapes)
{
    const struct {
        const char* stored;
        const char* text;
    } cases[] = {
        {"a_x000D_b", "a\rb"},
        {"_x005F_x0041_", "_x0041_"},             // an escaped underscore keeps what follows literal
        {"_x4E2D__xD83D__xDE00_", "中\xF0\x9F\x98\x80"}, // a surrogate pair is one character
        {"_xD83D_ _xDE00_ _x12G4_ _x004", "_xD83D_ _xDE00_ _x12G4_ _x004"}, // halves and non-escapes stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeXlsxText(c.stored), c.text) << c.stored;
}

} // namespace
} // namespace glyph::test
