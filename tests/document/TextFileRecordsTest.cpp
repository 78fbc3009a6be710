// Records from delimited text files, navigation over them and the start-record search.
#include "DataRecordsSupport.h"

#include "document/DocumentFile.h"
#include "document/TextFileRecords.h"
#include "platform/CodePage.h"
#include "support/ProcessStatus.h"
#include "support/RunProgram.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glyph::test {
namespace {

namespace fs = std::filesystem;

class TextFileRecordsTest : public ::testing::Test {
protected:
    TextFileRecordsTest() : m_dir(fs::temp_directory_path() / ("glyph-text-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
        data.Format().m_nDataSourceKind = 1;
    }
    ~TextFileRecordsTest() override { fs::remove_all(m_dir); }

    // Loads the bytes as a file with the description "fixed\nfirstIsData\nkind\nchar\n".
    void Load(const std::string& bytes, const std::string& format = "0\n1\n0\n,\n")
    {
        std::ofstream(m_dir / "data.txt", std::ios::binary) << bytes;
        data.Format().m_strDataFile = (m_dir / "data.txt").string();
        data.Format().m_strTextFormat = format;
        data.doc.LoadRecords(false);
    }
    std::string Field(int record, int column) { return data.doc.GetFieldValue(record, "", column); }

    fs::path m_dir;
    DataDocument data;
    RetryInteraction interaction;
};

TEST_F(TextFileRecordsTest, LinesBecomeRecords)
{
    const struct {
        std::string bytes, format;
        int count;
        std::string lastFirstField;
    } cases[] = {
        {"a,1\r\nb,2\r\n", "0\n1\n0\n,\n", 2, "b"},            // CR before LF dropped, final break adds nothing
        {"a,1\nb,2", "0\n1\n0\n,\n", 2, "b"},
        {"a,1\n\nc,3\n", "0\n1\n0\n,\n", 3, "c"},             // empty lines count
        {"name,no\na,1\n", "0\n0\n0\n,\n", 1, "a"},           // header line skipped
        {"name,no\n", "0\n0\n0\n,\n", 0, ""},                 // header only
        {"name,no\n", "0\n1\n0\n,\n", 1, "name"},
        {"", "0\n1\n0\n,\n", 0, ""},
        {"\xEF\xBB\xBF甲,1\n", "0\n1\n0\n,\n", 1, "甲"},       // byte-order mark
        {ToCodePage("乙丙,1\n"), "0\n1\n0\n,\n", 1, "乙丙"},   // not UTF-8: GB18030
        {"a\tb\n", "0\n1\n1\n,\n", 1, "a"},
        {"x;y\n", "0\n1\n3\n;\n", 1, "x"},
        {"x,y\n", "0\n1\n3\n\x01\n", 1, "x"},                 // an unprintable own character means a comma
        {"a,1\n", "1\n1\n0\n,\n", 1, ""},                     // fixed-length lines give no fields
    };
    for (const auto& c : cases) {
        Load(c.bytes, c.format);
        EXPECT_EQ(data.doc.GetRecordCount(), c.count) << c.bytes;
        EXPECT_EQ(Field(c.count, 0), c.lastFirstField) << c.bytes;
    }
    EXPECT_TRUE(interaction.ids.empty());
}

TEST_F(TextFileRecordsTest, FieldsSplitAtTheirDelimiters)
{
    // Kind 2: a quote opens a field after blanks only; one left open runs to the end.
    Load(" a ,\"A,B\",\"x\", \"\" ,b\"c\",\"\n", "0\n1\n2\n,\n");
    const char* expected[] = {"a", "A,B", "x", "", "b\"c\"", "", ""};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(Field(1, column), expected[column]) << column;

    // A line of many fields, read out of order and across records.
    std::string wide, second = "b0";
    for (int i = 0; i < 3000; ++i)
        wide += "f" + std::to_string(i) + ",";
    Load(wide + "\n" + second + "\n", "0\n1\n0\n,\n");
    const struct {
        int record, column;
        std::string expected;
    } reads[] = {{1, 2500, "f2500"}, {1, 3, "f3"}, {1, 1023, "f1023"}, {1, 1024, "f1024"}, {1, 3000, ""},
                 {1, 3001, ""},      {2, 0, "b0"},  {2, 1, ""},       {1, 2999, "f2999"}, {1, 0, "f0"}};
    for (const auto& r : reads)
        EXPECT_EQ(Field(r.record, r.column), r.expected) << r.record << " " << r.column;

    Load("\"x\",\"A,B\"\n", "0\n1\n0\n,\n"); // kind 0 keeps quotes
    EXPECT_EQ(Field(1, 0), "\"x\"");
    EXPECT_EQ(Field(1, 1), "\"A");
    EXPECT_EQ(Field(1, -1), "");
}

// Text in the Basic Multilingual Plane as UTF-16 with its byte-order mark.
std::string Utf16(std::string_view utf8, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        unsigned code = length == 1 ? c : c & (length == 2 ? 0x1F : 0x0F);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        const char high = static_cast<char>(code >> 8), low = static_cast<char>(code & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The records of the file as Python's csv module reads them (fixtures/textfiles/judge.py).
std::vector<std::vector<std::string>> JudgeRecords(const fs::path& file, int kind, char own)
{
    const std::optional<std::string> out = RunProgram({"/usr/bin/python3", std::string(GLYPH_TEST_FIXTURES) + "/textfiles/judge.py",
                                                       file.string(), std::to_string(kind), std::string(1, own)});
    std::vector<std::vector<std::string>> records;
    if (!out)
        return records;
    std::string_view rest = *out;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        std::vector<std::string>& fields = records.emplace_back();
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\t')
                fields.emplace_back();
            else if (line[i] == '\\' && i + 1 < line.size())
                fields.back() += line[++i] == 't' ? '\t' : line[i] == 'r' ? '\r' : line[i] == 'n' ? '\n' : line[i];
            else
                fields.back() += line[i];
        }
    }
    return records;
}

// Line endings, byte-order marks and quoting, record by record and field by field as
// Python's csv module reads the same file: quotes count only in kind 2 ("comma with
// quoted fields"), where a quoted field keeps its delimiters, line breaks and doubled
// quotes; every other kind splits at every delimiter.
TEST_F(TextFileRecordsTest, RecordsReadAsPythonsCsvModuleReadsThem)
{
    const struct {
        const char* what;
        std::string bytes;
        int kind;
        char own = ',';
    } cases[] = {
        {"a spreadsheet's CSV export", "名称,地址,备注\r\n\"Smith, John\",\"1 Main St\r\nApt 2\",\"say \"\"hi\"\"\"\r\n,,\r\n\r\n"
                                     " plain , \"q\" ,x\r\n\"\"\"\",\"\",\"a\"\"\"\r\nlast,\"no end\"", 2},
        {"LF endings after a UTF-8 byte-order mark", "\xEF\xBB\xBF\"甲\n乙\",1\n\"x\"y,\"\"\n", 2},
        {"CR endings", "a,1\rb,2\r\rc,\"3,4\"\r", 0},
        {"UTF-16 little endian, tabs", Utf16("甲\t1\r\n乙\t\t2\r\n", false), 1},
        {"UTF-16 big endian, own delimiter", Utf16("x;y\ny;\"z\"\n丙;", true), 3, ';'},
        {"UTF-16 little endian, quoted", Utf16("\"a,\r\nb\",c\r\nd", false), 2},
    };
    for (const auto& c : cases) {
        Load(c.bytes, "0\n1\n" + std::to_string(c.kind) + "\n" + c.own + "\n");
        const std::vector<std::vector<std::string>> judged = JudgeRecords(m_dir / "data.txt", c.kind, c.own);
        ASSERT_FALSE(judged.empty()) << c.what << ": python3 reads the file";
        EXPECT_EQ(data.doc.GetRecordCount(), static_cast<int>(judged.size())) << c.what;
        for (std::size_t r = 0; r < judged.size(); ++r) {
            const int record = static_cast<int>(r + 1);
            for (std::size_t column = 0; column <= judged[r].size(); ++column)
                EXPECT_EQ(Field(record, static_cast<int>(column)), column < judged[r].size() ? judged[r][column] : "")
                    << c.what << ": record " << record << ", column " << column;
        }
    }
}

TEST_F(TextFileRecordsTest, NoRecordGivesAnEmptyField)
{
    EXPECT_EQ(Field(1, 0), ""); // no source open
    Load("a\nb\n");
    EXPECT_EQ(Field(0, 0), "");
    EXPECT_EQ(Field(3, 0), "");
    data.doc.CloseDataSource();
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_CLOSED);
    EXPECT_EQ(Field(1, 0), "");
}

TEST_F(TextFileRecordsTest, AMissingFileIsLookedForNextToTheDocument)
{
    std::ofstream(m_dir / "moved.csv") << "v\n";
    data.doc.SetPathName((m_dir / "label.gmd").string());
    data.Format().m_strDataFile = "/gone/away/moved.csv";
    data.Format().m_strTextFormat = "0\n1\n0\n,\n";
    data.doc.LoadRecords(false);
    EXPECT_EQ(data.doc.GetRecordCount(), 1);
    EXPECT_EQ(data.Format().m_strDataFile, (m_dir / "moved.csv").string());

    data.Format().m_strDataFile = "/gone/away/nothing.csv";
    data.doc.LoadRecords(false);
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
    EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
    EXPECT_EQ(data.Format().m_strDataFile, "/gone/away/nothing.csv");
}

TEST_F(TextFileRecordsTest, ResolvedPaths)
{
    data.doc.SetPathName((m_dir / "label.gmd").string());
    const std::string folder = m_dir.string() + "/";
    const struct {
        std::string path, expected;
    } cases[] = {
        {"/tmp/x.csv", "/tmp/x.csv"},              // the root answers
        {"x.csv", folder + "x.csv"},
        {"C:\\data\\x.csv", folder + "C:\\data\\x.csv"},
        {"\\\\server\\share\\x.csv", folder + "server\\share\\x.csv"},
        {"\\\\", folder + "\\"},                  // one character always stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(data.records.ResolveDataFilePath(data.doc, c.path), c.expected) << c.path;
}

TEST_F(TextFileRecordsTest, NavigationCommandsAndTheirEnableRules)
{
    EXPECT_FALSE(IsRecordCommandEnabled(data.doc, ID_RECORD_RELOAD));
    Load("1\n2\n3\n");
    struct Step {
        int command, expected;
    } steps[] = {{ID_RECORD_NEXT, 2},     {ID_RECORD_LAST, 3}, {ID_RECORD_NEXT, 3},
                 {ID_RECORD_PREVIOUS, 2}, {ID_RECORD_FIRST, 1}, {ID_RECORD_PREVIOUS, 1}};
    for (const Step& step : steps) {
        EXPECT_TRUE(OnRecordCommand(data.doc, step.command));
        EXPECT_EQ(data.Format().m_nStartRecord, step.expected) << step.command;
    }
    EXPECT_FALSE(IsRecordCommandEnabled(data.doc, ID_RECORD_FIRST));
    EXPECT_FALSE(IsRecordCommandEnabled(data.doc, ID_RECORD_PREVIOUS));
    EXPECT_TRUE(IsRecordCommandEnabled(data.doc, ID_RECORD_NEXT));
    EXPECT_TRUE(IsRecordCommandEnabled(data.doc, ID_RECORD_SEARCH));
    EXPECT_TRUE(IsRecordCommandEnabled(data.doc, ID_RECORD_RELOAD));
    EXPECT_FALSE(OnRecordCommand(data.doc, 12345));

    Load("name\n", "0\n0\n0\n,\n"); // no records: searching is off, reloading on
    EXPECT_FALSE(IsRecordCommandEnabled(data.doc, ID_RECORD_SEARCH));
    EXPECT_TRUE(IsRecordCommandEnabled(data.doc, ID_RECORD_RELOAD));
    EXPECT_TRUE(IsRecordCommandEnabled(data.doc, ID_RECORD_NEXT)); // current 1, count 0
}

TEST_F(TextFileRecordsTest, StartRecordByNumber)
{
    FakeDataShell shell;
    EXPECT_FALSE(SetStartRecord(data.doc, "1")); // no records
    Load("a\nb\nc\nd\ne\n");
    data.Format().m_strStartRecordSearch = "0\r0\r";
    EXPECT_TRUE(SetStartRecord(data.doc, "1")); // the current one: nothing else happens
    EXPECT_EQ(shell.statusRefreshes, 0);
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"3", 3}, {"99", 5}, {"-4", 1}, {"x", 1}};
    for (const auto& c : cases) {
        EXPECT_TRUE(SetStartRecord(data.doc, c.text));
        EXPECT_EQ(data.Format().m_nStartRecord, c.expected) << c.text;
    }
    EXPECT_EQ(shell.statusRefreshes, 4);
}

TEST_F(TextFileRecordsTest, StartRecordBySearchingAField)
{
    Load("k,v\nA,1\nB,2 \nA,3\nC,4\n", "0\n0\n0\n,\n");
    data.Format().m_strFieldList = "0\rk\n1\rv\n";
    struct Case {
        int direction, from;
        const char* field;
        const char* text;
        bool found;
        int expected;
    } cases[] = {
        {0, 4, "k", "A", false, 4},  // forward from the last finds nothing
        {2, 4, "k", "A", true, 1},   // forward wrapping goes on at 1
        {0, 2, "k", "A", true, 3},
        {1, 4, "k", "A", true, 3},   // the current record matches: nothing moves
        {1, 2, "k", "A", true, 1},
        {3, 1, "k", "C", true, 4},   // backward wrapping goes on at the last
        {2, 1, "k", "Z", false, 1},
        {0, 1, "v", "2", true, 2},   // trailing blanks of the value are ignored
        {0, 1, "none", "A", false, 1},
    };
    for (const Case& c : cases) {
        data.Format().m_nStartRecord = c.from;
        data.Format().m_strStartRecordSearch = std::string("1\r") + std::to_string(c.direction) + "\r" + c.field;
        EXPECT_EQ(SetStartRecord(data.doc, c.text), c.found) << c.direction << c.text;
        EXPECT_EQ(data.Format().m_nStartRecord, c.expected) << c.direction << c.text;
    }
}

// Reading the records (at a load and by the reload command), a search through them
// and a save run under the wait cursor; the question after a failed load is asked
// without it.
TEST_F(TextFileRecordsTest, ReadingSearchingAndSavingShowTheWaitCursor)
{
    Load("k\nA\nB\n", "0\n0\n0\n,\n");
    EXPECT_EQ(interaction.waitShown, 1);
    EXPECT_TRUE(OnRecordCommand(data.doc, ID_RECORD_RELOAD));
    EXPECT_EQ(interaction.waitShown, 2);
    data.Format().m_strFieldList = "0\rk\n";
    data.Format().m_strStartRecordSearch = "1\r0\rk";
    EXPECT_TRUE(SetStartRecord(data.doc, "B"));
    EXPECT_EQ(data.Format().m_nStartRecord, 2);
    EXPECT_EQ(interaction.waitShown, 3);
    EXPECT_TRUE(OnSaveDocument(data.doc, (m_dir / "label.gmd").string()));
    EXPECT_EQ(interaction.waitShown, 4);
    EXPECT_EQ(interaction.waitDepth, 0) << "each wait cursor went away again";

    fs::remove(m_dir / "data.txt");
    data.doc.LoadRecords(true);
    ASSERT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
    EXPECT_EQ(interaction.waitAtMessages, std::vector<int>{0}) << "asked with the ordinary pointer";
    EXPECT_EQ(interaction.waitDepth, 0);
}

TEST_F(TextFileRecordsTest, SearchCommandRefreshesOnOk)
{
    FakeDataShell shell;
    Load("a\n");
    shell.searchAnswer = true;
    data.doc.SetModifiedFlag(false);
    EXPECT_TRUE(OnRecordCommand(data.doc, ID_RECORD_SEARCH));
    EXPECT_TRUE(data.doc.IsModified());
}

TEST_F(TextFileRecordsTest, EmptyLinesCostTheirBytesAndMemoryRunningOutFailsTheLoad)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
    // 16 Mi empty lines and one of data.
    constexpr int kLines = 16 << 20;
    Load(std::string(kLines, '\n') + "last,1");
    ASSERT_EQ(data.doc.GetRecordCount(), kLines + 1);
    const struct {
        const char* why;
        long headroomMb; // address space the child may add to what it has
        int count;
        int message; // the first message shown, 0 for none
    } cases[] = {
        {"17 MB of text in 160 MiB", 160, kLines + 1, 0},
        {"the same in 40 MiB: the load fails and says so", 40, RECORDS_FAILED, MSG_OPEN_DATABASE_FAILED},
    };
    for (const auto& c : cases) {
        data.doc.CloseDataSource();
        interaction.ids.clear();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const rlim_t bytes = static_cast<rlim_t>(StatusKb("VmSize:") + (c.headroomMb << 10)) << 10;
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
            data.doc.LoadRecords(false);
            const int count = data.doc.GetRecordCount();
            const bool last = count < 1 || (Field(count, 0) == "last" && Field(count, 1) == "1" && Field(count - 1, 0).empty());
            const int result[3] = {count, last ? 1 : 0, interaction.ids.empty() ? 0 : interaction.ids.front()};
            (void)!::write(fds[1], result, sizeof result);
            ::_exit(0);
        }
        ::close(fds[1]);
        int result[3] = {0, 0, 0};
        const bool got = ::read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(got && WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.why << ": the child ended with " << status;
        EXPECT_EQ(result[0], c.count) << c.why;
        EXPECT_EQ(result[1], 1) << c.why << ": the last records read back";
        EXPECT_EQ(result[2], c.message) << c.why;
    }
}

} // namespace
} // namespace glyph::test
