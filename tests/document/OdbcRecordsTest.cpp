// Records from a real ODBC driver: the SQLite ODBC driver under unixODBC, registered
// only in this test's own odbcinst.ini and odbc.ini.
#include "DataRecordsSupport.h"

#include "document/OdbcRecords.h"
#include "services/MessageText.h"
#include "OdbcWorld.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>

namespace glyph::test {
namespace {

namespace fs = std::filesystem;

// Each test loads through the document. RetryInteraction records the ids and texts of the
// questions asked, and its retries count sets how many are answered Retry.
class OdbcRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(OdbcWorld::MissingPackage(), "") << "a package the ODBC tests need is not installed";
        // Kind 0 selects the ODBC reader. Kinds 1 and 2 read the file and workbook settings that
        // the failure test below switches to.
        data.Format().m_nDataSourceKind = 0;
    }
    // Leaves m_strFieldList as it is; the table test clears it before each load.
    void Load(const std::string& connection, const std::string& table)
    {
        data.Format().m_strConnection = connection;
        data.Format().m_strTable = table;
        data.doc.LoadRecords(false);
    }
    // Passes column 0 with every name. Records count from 1.
    std::string Field(int record, const std::string& name) { return data.doc.GetFieldValue(record, name, 0); }

    // The tests take their database paths and the driver registration from this shared object.
    OdbcWorld& world = OdbcWorld::Get();
    DataDocument data;
    RetryInteraction interaction;
};

TEST_F(OdbcRecordsTest, ReadsTheTableThroughADataSourceAndBuildsTheFieldList)
{
    Load("DSN=Labels;UID=me", "items");
    ASSERT_EQ(data.doc.GetRecordCount(), 2);
    // Each column is written as index, '\r', name, '\n', in table order.
    EXPECT_EQ(data.Format().m_strFieldList, "0\rname\n1\rprice\n2\rqty\n");
    EXPECT_EQ(Field(1, "name"), "甲乙");
    EXPECT_EQ(Field(1, "price"), "2.5"); // stored 2.50
    EXPECT_EQ(Field(2, "price"), "4");   // stored 4.0
    EXPECT_EQ(Field(1, "qty"), "100");   // integers keep their zeros
    EXPECT_EQ(Field(1, "nosuch"), "");
    // Record 3 is past the two loaded records and reads empty rather than failing.
    EXPECT_EQ(Field(3, "name"), "");
    // No question was asked, so nothing failed.
    EXPECT_TRUE(interaction.ids.empty());
}

// Field texts are what the sqlite3 program prints for the same table: numbers with
// an exponent keep it whole, texts of any length and plane come through uncut.
TEST_F(OdbcRecordsTest, FieldTextsAreWhatSqlitePrints)
{
    const std::string db = world.Path("values.db");
    // hex(zeroblob(50000)) is 100,000 '0' characters. replace turns each '00' into one three-byte
    // and one four-byte character, so the second t holds 'x' plus 50,000 of each.
    const std::string sql =
        "CREATE TABLE v(r REAL, d DECIMAL(10,3), i INTEGER, t TEXT, b BOOLEAN);"
        "INSERT INTO v VALUES (1.5e20, 2.500, 9223372036854775807, '中文𝄞', 1),"
        " (1e-10, '1.10', -9223372036854775808, 'x' || replace(hex(zeroblob(50000)), '00', '中𝄞'), 0),"
        " (0.1, 'abc.0', NULL, NULL, NULL), (-2.5e-10, 3, 0, '', 1);";
    // The expected texts come from the sqlite3 program over the same file.
    ASSERT_EQ(std::system(("/usr/bin/sqlite3 " + db + " \"" + sql + "\"").c_str()), 0);
    std::string printed;
    // In -ascii mode columns end at 0x1F and rows at 0x1E, so texts holding commas, quotes or line
    // breaks split without ambiguity.
    if (FILE* out = ::popen(("/usr/bin/sqlite3 -ascii " + db + " 'SELECT * FROM v'").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            printed.append(buffer, got);
        ::pclose(out);
    }
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0, end; (end = printed.find('\x1e', start)) != std::string::npos; start = end + 1) {
        rows.emplace_back();
        const std::string row = printed.substr(start, end - start);
        std::size_t from = 0;
        for (std::size_t at; (at = row.find('\x1f', from)) != std::string::npos; from = at + 1)
            rows.back().push_back(row.substr(from, at - from));
        // The last column has no 0x1F after it, so it is taken after the inner loop.
        rows.back().push_back(row.substr(from));
    }
    ASSERT_EQ(rows.size(), 4u);
    Load("DRIVER=SQLite3;DATABASE=" + db, "v");
    ASSERT_EQ(data.doc.GetRecordCount(), 4);
    const char* names[] = {"r", "d", "i", "t", "b"};
    // NULL columns print as empty texts in sqlite3 and must read as empty from the document too.
    for (int record = 1; record <= 4; ++record)
        for (int column = 0; column < 5; ++column) {
            const std::string& expected = rows[static_cast<std::size_t>(record - 1)][static_cast<std::size_t>(column)];
            // The real column index is passed along with the name.
            const std::string got = data.doc.GetFieldValue(record, names[column], column);
            EXPECT_TRUE(got == expected) << "record " << record << " " << names[column] << ": got " << got.substr(0, 40)
                                         << ", sqlite3 printed " << expected.substr(0, 40);
        }
}

TEST_F(OdbcRecordsTest, TablesViewsAndDriverConnectionTexts)
{
    struct Case {
        std::string connection, table;
        int count;
        std::string field, value;
    } cases[] = {
        {"DRIVER={SQLite3};DATABASE=" + world.Path("labels.db"), "items", 2, "name", "甲乙"},
        {"driver=SQLite3;Database=" + world.Path("labels.db"), "cheap", 1, "name", "甲乙"},
        {"DSN=Labels", "we]ird\"name", 1, "a", "found"}, // quotes and brackets in a name select that table
        {"DSN=Labels", "empty", 0, "a", ""},
        {"DSN=Labels", "broken", 1, "two lines", "x"},   // a line break in a column name reads as a blank
    };
    // The list is cleared each time, so the list checked at the end comes from the last load
    // alone, the broken table.
    for (const Case& c : cases) {
        data.Format().m_strFieldList.clear();
        Load(c.connection, c.table);
        EXPECT_EQ(data.doc.GetRecordCount(), c.count) << c.table;
        EXPECT_EQ(Field(1, c.field), c.value) << c.table;
    }
    // The line break in the first column name reads as a blank here too.
    EXPECT_EQ(data.Format().m_strFieldList, "0\rtwo lines\n1\rb\n");
    EXPECT_TRUE(interaction.ids.empty());
}

TEST_F(OdbcRecordsTest, CatalogueAndTheDriverManagersLists)
{
    const auto names = [](const auto& entries) {
        std::vector<std::string> list;
        for (const auto& entry : entries)
            list.push_back(entry.name);
        return list;
    };
    // Exactly the drivers and data sources registered in this test's own ini files, in that order.
    EXPECT_EQ(names(ListOdbcDrivers()), (std::vector<std::string>{"SQLite3", kPsqlOdbcName}));
    EXPECT_EQ(names(ListOdbcDataSources()), (std::vector<std::string>{"Labels", "Missing"}));

    COdbcConnection connection;
    connection.Open("DSN=Labels");
    EXPECT_EQ(connection.GetOdbcInfoString(SQL_IDENTIFIER_QUOTE_CHAR), "\"");
    // An embedded double quote is doubled and ']' stays as it is: a"b] becomes "a""b]".
    EXPECT_EQ(connection.QuoteIdentifier("a\"b]"), "\"a\"\"b]\"");
    std::vector<std::string> tables;
    // The filter is a comma-separated list of quoted table types. The result is sorted, so the
    // catalogue's own order goes unchecked.
    for (const CTables::Entry& entry : CTables::Read(connection, "'TABLE','VIEW'"))
        tables.push_back(entry.name + ":" + entry.type);
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"broken:TABLE", "cheap:VIEW", "empty:TABLE", "evil:VIEW", "items:TABLE",
                                                "we]ird\"name:TABLE"}));
    std::vector<std::string> columns;
    for (const CColumns::Entry& entry : CColumns::Read(connection, "broken"))
        columns.push_back(entry.name);
    EXPECT_EQ(columns, (std::vector<std::string>{"two lines", "b"}));
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
    // After Close, a catalogue read gives an empty list.
    EXPECT_TRUE(CTables::Read(connection, "").empty());

    // The columns of a table whose name holds the catalogue's pattern characters
    // are that table's own.
    const std::string db = world.Path("catalogue.db");
    // '_' and '%' are catalogue pattern characters. Read as patterns, my_t would also match myXt
    // and p% would match pq, so a single expected column shows the name is matched as it stands.
    ASSERT_EQ(std::system(("/usr/bin/sqlite3 " + db + " 'CREATE TABLE my_t(a); CREATE TABLE myXt(b);"
                           " CREATE TABLE \"p%\"(c); CREATE TABLE pq(d);'").c_str()),
              0);
    connection.Open("DRIVER=SQLite3;DATABASE=" + db);
    for (const auto& [table, column] : {std::pair{"my_t", "a"}, std::pair{"p%", "c"}}) {
        columns.clear();
        for (const CColumns::Entry& entry : CColumns::Read(connection, table))
            columns.push_back(entry.name);
        EXPECT_EQ(columns, std::vector<std::string>{column}) << table;
    }
}

TEST_F(OdbcRecordsTest, CurrentRecordIsClampedOnLoad)
{
    // Start record 7 is past the two records of items; the load sets it to 1.
    data.Format().m_nStartRecord = 7;
    Load("DSN=Labels", "items");
    EXPECT_EQ(data.Format().m_nStartRecord, 1);
}

TEST_F(OdbcRecordsTest, FailuresAskToReconfigureAndRetryLoadsAgain)
{
    FakeView view;
    data.doc.AddView(&view);
    FakeDataShell shell;
    // The change step points the document at a data source that works and reports success, so the
    // retry loads from Labels.
    shell.change = [](CGMDoc& doc) {
        doc.GetLabelFormat().m_strConnection = "DSN=Labels";
        return true;
    };
    // One Retry answer. The nosuchtable load below gets Cancel.
    interaction.retries = 1;
    Load("DSN=Missing", "items"); // the database file does not exist
    EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
    // The shell is submitted once, through the view added above.
    EXPECT_EQ(shell.submits, 1);
    EXPECT_EQ(data.doc.GetRecordCount(), 2);
    data.doc.RemoveView(&view);

    // Cancel leaves the failed state, and reloading stays disabled.
    Load("DSN=Labels", "nosuchtable");
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
    // After a cancelled failure, reloading stays disabled.
    EXPECT_FALSE(IsRecordCommandEnabled(data.doc, ID_RECORD_RELOAD));
    // The failed DSN=Missing load did not create its database file.
    EXPECT_FALSE(fs::exists(world.Path("missing.db")));
}

TEST_F(OdbcRecordsTest, RetryWithoutAViewEndsTheLoad)
{
    FakeDataShell shell;
    shell.change = [](CGMDoc&) { return true; };
    interaction.retries = 5;
    Load("DSN=Missing", "items");
    // Without a view no shell is submitted, and five Retry answers still give just one question:
    // the load ends instead of asking again.
    EXPECT_EQ(shell.submits, 0);
    EXPECT_EQ(interaction.ids.size(), 1u);
}

TEST_F(OdbcRecordsTest, ConnectionTextsThatWouldLoadCodeOrWriteFilesLoadNothing)
{
    const std::string db = world.Path("labels.db");
    const std::string lib = world.Path("libmarker.so");
    ASSERT_TRUE(fs::exists(lib));
    const struct {
        std::string connection, table;
    } cases[] = {
        {"DRIVER=" + lib + ";DATABASE=" + db, "items"},
        {"DRIVER={" + lib + "};DATABASE=" + db, "items"},
        {"FILEDSN=" + world.Path("evil.dsn"), "items"},
        {"DRIVER=SQLite3;DATABASE=" + db + ";SAVEFILE=" + world.Path("saved.dsn"), "items"},
        {"DRIVER=SQLite3;DATABASE=" + db + ";LoadExt=" + lib, "items"},
        {"DRIVER=SQLite3;DATABASE={" + db + "}", "items"},
        {"DRIVER=SQLite3;DATABASE=" + db + ";{x=1}", "items"},
        {"DSN=Labels", "evil"}, // a view that calls load_extension()
    };
    // Each text must fail with the open-failure question: a driver given as a library path, braced
    // or not, a file data source, a SAVEFILE key, a LoadExt key, a braced DATABASE value, a braced
    // key, and a view calling load_extension().
    for (const auto& c : cases) {
        interaction.ids.clear();
        Load(c.connection, c.table);
        EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED) << c.connection;
        EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED}) << c.connection;
    }
    // Neither the marker file nor the saved data source file was written.
    EXPECT_FALSE(fs::exists(world.Path("LOADED")));
    EXPECT_FALSE(fs::exists(world.Path("saved.dsn")));

    // Keys the program does not keep are dropped from a text with a data source.
    Load("DSN=Labels;LoadExt=" + lib, "items");
    // With a data source the LoadExt key is dropped, and the load goes on to read both rows.
    EXPECT_EQ(data.doc.GetRecordCount(), 2);
    EXPECT_FALSE(fs::exists(world.Path("LOADED")));
}

TEST_F(OdbcRecordsTest, PasswordsShowInNoMessageAndNoErrorOutput)
{
    ::testing::internal::CaptureStderr();
    // The password sits in a data source text that fails and in a driver text refused for its
    // FILEDSN key.
    Load("DSN=Missing;UID=u;PWD=Secret-PWD-4711", "items");
    Load("DRIVER=SQLite3;DATABASE=" + world.Path("missing.db") + ";PWD=Secret-PWD-4711;FILEDSN=x", "items");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Neither the error output nor any question text holds the password.
    EXPECT_EQ(err.find("Secret-PWD-4711"), std::string::npos);
    for (const std::string& text : interaction.texts)
        EXPECT_EQ(text.find("Secret-PWD-4711"), std::string::npos);
    // Each of the two failed loads asked exactly once.
    EXPECT_EQ(interaction.ids.size(), 2u);
}

// The question after a failed load names the source (never the connection text) and
// carries the reason the driver or the reader gave; the document keeps both, also
// for a data layer that asks nothing (a print without anyone to answer).
TEST_F(OdbcRecordsTest, AFailedLoadTellsTheSourceAndTheReason)
{
    const std::string db = world.Path("labels.db");
    const std::string book = std::string(GLYPH_TEST_FIXTURES) + "/workbooks/formulas.xls";
    // Builds the expected source text from the same message table the document uses.
    const auto text = [](int id, std::vector<MessageTextArg> args) { return LoadMessageText(id, args); };
    const struct {
        const char* name;
        int kind;
        std::string setting, table;
        std::string source, reason; // the reason: a part of it
    } cases[] = {
        {"unknown data source", 0, "DSN=Nowhere;UID=u;PWD=Secret-PWD-4711", "items",
         text(IDS_SOURCE_ODBC_DSN, {std::string("Nowhere"), std::string("items")}), "SQLSTATE IM002: "},
        {"missing table", 0, "DSN=Labels", "parts", text(IDS_SOURCE_ODBC_DSN, {std::string("Labels"), std::string("parts")}),
         "no such table: parts"},
        {"missing table, driver without a data source", 0, "DRIVER=SQLite3;DATABASE=" + db, "parts",
         text(IDS_SOURCE_ODBC_DRIVER, {std::string("SQLite3"), db, std::string("parts")}), "no such table: parts"},
        {"refused connection text", 0, "DRIVER=/tmp/x.so;DATABASE=" + db, "items",
         text(IDS_SOURCE_ODBC_DRIVER, {std::string("/tmp/x.so"), db, std::string("items")}), "connection text refused"},
        {"missing text file", 1, world.Path("gone.csv"), "", text(IDS_SOURCE_TEXT_FILE, {world.Path("gone.csv")}),
         "No such file or directory"},
        {"missing workbook", 2, world.Path("gone.xls"), "Data",
         text(IDS_SOURCE_WORKBOOK, {world.Path("gone.xls"), std::string("Data")}), "No such file or directory"},
        {"a sheet the workbook lacks", 2, book, "Nosuch", text(IDS_SOURCE_WORKBOOK, {book, std::string("Nosuch")}),
         "no sheet of that name"},
    };
    // Built with false, this layer asks no questions, yet it must store the same source and
    // reason.
    CDataRecords quiet(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data.Format().m_nDataSourceKind = c.kind;
        data.Format().m_strDataFile = c.kind == 1 ? c.setting : std::string();
        data.Format().m_strDataText1 = c.kind == 2 ? c.setting : std::string();
        // Every case runs through both the document's own data layer and the quiet one.
        for (IDocumentData* layer : std::initializer_list<IDocumentData*>{&data.records, &quiet}) {
            SetDocumentData(layer);
            interaction.ids.clear();
            interaction.texts.clear();
            // Only kind 0 passes a connection text. Kinds 1 and 2 take their path from
            // m_strDataFile or m_strDataText1, set above.
            Load(c.kind == 0 ? c.setting : std::string(), c.table);
            EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
            const DataSourceFailure& failure = data.doc.GetLoadFailure();
            EXPECT_EQ(failure.source, c.source);
            EXPECT_NE(failure.reason.find(c.reason), std::string::npos) << failure.reason;
            EXPECT_EQ(failure.reason.find("Secret-PWD-4711"), std::string::npos);
            if (layer == &quiet) {
                EXPECT_TRUE(interaction.ids.empty()) << "the quiet layer asks nothing";
                continue;
            }
            EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
            // The question's two arguments are the source and then the reason.
            EXPECT_EQ(interaction.texts, (std::vector<std::string>{failure.source, failure.reason}));
            EXPECT_NE(LoadMessageText(MSG_OPEN_DATABASE_FAILED, {failure.source, failure.reason}).find(failure.reason),
                      std::string::npos)
                << "the message shows the reason";
        }
        // Restores the document's own layer for the next case and for the successful load at the
        // end.
        SetDocumentData(&data.records);
    }
    // A load that succeeds forgets the failure.
    data.Format().m_nDataSourceKind = 0;
    Load("DSN=Labels", "items");
    EXPECT_EQ(data.doc.GetRecordCount(), 2);
    // A successful load clears the stored reason.
    EXPECT_TRUE(data.doc.GetLoadFailure().reason.empty());
}

} // namespace
} // namespace glyph::test
