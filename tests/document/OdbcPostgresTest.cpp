// Records from a PostgreSQL 15 server through psqlODBC, judged by the server itself:
// every expected field text is what psql prints for the same value, unless the
// document's own rule for decimal columns (trailing zeros off) says otherwise.
#include "DataRecordsSupport.h"
#include "OdbcWorld.h"

#include "document/OdbcRecords.h"
#include "document/Variable.h"
#include "objects/LabelNo.h"
#include "platform/odbc/Odbc.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace glyph::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The name as PostgreSQL writes a quoted identifier.
std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The text as an SQL string literal.
std::string Literal(const std::string& text)
{
    std::string literal = "'";
    for (const char c : text)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

class OdbcPostgresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(OdbcWorld::MissingPackage(), "") << "a package the ODBC tests need is not installed";
        OdbcWorld::Get();
        ASSERT_TRUE(pg.Start()) << pg.ErrorText();
        ASSERT_TRUE(pg.RunSql("CREATE DATABASE labels;")) << pg.ErrorText();
        data.Format().m_nDataSourceKind = 0;
    }
    void Sql(const std::string& sql) { ASSERT_TRUE(pg.RunSql(sql, "labels")) << pg.ErrorText(); }
    Rows Psql(const std::string& query)
    {
        Rows rows;
        EXPECT_TRUE(pg.Query(query, rows, "labels")) << pg.ErrorText();
        return rows;
    }
    void Load(const std::string& table)
    {
        data.Format().m_strConnection = OdbcWorld::PostgresConnection(pg, "labels");
        data.Format().m_strTable = table;
        data.Format().m_strFieldList.clear();
        data.doc.LoadRecords(false);
    }
    std::string Field(int record, const std::string& name, int column)
    {
        return data.doc.GetFieldValue(record, name, column);
    }

    PostgresServer pg;
    DataDocument data;
    RetryInteraction interaction;
};

// One column per case; the first row holds the values, the second NULLs.
TEST_F(OdbcPostgresTest, FieldTextsAreWhatTheServerPrints)
{
    const struct {
        const char* type;
        std::string value;   // an SQL literal
        const char* trimmed; // the text when the decimal rule applies; nullptr: as psql prints
    } cases[] = {
        {"numeric", "0.1", nullptr},
        {"numeric(20,2)", "12345678901234567.89", nullptr},
        {"numeric", "-98765432109876543210.0123456789", nullptr},
        {"numeric(6,3)", "12.500", "12.5"},
        {"numeric(6,3)", "3.000", "3"},
        {"money", "1234.50", nullptr}, // "$1,234.50": not a plain number, nothing trimmed
        {"bigint", "9223372036854775807", nullptr},
        {"bigint", "-9223372036854775808", nullptr},
        {"smallint", "-32768", nullptr},
        {"real", "0.1", nullptr},
        {"double precision", "0.1", nullptr},
        {"double precision", "1.5e20", nullptr},   // "1.5e+20" keeps its exponent's zero
        {"double precision", "-2.5e-10", nullptr}, // "-2.5e-10" too
        {"double precision", "2.50", "2.5"},
        {"date", "'2024-02-29'", nullptr},
        {"time", "'13:45:06.789'", nullptr},
        {"timestamp", "'2024-02-29 13:45:06.123456'", nullptr},
        {"interval", "'1 year 2 mons 3 days 04:05:06.5'", nullptr},
        {"char(5)", "'ab'", nullptr},
        {"text", "'中文标签'", nullptr},
        {"text", "'𝄞😀 outside the BMP'", nullptr},
        // 300 KB of three- and four-byte characters: read in pieces, none cut.
        {"text", "repeat('中文𝄞', 30000) || 'END'", nullptr},
        {"varchar", "repeat('ab', 60000)", nullptr},
    };
    std::string create = "CREATE TABLE t(", values, nulls;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string comma = i ? ", " : "";
        create += comma + "c" + std::to_string(i) + " " + cases[i].type;
        values += comma + cases[i].value;
        nulls += comma + "NULL";
    }
    Sql(create + "); INSERT INTO t VALUES (" + values + "), (" + nulls + ");");
    const Rows printed = Psql("SELECT * FROM t");
    ASSERT_EQ(printed.size(), 2u);

    Load("t");
    ASSERT_EQ(data.doc.GetRecordCount(), 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "c" + std::to_string(i);
        SCOPED_TRACE(std::string(cases[i].type) + " " + cases[i].value.substr(0, 40));
        const std::string expected = cases[i].trimmed ? cases[i].trimmed : printed[0][i];
        const std::string got = Field(1, name, static_cast<int>(i));
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "got " << got.substr(0, 60) << ", psql printed " << printed[0][i].substr(0, 60);
        EXPECT_EQ(Field(2, name, static_cast<int>(i)), printed[1][i]) << "NULL reads as an empty text";
    }
    EXPECT_TRUE(interaction.ids.empty());
}

// Table and column names are identifiers, never SQL: each table opens itself (and a
// name built to end the statement opens nothing and changes nothing). Field texts
// come from the column the field names, also where two columns bear one field name,
// and the catalogue gives the columns of that table only.
TEST_F(OdbcPostgresTest, NamesReachTheirOwnTableAndColumn)
{
    const std::vector<std::string> tables = {"标签 表", "q\"t", "it's", "select", "a?b{fn x}", "we]ird", "my_t", "p%"};
    for (const std::string& table : tables)
        Sql("CREATE TABLE " + Quoted(table) + "(\"名 称\" text, \"x\ny\" text, \"x y\" text, \"from\" text);"
            "INSERT INTO " + Quoted(table) + " VALUES (" + Literal(table) + ", 'line', 'blank', 'reserved');");
    Sql("CREATE TABLE myXt(other text); CREATE TABLE pq(other text); CREATE TABLE items(a text); INSERT INTO items VALUES ('kept');");

    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        const Rows printed = Psql("SELECT * FROM " + Quoted(table));
        Load(table);
        ASSERT_EQ(data.doc.GetRecordCount(), 1);
        EXPECT_EQ(data.Format().m_strFieldList, "0\r名 称\n1\rx y\n2\rx y\n3\rfrom\n");
        EXPECT_EQ(Field(1, "名 称", 0), printed[0][0]);
        EXPECT_EQ(Field(1, "x y", 1), printed[0][1]) << "the column with the line break";
        EXPECT_EQ(Field(1, "x y", 2), printed[0][2]) << "the column with the blank";
        EXPECT_EQ(Field(1, "x y", 7), printed[0][1]) << "a column past the table: the first of the name";
        EXPECT_EQ(Field(1, "from", 3), printed[0][3]);

        COdbcConnection connection;
        connection.Open(data.Format().m_strConnection);
        std::vector<std::string> columns;
        for (const CColumns::Entry& entry : CColumns::Read(connection, table))
            columns.push_back(entry.table + "." + entry.name);
        EXPECT_EQ(columns, (std::vector<std::string>{table + ".名 称", table + ".x y", table + ".x y", table + ".from"}));
    }

    for (const std::string table : {"items\" WHERE false; DROP TABLE items; --", "items\"--"}) {
        interaction.ids.clear();
        Load(table);
        EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED) << table;
        EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
    }
    EXPECT_EQ(Psql("SELECT a FROM items"), (Rows{{"kept"}}));
}

// A server that stops after the load: the loaded records still read, a reload fails
// with the question and the driver's reason (no records, every field empty), and
// Retry with the server back loads again.
TEST_F(OdbcPostgresTest, AServerThatStopsFailsTheReloadWithItsReason)
{
    // The test server writes lazily and stops at once: the checkpoint keeps the table.
    Sql("CREATE TABLE items(name text); INSERT INTO items VALUES ('Bolt'), ('Nut'); CHECKPOINT;");
    Load("items");
    ASSERT_EQ(data.doc.GetRecordCount(), 2);
    pg.Stop();
    EXPECT_EQ(Field(2, "name", 0), "Nut");

    FakeView view;
    data.doc.AddView(&view);
    FakeDataShell shell;
    shell.change = [&](CGMDoc& doc) {
        if (!pg.Start())
            return false;
        doc.GetLabelFormat().m_strConnection = OdbcWorld::PostgresConnection(pg, "labels");
        return true;
    };
    data.doc.LoadRecords(false);
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
    EXPECT_EQ(Field(1, "name", 0), "");
    EXPECT_NE(data.doc.GetLoadFailure().reason.find("SQLSTATE"), std::string::npos) << data.doc.GetLoadFailure().reason;
    EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});

    interaction.retries = 1;
    data.doc.LoadRecords(false);
    EXPECT_EQ(shell.submits, 1);
    EXPECT_EQ(data.doc.GetRecordCount(), 2);
    EXPECT_EQ(Field(1, "name", 0), "Bolt");
    data.doc.RemoveView(&view);
}

// A server that takes the connection and then does not answer (its main process
// stopped): the load fails after the login timeout with the driver's reason,
// instead of holding the program.
TEST_F(OdbcPostgresTest, AServerThatDoesNotAnswerTheLoginFailsTheLoad)
{
    Sql("CREATE TABLE items(name text); INSERT INTO items VALUES ('Bolt');");
    int pid = 0;
    std::ifstream(pg.Folder() + "/data/postmaster.pid") >> pid;
    ASSERT_GT(pid, 0);
    struct Resume {
        int pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    Load("items");
    EXPECT_EQ(data.doc.GetRecordCount(), RECORDS_FAILED);
    EXPECT_NE(data.doc.GetLoadFailure().reason.find("SQLSTATE 08001"), std::string::npos)
        << data.doc.GetLoadFailure().reason;
    EXPECT_EQ(interaction.ids, std::vector<int>{MSG_OPEN_DATABASE_FAILED});
}

// 100,000 rows: every record as psql returns the same query, the variables' record
// of a label (start record plus the label), the ends of navigation, and a search for
// a text holding the characters SQL patterns and quotes use.
TEST_F(OdbcPostgresTest, AHundredThousandRows)
{
    Sql("CREATE TABLE big(id integer, name text);"
        "INSERT INTO big SELECT i, 'Item ' || i FROM generate_series(1, 100000) i;"
        "UPDATE big SET name = '50%_off ''x\"' WHERE id = 77777;");
    const Rows printed = Psql("SELECT * FROM big");
    Load("big");
    ASSERT_EQ(data.doc.GetRecordCount(), 100000);
    ASSERT_EQ(printed.size(), 100000u);
    for (int record = 1; record <= 100000; ++record)
        if (Field(record, "name", 1) != printed[static_cast<std::size_t>(record - 1)][1]) {
            ADD_FAILURE() << "record " << record;
            break;
        }

    CVariable* variable = data.doc.AddVariable(std::make_unique<CVariable>(VARKIND_DATABASE));
    variable->m_strField = "name\n1";
    data.Format().m_nStartRecord = 99999;
    CLabelNo label;
    for (const int offset : {0, 1, 2}) {
        label.m_nLabel = offset;
        EXPECT_EQ(variable->GetDatabaseValue(&label), offset < 2 ? printed[static_cast<std::size_t>(99998 + offset)][1] : "");
    }

    EXPECT_TRUE(OnRecordCommand(data.doc, ID_RECORD_LAST));
    EXPECT_EQ(data.Format().m_nStartRecord, 100000);
    EXPECT_FALSE(IsRecordCommandEnabled(data.doc, ID_RECORD_NEXT));
    EXPECT_TRUE(OnRecordCommand(data.doc, ID_RECORD_NEXT));
    EXPECT_EQ(data.Format().m_nStartRecord, 100000);

    const auto found = std::find_if(printed.begin(), printed.end(), [](const auto& row) { return row[0] == "77777"; });
    ASSERT_NE(found, printed.end());
    data.Format().m_strStartRecordSearch = "1\r3\rname"; // backward, wrapping
    EXPECT_TRUE(SetStartRecord(data.doc, (*found)[1]));
    EXPECT_EQ(data.Format().m_nStartRecord, found - printed.begin() + 1);
    EXPECT_FALSE(SetStartRecord(data.doc, "50__off%"));
}

} // namespace
} // namespace glyph::test
