// Data records against the straight work a reader cannot avoid, each timed in the
// same loop and reported as the counter "ratio" (ours / reference):
// - BM_CsvLoad_Ratio: loading a 100,000-row CSV file as a document's records against
//   reading the file and splitting its lines and fields (target 2 or less); the
//   counter "vs_python_csv" compares one load with Python's csv module reading the
//   same file once (target below 1).
// - BM_XlsxLoad_Ratio: reading a 100,000-row .xlsx workbook against inflating its
//   sheet with libzip and counting the cells with expat (target 3 or less).
// - BM_MergeReads_Ratio: the reads of a 10,000-label merge, five database variables
//   through CVariable::GetDisplayValue per label, against splitting each line and
//   copying the same five fields (target 3 or less).
#include "document/DataRecords.h"
#include "document/Document.h"
#include "document/Variable.h"
#include "platform/spreadsheet/Workbook.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <zip.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;
namespace fs = std::filesystem;

constexpr int kCsvRows = 100'000;
constexpr int kSheetRows = 100'000;
constexpr int kLabels = 10'000;

// The files of one run, removed when the program ends.
struct BenchFiles {
    BenchFiles() : path(fs::temp_directory_path() / ("glyph-databench-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~BenchFiles()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

fs::path BenchFolder()
{
    static const BenchFiles files;
    return files.path;
}

// Rows of eight fields: text, a decimal, an integer, Chinese text, a date and more.
std::string CsvText(int rows)
{
    std::string text = "name,price,qty,city,date,code,note,flag\n";
    for (int i = 0; i < rows; ++i)
        text += "item" + std::to_string(i) + "," + std::to_string(i % 1000) + ".50," + std::to_string(i * 7) +
                ",上海市,2024/3/" + std::to_string(i % 28 + 1) + ",C" + std::to_string(i % 97) +
                ",some note text,Y\n";
    return text;
}

std::string WriteCsv(int rows)
{
    const fs::path path = BenchFolder() / ("rows" + std::to_string(rows) + ".csv");
    if (!fs::exists(path))
        std::ofstream(path, std::ios::binary) << CsvText(rows);
    return path.string();
}

// The comma-separated pieces of a line, every comma cutting.
void SplitFields(std::string_view line, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    for (;;) {
        const std::size_t comma = line.find(',');
        pieces.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return;
        line.remove_prefix(comma + 1);
    }
}

// The straight parse: the whole file read, its lines and comma-separated fields cut.
std::size_t StraightParse(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string_view> pieces;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        SplitFields(line, pieces);
        rows.emplace_back(pieces.begin(), pieces.end());
    }
    return rows.size();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A document whose data layer reads the given text file (comma kind, names first).
struct CsvDocument {
    explicit CsvDocument(const std::string& path)
    {
        SetDocumentData(&records);
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nDataSourceKind = 1;
        format.m_strDataFile = path;
        format.m_strTextFormat = "0\n0\n0\n,\n";
    }
    ~CsvDocument() { SetDocumentData(nullptr); }
    CDataRecords records;
    CGMDoc doc;
};

double PythonCsvSeconds(const std::string& path)
{
    const std::string command = "/usr/bin/python3 -c \"import csv, sys, time\n"
                                "t = time.perf_counter()\n"
                                "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                                "print(time.perf_counter() - t)\" '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    double seconds = 0;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = 0;
    pclose(pipe);
    return seconds;
}

void BM_CsvLoad_Ratio(benchmark::State& state)
{
    const std::string path = WriteCsv(kCsvRows);
    CsvDocument data(path);
    Clock::duration ours{}, straight{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        data.doc.LoadRecords(false);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(StraightParse(path));
        const auto t2 = Clock::now();
        ours += t1 - t0;
        straight += t2 - t1;
    }
    if (data.doc.GetRecordCount() != kCsvRows)
        state.SkipWithError("the file did not load");
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = Seconds(ours) * 1e3 / n;
    state.counters["straight_ms"] = Seconds(straight) * 1e3 / n;
    state.counters["ratio"] = Seconds(ours) / Seconds(straight);
    const double python = PythonCsvSeconds(path);
    state.counters["python_csv_ms"] = python * 1e3;
    state.counters["vs_python_csv"] = python > 0 ? Seconds(ours) / n / python : 0;
}

// A workbook of one sheet written as its parts: numbers, shared strings and a header.
std::string WriteXlsx(int rows)
{
    const fs::path path = BenchFolder() / ("rows" + std::to_string(rows) + ".xlsx");
    if (fs::exists(path))
        return path.string();
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    std::string strings;
    int stringCount = 0;
    auto shared = [&](const std::string& text) {
        strings += "<si><t>" + text + "</t></si>";
        return stringCount++;
    };
    const int header[] = {shared("name"), shared("price"), shared("qty"), shared("city"), shared("code")};
    const int city = shared("上海市");
    auto ref = [](int column, int row) { return std::string(1, static_cast<char>('A' + column)) + std::to_string(row); };
    sheet += "<row r=\"1\">";
    for (int c = 0; c < 5; ++c)
        sheet += "<c r=\"" + ref(c, 1) + "\" t=\"s\"><v>" + std::to_string(header[c]) + "</v></c>";
    sheet += "</row>";
    for (int i = 0; i < rows; ++i) {
        const int r = i + 2;
        const int name = shared("item" + std::to_string(i));
        sheet += "<row r=\"" + std::to_string(r) + "\"><c r=\"" + ref(0, r) + "\" t=\"s\"><v>" + std::to_string(name) +
                 "</v></c><c r=\"" + ref(1, r) + "\"><v>" + std::to_string(i % 1000) + ".5</v></c><c r=\"" + ref(2, r) +
                 "\"><v>" + std::to_string(i * 7) + "</v></c><c r=\"" + ref(3, r) + "\" t=\"s\"><v>" +
                 std::to_string(city) + "</v></c><c r=\"" + ref(4, r) + "\"><v>" + std::to_string(i % 97) +
                 "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                            std::to_string(stringCount) + "\" uniqueCount=\"" + std::to_string(stringCount) + "\">" +
                            strings + "</sst>";
    const std::string parts[][2] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {"xl/sharedStrings.xml", sst},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return {};
    for (const auto& part : parts) {
        zip_source_t* source = zip_source_buffer(archive, part[1].data(), part[1].size(), 0);
        if (source == nullptr || zip_file_add(archive, part[0].c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return {};
        }
    }
    zip_close(archive);
    return path.string();
}

// The reference: the sheet part inflated by libzip and its cells counted by expat.
std::size_t InflateAndCountCells(const std::string& path)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return 0;
    std::size_t cells = 0;
    zip_file_t* file = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &cells);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char**) {
        if (name[0] == 'c' && name[1] == '\0')
            ++*static_cast<std::size_t*>(data);
    });
    char buffer[1 << 16];
    for (zip_int64_t n; file != nullptr && (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
        XML_Parse(parser, buffer, static_cast<int>(n), 0);
    XML_Parse(parser, buffer, 0, 1);
    XML_ParserFree(parser);
    if (file != nullptr)
        zip_fclose(file);
    zip_discard(archive);
    return cells;
}

void BM_XlsxLoad_Ratio(benchmark::State& state)
{
    const std::string path = WriteXlsx(kSheetRows);
    Clock::duration ours{}, reference{};
    std::size_t cells = 0, rows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const WorkbookData workbook = ReadWorkbook(path);
        const auto t1 = Clock::now();
        cells = InflateAndCountCells(path);
        const auto t2 = Clock::now();
        rows = workbook.sheets.empty() ? 0 : static_cast<std::size_t>(workbook.sheets[0].rowCount);
        ours += t1 - t0;
        reference += t2 - t1;
    }
    if (rows != kSheetRows + 1 || cells != (kSheetRows + 1) * 5u)
        state.SkipWithError("the workbook did not read whole");
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = Seconds(ours) * 1e3 / n;
    state.counters["inflate_count_ms"] = Seconds(reference) * 1e3 / n;
    state.counters["ratio"] = Seconds(ours) / Seconds(reference);
}

void BM_MergeReads_Ratio(benchmark::State& state)
{
    const std::string path = WriteCsv(kLabels);
    CsvDocument data(path);
    data.doc.LoadRecords(false);
    std::ifstream in(path, std::ios::binary);
    std::string header;
    std::getline(in, header);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::pair<const char*, int> fields[] = {{"name", 0}, {"price", 1}, {"city", 3}, {"date", 4}, {"note", 6}};
    std::vector<CVariable*> variables;
    for (const auto& [name, column] : fields) {
        auto variable = std::make_unique<CVariable>();
        variable->m_nKind = VARKIND_DATABASE;
        variable->m_strName = name;
        variable->m_strField = std::string(name) + "\n" + std::to_string(column);
        variables.push_back(data.doc.AddVariable(std::move(variable)));
    }
    Clock::duration ours{}, reference{};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int label = 1; label <= kLabels; ++label) {
            data.doc.GetLabelFormat().m_nStartRecord = label;
            for (CVariable* variable : variables) {
                variable->RefreshDatabaseValue();
                bytes += variable->GetDisplayValue(nullptr, CLOCKMODE_PROGRAM).size();
            }
        }
        const auto t1 = Clock::now();
        std::vector<std::string_view> pieces;
        for (const std::string& line : lines) {
            SplitFields(line, pieces);
            for (const auto& field : fields) {
                const std::string copy(field.second < static_cast<int>(pieces.size()) ? pieces[field.second] : "");
                bytes += copy.size();
            }
        }
        const auto t2 = Clock::now();
        ours += t1 - t0;
        reference += t2 - t1;
    }
    benchmark::DoNotOptimize(bytes);
    if (data.doc.GetRecordCount() != kLabels)
        state.SkipWithError("the file did not load");
    const double n = static_cast<double>(state.iterations());
    state.counters["merge_reads_ms"] = Seconds(ours) * 1e3 / n;
    state.counters["split_copy_ms"] = Seconds(reference) * 1e3 / n;
    state.counters["ratio"] = Seconds(ours) / Seconds(reference);
}

BENCHMARK(BM_CsvLoad_Ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxLoad_Ratio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeReads_Ratio)->Unit(benchmark::kMillisecond);

} // namespace
