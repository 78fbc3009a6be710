// The data-source setup dialog without a display: text files read through the data
// records' decoding and splitting, workbooks made by openpyxl and xlwt, and a real
// ODBC source (the SQLite ODBC driver under unixODBC, registered only in this test's
// own odbcinst.ini and odbc.ini).
#include "dialogs/DataSourceDlg.h"
#include "dialogs/DialogText.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "support/SqliteOdbc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace glyph::test {
namespace {

namespace fs = std::filesystem;

// One folder per process: the driver manager reads its files once.
class Files {
public:
    // A function-local static: the folder, registration, database and workbooks are made on the
    // first call and removed at exit, so every test in the process shares them.
    static Files& Get()
    {
        static Files files;
        return files;
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is handed out. Binary mode keeps the test's bytes, such as \r\n,
        // unchanged.
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return Path(name);
    }
    // True only when the workbook script exited with status 0; the workbook test asserts on it
    // rather than failing later on a missing file.
    bool workbooks = false;

private:
    // The folder name carries the process id, so parallel runs do not share files; any leftover
    // folder of that name is removed first.
    Files() : m_dir(fs::temp_directory_path() / ("glyph-datatable-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Registers the Labels source for the database file inside this folder, so the driver
        // manager reads only these settings.
        RegisterSqliteOdbc(m_dir, {{"Labels", Path("labels.db")}});
        // The items table mixes text, real and integer columns, and the view adds a second
        // catalogue entry. The many table's 50 rows exceed the ten-row preview.
        std::string sql = "CREATE TABLE items(name TEXT, price REAL, qty INTEGER);\n"
                          "INSERT INTO items VALUES('甲乙', 2.50, 100), ('丙', 4.0, 7), ('丁', 0.125, 1);\n"
                          "CREATE VIEW cheap AS SELECT name FROM items WHERE price < 3;\nCREATE TABLE many(n INTEGER);\n";
        for (int i = 1; i <= 50; ++i)
            sql += "INSERT INTO many VALUES(" + std::to_string(i) + ");\n";
        Write("make.sql", sql);
        // The exit status is not checked here; a failed build shows up in the ODBC tests'
        // expectations.
        std::system(("sqlite3 " + Path("labels.db") + " < " + Path("make.sql")).c_str());
        // The script writes an xlsx with sheets First and Second, the latter a header and 50 rows,
        // and an xls with one sheet of a header and two rows.
        Write("make.py", "import sys, openpyxl, xlwt\n"
                         "wb = openpyxl.Workbook(); s = wb.active; s.title = 'First'; s.append(['a'])\n"
                         "t = wb.create_sheet('Second'); t.append(['名称', '数量'])\n"
                         "for i in range(1, 51): t.append(['x%d' % i, i])\n"
                         "wb.save(sys.argv[1] + '/book.xlsx')\n"
                         "b = xlwt.Workbook(); u = b.add_sheet('Only'); u.write(0, 0, 'h'); u.write(1, 0, 'v1'); u.write(2, 0, 'v2')\n"
                         "b.save(sys.argv[1] + '/book.xls')\n");
        workbooks = std::system(("/usr/bin/python3 " + Path("make.py") + " " + m_dir.string()).c_str()) == 0;
    }
    ~Files() { fs::remove_all(m_dir); }

    fs::path m_dir;
};

// Builds settings for a text source. The cases below read the description's four lines as fixed
// length, first line is data, delimiter kind and the own delimiter character.
DATASOURCESETTINGS TextSettings(const std::string& path, const std::string& description)
{
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_TEXT;
    settings.m_strDataFile = path;
    settings.m_strTextFormat = description;
    return settings;
}

TEST(DataTable, TextFileFieldsAndPreviewFollowTheOptions)
{
    std::string fifty = "n\n";
    for (int i = 1; i <= 50; ++i)
        fifty += std::to_string(i) + "\n";
    struct Case {
        const char* why;
        std::string content;
        std::string description;
        std::vector<std::string> fields;
        std::size_t rows;
        std::vector<std::string> firstRow;
    };
    // With a second line of 1 the first line becomes data and the fields get numbered names, so 1
    // row becomes 2. Line breaks inside a quoted name become spaces ("addr  line"), while a quoted
    // cell keeps them. The 50-line file is cut to ten preview rows, and fixed length or an empty
    // file gives no fields and no rows.
    const Case cases[] = {
        {"names from the first line", "a, b ,c\n1,2,3\n", "0\n0\n0\n,\n", {"a", "b", "c"}, 1, {"1", "2", "3"}},
        {"numbered names, the first line is data", "a,b,c\n1,2,3\n", "0\n1\n0\n,\n", {"字段 1", "字段 2", "字段 3"}, 2,
         {"a", "b", "c"}},
        {"tab", "x\ty\n1\t2\n", "0\n0\n1\n,\n", {"x", "y"}, 1, {"1", "2"}},
        {"quotes around a whole cell removed", "p,q,r\n\"1\",\"\",\"a\n", "0\n0\n2\n,\n", {"p", "q", "r"}, 1, {"1", "", "a"}},
        {"quoted commas and line breaks", "\"name, full\",\"addr\r\nline\"\r\n\"Smith, J\",\"1 Main\r\nApt 2\"\r\nx,y\r\n",
         "0\n0\n2\n,\n", {"name, full", "addr  line"}, 2, {"Smith, J", "1 Main\r\nApt 2"}},
        {"own delimiter", "p;q\n1;2\n", "0\n0\n3\n;\n", {"p", "q"}, 1, {"1", "2"}},
        {"GB18030 decoded", std::string("\xC3\xFB\xB3\xC6\n\xBC\xD7\n"), "0\n0\n0\n,\n", {"名称"}, 1, {"甲"}},
        {"ten rows at most", fifty, "0\n0\n0\n,\n", {"n"}, 10, {"1"}},
        {"fixed length makes no fields", "a,b\n", "1\n0\n0\n,\n", {}, 0, {}},
        {"an empty file", "", "0\n0\n0\n,\n", {}, 0, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Numbering the files keeps each case's file apart within the one shared folder.
        CDataTable dialog(TextSettings(Files::Get().Write("t" + std::to_string(n++) + ".txt", c.content), c.description));
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.m_fieldNames, c.fields);
        EXPECT_EQ(dialog.m_previewColumns, c.fields);
        ASSERT_EQ(dialog.m_previewRows.size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(dialog.m_previewRows[0], c.firstRow);
        }
    }
}

// A text file's path and field names, and an ODBC source's name, type and file,
// show on one line and in their order in the dialog's labels and lists; the
// settings keep them as they are.
TEST(DataTable, NamesFromTheFileShowOnOneLineInTheirOrder)
{
    // bad holds the text that replaces the marked bytes in what is shown; the raw field and file
    // name carry those bytes.
    const std::string bad = "\xEF\xBF\xBD";
    const std::string field = "Qty\xE2\x80\xAE" "dlo";
    const std::string path = Files::Get().Write("rev\xE2\x80\xAEvsc.txt", field + ",b\xE2\x80\xA8x\n1,2\n");
    CDataTable dialog(TextSettings(path, "0\n0\n0\n,\n"));
    dialog.OnInitDialog();
    // Shown texts have the bytes replaced, while m_fieldNames and the settings' file keep them as
    // read, so OK stores the path unchanged.
    EXPECT_EQ(dialog.GetLayout().sourceText, Files::Get().Path("rev") + bad + "vsc.txt");
    const CDataTable::Entries entries = dialog.GetEntries();
    EXPECT_EQ(entries.fields, (std::vector<std::string>{"Qty" + bad + "dlo", "b" + bad + "x"}));
    EXPECT_EQ(entries.previewColumns, entries.fields);
    ASSERT_FALSE(dialog.m_fieldNames.empty());
    EXPECT_EQ(dialog.m_fieldNames[0], field);
    dialog.OnOK();
    EXPECT_EQ(dialog.GetSettings().m_strDataFile, path);

    // An ODBC source's name, database type and file, from its connection text.
    DATASOURCESETTINGS odbc;
    odbc.m_nKind = DATASOURCE_ODBC;
    // The DSN, FIL and DBQ values feed the three labels. A line break is replaced like the other
    // bytes, and only the file name of DBQ is shown, not its folder.
    odbc.m_strConnection = "DSN=Shop\xE2\x80\xAE" "db;FIL=MS\nAccess;DBQ=/data/la\xE2\x80\xA8" "bels.mdb;";
    CDataTable source(odbc);
    // OnInitDialog is not called, so no connection is tried; the dialog's own kind is set for
    // GetLayout.
    source.m_nKind = DATASOURCE_ODBC;
    const CDataTable::Layout layout = source.GetLayout();
    EXPECT_EQ(layout.sourceText, FormatResource(13006, {"Shop" + bad + "db"}));
    EXPECT_EQ(layout.typeText, FormatResource(13007, {"MS" + bad + "Access"}));
    EXPECT_EQ(layout.fileText, FormatResource(13008, {"la" + bad + "bels.mdb"}));
}

TEST(DataTable, TextOptionsChangeThePreviewAndOkWritesTheDescription)
{
    CDataTable dialog(TextSettings(Files::Get().Write("opt.txt", "a,b,c\n1,2,3\n"), ""));
    dialog.OnInitDialog();
    // An empty description uses the defaults: first line as names, comma-separated, and the field
    // list stored as "index\rname" lines.
    EXPECT_EQ(dialog.GetSettings().m_strFieldList, "0\ra\n1\rb\n2\rc\n");
    EXPECT_TRUE(dialog.GetLayout().delimiterList);
    EXPECT_FALSE(dialog.GetLayout().ownDelimiter);
    dialog.OnFirstRowNames(false);
    EXPECT_EQ(dialog.m_fieldNames.front(), "字段 1");
    EXPECT_EQ(dialog.m_previewRows.size(), 2u);
    // Choosing the own delimiter shows its edit box. The edit keeps the character just typed, ';'
    // at insertion 2.
    dialog.OnSelChangeDelimiter(DELIMITER_OWN);
    EXPECT_TRUE(dialog.GetLayout().ownDelimiter);
    EXPECT_EQ(dialog.OnDelimiterChange(",;", 2), ";");
    // Leaving the box re-reads the file with ';', which splits nothing, so each line is one field.
    dialog.OnDelimiterKillFocus();
    EXPECT_EQ(dialog.m_fieldNames.size(), 1u); // no ';' in the file
    dialog.OnFixedLength();
    EXPECT_TRUE(dialog.GetLayout().fieldLength);
    EXPECT_TRUE(dialog.m_fieldNames.empty());
    // OK writes the four lines: fixed length 1, first line is data 1, delimiter kind 3 (own) and
    // ';'.
    dialog.OnOK();
    EXPECT_EQ(dialog.GetSettings().m_strTextFormat, "1\n1\n3\n;\n");
    EXPECT_EQ(dialog.ViewFilePath(), Files::Get().Path("opt.txt"));
}

// View File says which file the desktop's opener did not show, and why.
TEST(DataTable, ViewFileTellsTheFileAndWhyTheOpenerDidNotShowIt)
{
    const std::string file = "/data/labels/stock list.txt";
    // A successful open reports nothing. Every other outcome gives the same message with the file
    // and its reason; the failed case carries its code, and the not-started case the system's
    // error text.
    EXPECT_EQ(CDataTable::ViewFileTrouble(file, {OpenerOutcome::opened, 0}), std::nullopt);
    const struct {
        OpenerResult result;
        std::string reason;
    } cases[] = {
        {{OpenerOutcome::noProgram, 3}, LoadResourceString(20931)},
        {{OpenerOutcome::missing, 0}, LoadResourceString(20932)},
        {{OpenerOutcome::noSuchFile, 2}, LoadResourceString(20933)},
        {{OpenerOutcome::failed, 4}, LoadMessageText(20934, {4})},
        {{OpenerOutcome::notStarted, EACCES}, LoadMessageText(20935, {std::string(std::strerror(EACCES))})},
    };
    for (const auto& c : cases) {
        // A missing resource text would leave the reason empty, so it is checked before the
        // comparison.
        EXPECT_FALSE(c.reason.empty());
        EXPECT_EQ(CDataTable::ViewFileTrouble(file, c.result), LoadMessageText(20930, {file, c.reason}))
            << static_cast<int>(c.result.outcome);
    }
}

// View File is offered only when it has something to open: a text file with a path;
// it follows the kind chosen and the file browsed to.
TEST(DataTable, ViewFileIsEnabledOnlyForATextFileWithAPath)
{
    const std::string file = Files::Get().Write("view.txt", "a\n1\n");
    DATASOURCESETTINGS sheet;
    sheet.m_nKind = DATASOURCE_SHEET;
    sheet.m_strDataFile = file;
    // Only the text kind with a non-empty path enables View File. The file need not exist, since
    // the opener reports a missing one.
    const struct {
        const char* why;
        DATASOURCESETTINGS settings;
        bool enabled;
    } cases[] = {
        {"a text file with a path", TextSettings(file, ""), true},
        {"a text file that does not exist yet: the opener says so", TextSettings("/nowhere/gone.txt", ""), true},
        {"a text source with no file chosen", TextSettings("", ""), false},
        {"a workbook, even with a path", sheet, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CDataTable dialog(c.settings);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetLayout().viewFile, c.enabled);
        EXPECT_EQ(dialog.GetLayout().viewFile, dialog.ViewFilePath().has_value());
    }

    CDataTable dialog(TextSettings("", ""));
    dialog.OnInitDialog();
    // Browsing to a file enables View File at once; choosing another kind disables it again.
    dialog.OnBrowseFile(file);
    EXPECT_TRUE(dialog.GetLayout().viewFile) << "a file browsed to";
    dialog.OnSelectSource(DATASOURCE_ODBC);
    EXPECT_FALSE(dialog.GetLayout().viewFile) << "another kind";
}

TEST(DataTable, TheDelimiterEditKeepsOnePrintableCharacter)
{
    // The kept character is the one just before the insertion point when it is printable ASCII (32
    // to 126). A tab, a character outside that range or an empty edit falls back to a comma. For
    // "ba" at insertion 1 that is b, typed before the old a.
    const struct {
        std::string text;
        long insertion;
        std::string kept;
    } cases[] = {
        {"ab", 2, "b"},   // the second typed
        {"ba", 1, "b"},   // typed before the old one
        {";", 1, ";"},
        {"\t", 1, ","},   // a tab
        {"x\t", 2, ","},
        {"，", 1, ","},   // outside 32..126
        {"", 0, ","},
    };
    CDataTable dialog(TextSettings("", ""));
    for (const auto& c : cases)
        EXPECT_EQ(dialog.OnDelimiterChange(c.text, c.insertion), c.kept) << c.text;
}

TEST(DataTable, CatalogueRulesForExcelAndSqlServerSources)
{
    // The name is compared with case: only the upper-case spelling adds system tables to the types
    // asked for.
    EXPECT_EQ(CDataTable::TableTypesFor("EXCEL"), "'TABLE','VIEW','SYSTEM TABLE'");
    EXPECT_EQ(CDataTable::TableTypesFor("excel"), "'TABLE','VIEW'");
    const std::vector<CTables::Entry> tables{
        {"", "dbo", "Orders", "TABLE", ""}, {"", "DBO", "Views", "VIEW", ""},   {"", "sales", "Other", "TABLE", ""},
        {"", "dbo", "#temp", "TABLE", ""},  {"", "", "Sheet1$", "SYSTEM TABLE", ""},
    };
    // For that server only tables in schema dbo, matched without case and not starting with '#',
    // are listed, in catalogue order. Other sources list every entry.
    EXPECT_EQ(CDataTable::ListedTables(tables, "Microsoft SQL Server"), (std::vector<std::string>{"Orders", "Views"}));
    EXPECT_EQ(CDataTable::ListedTables(tables, "SQLite").size(), tables.size());
}

TEST(DataTable, ConnectTextsFromTheBrowserCarryNoExtraItems)
{
    // Only the DSN and a user go into the text, never a password. A user with ';', a DSN with
    // braces or an empty DSN gives an empty text, so no further item can ride along.
    EXPECT_EQ(CDataTable::MakeConnectText("Labels", ""), "DSN=Labels;");
    EXPECT_EQ(CDataTable::MakeConnectText("Labels", "ann"), "DSN=Labels;UID=ann;");
    EXPECT_EQ(CDataTable::MakeConnectText("Labels", "a;DRIVER=/tmp/x.so"), "");
    EXPECT_EQ(CDataTable::MakeConnectText("{x}", ""), "");
    EXPECT_EQ(CDataTable::MakeConnectText("", "ann"), "");
}

TEST(DataTable, WorkbookSheetsFieldsAndPreview)
{
    // Fails rather than skips when the script could not build the workbooks.
    ASSERT_TRUE(Files::Get().workbooks) << "python3-openpyxl and python3-xlwt make the workbooks";
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_SHEET;
    // For a workbook the file goes in m_strDataText1 and the first-row flag in m_strDataText2, "0"
    // meaning the first row holds names.
    settings.m_strDataText1 = Files::Get().Path("book.xlsx");
    settings.m_strTable = "Second";
    settings.m_strDataText2 = "0";
    CDataTable dialog(settings);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_tables, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(dialog.m_nTable, 1); // the stored sheet stays chosen
    EXPECT_EQ(dialog.m_fieldNames, (std::vector<std::string>{"名称", "数量"}));
    // The Second sheet has a header and 50 rows, so the preview stops at ten, with x1 first.
    ASSERT_EQ(dialog.m_previewRows.size(), 10u);
    EXPECT_EQ(dialog.m_previewRows[0], (std::vector<std::string>{"x1", "1"}));
    dialog.OnFirstRowNames(false);
    EXPECT_EQ(dialog.m_fieldNames, (std::vector<std::string>{"字段 1", "字段 2"}));
    EXPECT_EQ(dialog.m_previewRows[0][0], "名称");
    dialog.OnSelChangeTable(0);
    EXPECT_EQ(dialog.GetSettings().m_strTable, "First");
    // OK writes "1" because the first row is now data.
    dialog.OnOK();
    EXPECT_EQ(dialog.GetSettings().m_strDataText2, "1");

    // A new file lists its sheets and chooses the first. The flag still marks the first row as
    // data, so h, v1 and v2 make three rows.
    dialog.OnBrowseFile(Files::Get().Path("book.xls"));
    EXPECT_EQ(dialog.m_tables, (std::vector<std::string>{"Only"}));
    EXPECT_EQ(dialog.GetSettings().m_strTable, "Only");
    EXPECT_EQ(dialog.m_previewRows.size(), 3u); // first row is data now
    // A file that does not exist empties the sheet and field lists.
    dialog.OnBrowseFile(Files::Get().Path("opt-missing.xlsx"));
    EXPECT_TRUE(dialog.m_tables.empty());
    EXPECT_TRUE(dialog.m_fieldNames.empty());
}

class OdbcDataTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared folder, and with it the ini files, exists before the driver is looked for or
        // the driver manager first reads its settings. FAIL in SetUp stops the test body.
        Files::Get();
        if (!HasSqliteOdbcDriver())
            FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
    }
};

TEST_F(OdbcDataTable, ABrowsedSourceListsItsTablesFieldsAndTenRows)
{
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_ODBC;
    CDataTable dialog(settings);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.m_tables.empty());
    // A source that is not registered is refused without a message, since the browser never offers
    // it.
    EXPECT_FALSE(dialog.OnBrowseOdbc("Nowhere", "", ""));
    EXPECT_TRUE(dialog.m_strBrowseRefusal.empty()) << "an unlisted source is not offered, so nothing to say";
    // A ';' or braces in the user or password could add items to the connection text. Each such
    // case is refused with a message and nothing is stored.
    for (const auto& [user, password] : {std::pair{"x;DRIVER=/tmp/lib.so", ""}, {"clerk", "pa;ss"}, {"clerk", "{pw}"}}) {
        EXPECT_FALSE(dialog.OnBrowseOdbc("Labels", user, password)) << user << " " << password;
        EXPECT_FALSE(dialog.m_strBrowseRefusal.empty()) << "the window is told why";
        EXPECT_TRUE(dialog.GetSettings().m_strConnection.empty());
    }
    ASSERT_TRUE(dialog.OnBrowseOdbc("Labels", "clerk", "s3cret-pw"));
    // The stored text keeps the DSN and user only; the password is used to connect but left out of
    // the settings.
    EXPECT_EQ(dialog.GetSettings().m_strConnection, "DSN=Labels;UID=clerk;");
    // Catalogue order; nothing stored: the first is chosen.
    EXPECT_EQ(dialog.m_tables, (std::vector<std::string>{"items", "cheap", "many"}));
    EXPECT_EQ(dialog.GetSettings().m_strTable, "items");
    EXPECT_EQ(dialog.m_fieldNames, (std::vector<std::string>{"name", "price", "qty"}));
    EXPECT_EQ(dialog.GetSettings().m_strFieldList, "0\rname\n1\rprice\n2\rqty\n");
    ASSERT_EQ(dialog.m_previewRows.size(), 3u);
    // REAL values show in their shortest form: 2.50 as 2.5 and 4.0 as 4.
    EXPECT_EQ(dialog.m_previewRows[0], (std::vector<std::string>{"甲乙", "2.5", "100"}));
    EXPECT_EQ(dialog.m_previewRows[1][1], "4");
    // Table 2 is many, whose 50 rows fill the ten-row preview.
    dialog.OnSelChangeTable(2);
    EXPECT_EQ(dialog.m_previewRows.size(), 10u);

    const CDataTable::Layout layout = dialog.GetLayout();
    EXPECT_EQ(layout.sourceText, "DSN： Labels");
    // The password must appear in none of the shown labels nor in the stored connection.
    for (const std::string& shown : {layout.sourceText, layout.typeText, layout.fileText, dialog.GetSettings().m_strConnection})
        EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
}

// A table larger than the preview may hold in memory (70,000 rows of 1 KB) still
// shows its first ten rows: the preview reads no further.
TEST_F(OdbcDataTable, ALargeTableShowsItsFirstTenRows)
{
    const std::string db = Files::Get().Path("large.db");
    // hex(zeroblob(512)) makes 1024 '0' characters per row, so the table holds about 70 MB of
    // text.
    ASSERT_EQ(std::system(("/usr/bin/sqlite3 " + db + " \"CREATE TABLE large(n INTEGER, t TEXT);"
                           " INSERT INTO large SELECT value, hex(zeroblob(512)) FROM generate_series(1, 70000);\"").c_str()),
              0);
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_ODBC;
    // The driver is named as registered, not by a library path, so this text is accepted.
    settings.m_strConnection = "DRIVER=SQLite3;DATABASE=" + db + ";";
    settings.m_strTable = "large";
    CDataTable dialog(settings);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_fieldNames, (std::vector<std::string>{"n", "t"}));
    ASSERT_EQ(dialog.m_previewRows.size(), 10u);
    EXPECT_EQ(dialog.m_previewRows[9][0], "10");
    EXPECT_EQ(dialog.m_previewRows[9][1], std::string(1024, '0'));
}

TEST_F(OdbcDataTable, TheStoredSourceAndTableOpenWithTheDialog)
{
    DATASOURCESETTINGS settings;
    settings.m_nKind = DATASOURCE_ODBC;
    settings.m_strConnection = "DSN=Labels;";
    settings.m_strTable = "many";
    CDataTable dialog(settings);
    dialog.OnInitDialog();
    // The stored table many is found at its catalogue index 2, with its one field listed.
    EXPECT_EQ(dialog.m_nTable, 2);
    EXPECT_EQ(dialog.m_fieldNames, (std::vector<std::string>{"n"}));
    // A stored text that names a driver library by path never reaches the driver
    // manager (loaded so, this one would open the database).
    settings.m_strConnection = std::string("DRIVER=") + kSqliteOdbcDriver + ";DATABASE=" + Files::Get().Path("labels.db") + ";";
    CDataTable refused(settings);
    refused.OnInitDialog();
    // The text was refused before any connection, so no tables are listed.
    EXPECT_TRUE(refused.m_tables.empty());
}

} // namespace
} // namespace glyph::test
