// Printing from the command line with a data source, through the program itself: a
// PostgreSQL 15 server and the SQLite ODBC driver of the test's own (psqlODBC and
// the SQLite driver registered in the test's odbcinst.ini), text files and a
// workbook written by LibreOffice Calc, a private CUPS scheduler as the printer.
#include "DriverTestDocument.h"
#include "document/DataRecords.h"
#include "document/DocumentFile.h"
#include "platform/Settings.h"
#include "printing/PrintDocumentFile.h"
#include "services/MessageText.h"
#include "support/CupsFixture.h"
#include "support/PostgresServer.h"
#include "support/ProgramChild.h"
#include "support/SqliteOdbc.h"

#include "platform/TestEnvironment.h"

#include <cups/cups.h>
#include <locale.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// Data-source settings of a document.
struct Source {
    int kind = 0; // 0 ODBC, 1 text file, 2 workbook
    std::string connection, table, file;
};

// A 50 x 30 mm ZPL label for the queue "label": one text line per group of database
// fields (each field's name and column), the fields of a line joined by "|".
using Fields = std::vector<std::pair<std::string, int>>;

void SaveDataDocument(const std::string& path, const Source& source, const std::vector<Fields>& lines)
{
    test::DriverDocument label(PL_ZPL, 203);
    CLabelFormat& format = label.doc.GetLabelFormat();
    format.m_strPrinterName = "label";
    format.m_nQuantity = 1;
    format.m_nDataSourceKind = source.kind;
    format.m_strConnection = source.connection;
    format.m_strTable = source.table;
    format.m_strDataFile = source.kind == 1 ? source.file : std::string();
    format.m_strTextFormat = "0\n0\n0\n,\n"; // comma-delimited, the first line holds the names
    format.m_strDataText1 = source.kind == 2 ? source.file : std::string();
    format.m_strDataText2 = "0"; // the first row holds the names
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int top = 200 + static_cast<int>(i) * 700;
        label.AddFieldText(CRect(200, top, 4800, top + 600), "Zebra Font A", 900, lines[i]);
    }
    ASSERT_TRUE(OnSaveDocument(label.doc, path));
}

// The settings file of the child: the built-in texts, which this process loads too.
void WriteBuiltInLanguage(const std::string& home)
{
    CSettingsStore store;
    store.SetPath(home + "/config/Glyphmill/Glyphmill.ini");
    store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 0);
}

// Jobs the scheduler holds or held for the queue.
int JobCount(const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

// strerror's text in a locale; empty when the locale is missing.
std::string SystemReason(int error, const char* localeName)
{
    const locale_t locale = ::newlocale(LC_ALL_MASK, localeName, locale_t{});
    if (locale == locale_t{})
        return {};
    std::string text = ::strerror_l(error, locale);
    ::freelocale(locale);
    return text;
}

bool HasRawControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\n') || byte == 0x7F;
    });
}

class DataSourcePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBuiltInLanguage(home.Path());
        cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    }

    // The PostgreSQL server with the database "labels", a SQLite database, and the
    // drivers and data sources that only the child sees.
    void StartDatabases()
    {
        ASSERT_TRUE(fs::exists(test::kPsqlOdbcDriver)) << "the package odbc-postgresql is not installed";
        ASSERT_TRUE(test::HasSqliteOdbcDriver()) << "the package libsqliteodbc is not installed";
        ASSERT_TRUE(fs::exists("/usr/bin/sqlite3")) << "the package sqlite3 is not installed";
        ASSERT_TRUE(pg.Start()) << pg.ErrorText();
        ASSERT_TRUE(pg.RunSql("CREATE DATABASE labels;")) << pg.ErrorText();
        ASSERT_TRUE(pg.RunSql("CREATE TABLE items(name text, price numeric(10,2), qty integer);"
                              "INSERT INTO items VALUES ('Bolt', 2.50, 100), ('Nut', 4.00, 7), ('Washer', 0.10, 5);",
                              "labels"))
            << pg.ErrorText();
        const std::string sqlite = home / "labels.db";
        ASSERT_EQ(std::system(("/usr/bin/sqlite3 " + sqlite + " \"CREATE TABLE items(name TEXT);"
                               " INSERT INTO items VALUES('Bolt');\"").c_str()),
                  0);
        std::ofstream(home / "odbcinst.ini") << "[PostgreSQL Unicode]\nDriver=" << test::kPsqlOdbcDriver
                                             << "\n\n[SQLite3]\nDriver=" << test::kSqliteOdbcDriver << "\n";
        std::ofstream(home / "odbc.ini") << "[pg_labels]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort="
                                         << pg.Port() << "\nDatabase=labels\n\n"
                                         << "[sqlite_labels]\nDriver=SQLite3\nDatabase=" << sqlite << "\nNoCreat=1\n";
    }

    test::ChildResult Print(const std::string& document, int quantity)
    {
        return test::RunChild(GLYPH_BUILD_DIR "/glyphmill", {"/p", document, "-q" + std::to_string(quantity)},
                              home.Path(), {"ODBCSYSINI=" + home.Path(), "ODBCINI=" + (home / "odbc.ini")});
    }

    test::TempFolder home;
    test::PostgresServer pg;
    test::RawJobListener printer;
    test::CupsScheduler cups;
};

// A source that does not open ends the print before anything is sent: status 1 and
// one line that names the document, the source and the driver's or reader's reason,
// with no password and no raw control character. The same document prints while
// its server runs and is refused once the server is down.
TEST_F(DataSourcePrintTest, ASourceThatDoesNotOpenPrintsNothingAndSaysWhy)
{
    StartDatabases();
    if (HasFatalFailure())
        return;
    const std::string right = std::string("UID=") + test::kPostgresUser + ";PWD=" + test::kPostgresPassword;
    const std::string wrongPassword = "Wrong-Secret-3391";
    struct Case {
        const char* name;
        Source source;
        std::string shownSource; // the source as the line names it
        std::vector<std::string> reason; // parts of the reason
    };
    // The system's own reason in the program's language (the built-in one).
    const std::string noSuchFile = SystemReason(ENOENT, "zh_CN.UTF-8");
    ASSERT_FALSE(noSuchFile.empty()) << "the zh_CN.UTF-8 locale is missing";
    const std::string missingFile = home / "gone.csv";
    const std::string missingBook = home / "gone.xls";
    const Case cases[] = {
        {"wrong password", {0, "DSN=pg_labels;UID=glyph;PWD=" + wrongPassword, "items"},
         LoadMessageText(IDS_SOURCE_ODBC_DSN, {std::string("pg_labels"), std::string("items")}),
         {"SQLSTATE 08001", "password authentication failed"}},
        {"missing table", {0, "DSN=pg_labels;" + right, "parts"},
         LoadMessageText(IDS_SOURCE_ODBC_DSN, {std::string("pg_labels"), std::string("parts")}),
         {"SQLSTATE 42P01", "\"parts\" does not exist"}},
        {"control characters in the table name", {0, "DSN=pg_labels;" + right, "p\x1b]2;X\x07"},
         LoadMessageText(IDS_SOURCE_ODBC_DSN, {std::string("pg_labels"), std::string("p\\x1B]2;X\\x07")}),
         {"SQLSTATE 42P01", "\"p\\x1B]2;X\\x07\" does not exist"}},
        {"unknown DSN", {0, "DSN=pg_nowhere;" + right, "items"},
         LoadMessageText(IDS_SOURCE_ODBC_DSN, {std::string("pg_nowhere"), std::string("items")}),
         {"SQLSTATE IM002", "Data source name not found"}},
        {"SQLite: missing table", {0, "DSN=sqlite_labels", "parts"},
         LoadMessageText(IDS_SOURCE_ODBC_DSN, {std::string("sqlite_labels"), std::string("parts")}),
         {"no such table: parts"}},
        {"missing workbook", {2, "", "Data", missingBook},
         LoadMessageText(IDS_SOURCE_WORKBOOK, {missingBook, std::string("Data")}), {noSuchFile}},
        {"missing text file", {1, "", "", missingFile}, LoadMessageText(IDS_SOURCE_TEXT_FILE, {missingFile}),
         {noSuchFile}},
    };
    const auto expectRefused = [&](const std::string& name, const std::string& document, const std::string& shownSource,
                                   const std::vector<std::string>& reasonParts) {
        SCOPED_TRACE(name);
        const int jobs = JobCount("label");
        const test::ChildResult run = Print(document, 5);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.errorText.begin(), run.errorText.end(), '\n'), 1) << run.errorText;
        const std::string told = "Glyphmill: " + LoadMessageText(IDS_DATA_SOURCE_NOT_OPENED,
                                                                 {document, shownSource, std::string()});
        ASSERT_EQ(run.errorText.rfind(told, 0), 0u) << run.errorText;
        const std::string reason = run.errorText.substr(told.size());
        for (const std::string& part : reasonParts)
            EXPECT_NE(reason.find(part), std::string::npos) << "'" << part << "' in " << reason;
        EXPECT_FALSE(HasRawControlCharacter(run.errorText)) << run.errorText;
        for (const std::string& secret : {std::string(test::kPostgresPassword), wrongPassword})
            EXPECT_EQ(run.errorText.find(secret), std::string::npos) << "a password on stderr";
        EXPECT_EQ(JobCount("label"), jobs) << "nothing reaches the queue";
    };
    for (const Case& c : cases) {
        const std::string document = home / (std::string(c.name) + ".gmd");
        SaveDataDocument(document, c.source, {{{"name", 0}}});
        expectRefused(c.name, document, c.shownSource, c.reason);
    }

    // The source that opens prints its records, and nothing more when the server is down.
    const std::string document = home / "items.gmd";
    SaveDataDocument(document, {0, "DSN=pg_labels;" + right, "items"}, {{{"name", 0}, {"price", 1}, {"qty", 2}}});
    const test::ChildResult printed = Print(document, 5);
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    const auto job = printer.WaitForJob();
    ASSERT_TRUE(job.has_value()) << printed.errorText;
    for (const char* label : {"Bolt|2.5|100", "Nut|4|7", "Washer|0.1|5"})
        EXPECT_NE(job->find(label), std::string::npos) << label << " in " << *job;
    pg.Stop();
    expectRefused("server down", document, LoadMessageText(IDS_SOURCE_ODBC_DSN, {std::string("pg_labels"), std::string("items")}),
                  {"SQLSTATE 08001", "\"127.0.0.1\"", std::to_string(pg.Port())});
}

// Formula cells of a workbook that LibreOffice Calc wrote print the results Calc
// stored: numbers, texts (the STRING record after the formula), Booleans, a date; an
// error prints as nothing, as in .xlsx workbooks.
TEST_F(DataSourcePrintTest, FormulaResultsOfAnXlsWorkbookPrint)
{
    const std::string book = home / "formulas.xls";
    fs::copy_file(GLYPH_TEST_FIXTURES "/workbooks/formulas.xls", book);
    const std::string document = home / "formulas.gmd";
    SaveDataDocument(document, {2, "", "Data", book},
                     {{{"Total", 2}, {"Lot", 3}, {"Unit", 4}}, {{"Big", 5}, {"Check", 6}, {"Error", 7}}, {{"Due", 8}, {"Blank", 10}}});
    const test::ChildResult printed = Print(document, 2);
    EXPECT_EQ(printed.status, 0) << printed.errorText;
    const auto job = printer.WaitForJob();
    ASSERT_TRUE(job.has_value()) << printed.errorText;
    for (const char* field : {"^FD25|Lot 5|1.25^FS", "^FDTrue|True|^FS", "^FD2024/3/10|^FS", // the first record
                              "^FD6|Lot 2|0.75^FS", "^FDFalse|False|^FS", "^FD2024/3/7|-2000001^FS"})
        EXPECT_NE(job->find(field), std::string::npos) << field << " in " << *job;
}

} // namespace
} // namespace glyph
