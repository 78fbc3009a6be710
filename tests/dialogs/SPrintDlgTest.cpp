// The quick-print dialog's logic over control states: input rows in pages of eight,
// Enter from the focused control, the data-query row and record navigation over a
// real SQLite database served by the SQLite ODBC driver under unixODBC, and the rows
// rebuilt after the advanced sheet.
#include "dialogs/SPrintDlg.h"

#include "SheetTestSupport.h"
#include "dialogs/RecordSearchDlg.h"
#include "document/DataRecords.h"
#include "document/DataSourceShell.h"
#include "document/LabelFormat.h"
#include "document/LabelSubRecords.h"
#include "document/Variable.h"
#include "printing/PrinterCatalog.h"
#include "support/SqliteOdbc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// A database of 50 people, registered as the data source "People" (the driver
// manager reads its files once per process: one folder serves every test).
class PeopleDatabase {
public:
    // Returns one instance per process, built on the first call through the function-local static.
    // The folder and the "People" registration are therefore made only once, and the static's
    // destructor removes the folder when the program exits.
    static PeopleDatabase& Get()
    {
        static PeopleDatabase database;
        return database;
    }

private:
    // The folder name carries the process id, so test processes running at the same time each get
    // their own folder.
    PeopleDatabase() : m_dir(fs::temp_directory_path() / ("glyph-sprint-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
        const fs::path db = m_dir / "people.db";
        // Maps the data source name "People" to people.db in this folder. The sqlite3 command
        // below is what creates and fills that file.
        test::RegisterSqliteOdbc(m_dir, {{"People", db.string()}});
        std::ofstream sql(m_dir / "make.sql");
        sql << "CREATE TABLE people(name TEXT, code TEXT);\n";
        // Row i gets the name "name<i>" and the code "C<100+i>". Record 1 is therefore C101 and
        // record 50 is C150, the codes the query-row tests type and expect.
        for (int i = 1; i <= 50; ++i)
            sql << "INSERT INTO people VALUES('name" << i << "', 'C" << 100 + i << "');\n";
        sql.close();
        // The shell's result is not checked. If the script does not run, the table stays empty,
        // OpenPeople's count is not 50, and the test fails there.
        std::system(("sqlite3 " + db.string() + " < " + (m_dir / "make.sql").string()).c_str());
    }
    ~PeopleDatabase() { fs::remove_all(m_dir); }

    fs::path m_dir;
};

// Counts the calls the dialog makes and offers two hooks. onPrint lets a test inspect or change
// the document at the moment a job runs; onAdvanced lets it change the label format inside the
// advanced sheet.
class FakeQuickServices : public ISPrintDlgServices {
public:
    void OpenPrinterSettings(CLabelFormat&, CGMPrn&) override { ++settings; }
    bool HasAdvancedOptions() const override { return true; }
    bool RunAdvancedOptions(CGMDoc& doc) override
    {
        if (onAdvanced)
            onAdvanced(doc.GetLabelFormat());
        return true;
    }
    void PrintQuick() override
    {
        // The hook runs before prints is incremented, so inside the hook the count still covers
        // only earlier jobs.
        if (onPrint)
            onPrint();
        ++prints;
    }
    int settings = 0;
    int prints = 0;
    std::function<void()> onPrint;
    std::function<void(CLabelFormat&)> onAdvanced;
};

class Messages : public IUserInteraction {
public:
    // Installs itself as the global user interaction for its lifetime. It records each message id
    // and answers ok to every message.
    Messages() { SetUserInteraction(this); }
    ~Messages() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        return MessageAnswer::ok;
    }
    std::vector<int> ids;
};

class StatusBar : public IDataSourceShell {
public:
    // Installs itself as the global data-source shell for its lifetime. It declines a database
    // change and a record search, and counts status-bar refreshes so the record tests can see
    // whether a move happened.
    StatusBar() { SetDataSourceShell(this); }
    ~StatusBar() override { SetDataSourceShell(nullptr); }
    bool SubmitChangeDatabase(CGMDoc&) override { return false; }
    bool RunRecordSearch(CGMDoc&) override { return false; }
    void RefreshStatusBar() override { ++refreshes; }
    int refreshes = 0;
};

class SPrintDlgTest : public test::SheetTest {
protected:
    SPrintDlgTest()
    {
        // The fixture uses one queue, "counter", as a ZPL printer with quantity 3 and copies 1.
        // The tests compare the dialog's fields and the label format against these numbers.
        CupsQueueInfo queue;
        queue.name = "counter";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        SetDocumentData(&records);
        Format().m_strPrinterName = "counter";
        Format().m_nPrinterLanguage = PL_ZPL;
        Format().m_nQuantity = 3;
        Format().m_nCopies = 1;
    }
    ~SPrintDlgTest() override
    {
        // Unregisters the globals in the destructor body. The body runs before the members are
        // destroyed, so no global is left pointing at a freed member.
        SetDocumentData(nullptr);
        SetApplicationPrinters(nullptr);
    }
    CLabelFormat& Format() { return sheet.doc.GetLabelFormat(); }
    // Keyboard-input variables "v1".."vN" with prompts "ask 1".."ask N".
    void AddPrompts(int count)
    {
        for (int i = 1; i <= count; ++i) {
            // Variables are appended after any already in the document, so positions continue
            // across calls. For example, after the serials and the constant at 0 to 2, the first
            // prompt sits at position 3.
            CVariable* v = sheet.doc.AddVariable(std::make_unique<CVariable>(VARKIND_KEYBOARD));
            v->m_strPrompt = "ask " + std::to_string(i);
            v->m_strValue = "v" + std::to_string(i);
        }
    }
    // The dialog reads these options when it opens, so a test must call this before Open.
    void Options(const COutputOptionInfo& options) { Format().SetProperty(LFPROP_OUTPUTOPTIONS, options.ToText()); }
    // The 50 people as the document's records; the query row searches by `mode`.
    bool OpenPeople(int mode)
    {
        if (!test::HasSqliteOdbcDriver())
            return false;
        PeopleDatabase::Get();
        Format().m_nDataSourceKind = 0;
        Format().m_strConnection = "DSN=People";
        Format().m_strTable = "people";
        // The search text is three parts separated by carriage returns: the mode, a 0, and the
        // field "code". Mode 0 gives the record-number caption, and mode 1 gives the search on the
        // field's value.
        Format().m_strStartRecordSearch = std::to_string(mode) + "\r0\rcode";
        sheet.doc.LoadRecords(false);
        COutputOptionInfo options;
        options.m_bShowQueryFields = 1;
        Options(options);
        // Returns false when the driver is missing, and also when loading did not yield exactly 50
        // records.
        return sheet.doc.GetRecordCount() == 50;
    }
    CSPrintDlg& Open()
    {
        // Each call builds a fresh dialog over the current document and replaces the previous one.
        // This lets a test add variables and reopen, as the loop in the paging test does.
        dlg = std::make_unique<CSPrintDlg>(sheet.doc, services);
        dlg->OnInitDialog();
        return *dlg;
    }
    bool Shown(int id) { return dlg->Ctl(id).visible; }
    // Indexes the document's variable list by position, not by the row shown in the dialog.
    std::string Value(int variable) { return sheet.doc.GetVariableList()[static_cast<std::size_t>(variable)]->m_strValue; }

    CPrinterEnum printers;
    CDataRecords records;
    test::SheetDoc sheet;
    FakeQuickServices services;
    Messages messages;
    StatusBar statusBar;
    std::unique_ptr<CSPrintDlg> dlg;
};

TEST_F(SPrintDlgTest, WithoutRowsEnterWalksQuantityCopiesAndPrints)
{
    CSPrintDlg& dlg = Open();
    for (int k = 0; k < kQuickPrintPageRows; ++k)
        EXPECT_FALSE(Shown(IDC_SPRINT_BOX + k) || Shown(IDC_SPRINT_CAPTION + k)) << k;
    for (int id : {IDC_SPRINT_PREV_PAGE, IDC_SPRINT_NEXT_PAGE, IDC_SPRINT_FIND, IDC_SPRINT_UPDATE,
                   IDC_SPRINT_FIRST_RECORD, IDC_SPRINT_LAST_RECORD})
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_PAGE).text, "");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_PRINTER).text, "counter");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_QUANTITY).text, "3");

    dlg.Ctl(IDC_SPRINT_QUANTITY).text = "7";
    dlg.Ctl(IDC_SPRINT_COPIES).text = "2";
    // Enter in the quantity field only moves the focus to copies. Enter in copies writes both
    // numbers to the format, prints, and puts the focus back on quantity.
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_QUANTITY), CSPrintDlg::Action::focusMoved);
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_COPIES);
    EXPECT_EQ(services.prints, 0);
    // Clears the pending request, so the check after printing sees the request made by the print
    // itself.
    dlg.ClearFocusRequest();
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_COPIES), CSPrintDlg::Action::printed);
    EXPECT_EQ(services.prints, 1);
    EXPECT_EQ(Format().m_nQuantity, 7);
    EXPECT_EQ(Format().m_nCopies, 2);
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_QUANTITY) << "ready for the next job";
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_OK), CSPrintDlg::Action::printed) << "the Print button prints";
    EXPECT_EQ(services.prints, 2);
}

// The queue's name shows on one line and in its order; the label keeps the name itself.
TEST_F(SPrintDlgTest, TheQueuesNameShowsOnOneLineInItsOrder)
{
    const std::string forged = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE\n\tTWO";
    const std::string bad = "\xEF\xBF\xBD";
    CupsQueueInfo queue;
    queue.name = forged;
    printers.AddQueues({queue});
    Format().m_strPrinterName = forged;
    CSPrintDlg& dlg = Open();
    // The control shows the visible characters in their order, with `bad` in place of each of five
    // others, the line break and the tab among them. The label format still holds the name exactly
    // as given.
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_PRINTER).text, "Z&Q" + bad + "gpj.exe" + bad + "LINE" + bad + bad + "TWO");
    EXPECT_EQ(Format().m_strPrinterName, forged);
}

TEST_F(SPrintDlgTest, PromptedVariablesBecomeRowsInPagesOfEight)
{
    // A serial asked for at print time is a row; one that is not, and a constant, are not.
    CVariable* serial = sheet.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    serial->m_nTextFlags = VARFLAG_PROMPTSTART;
    serial->m_strPrompt = "first serial";
    serial->m_strValue = "0001";
    sheet.doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    sheet.doc.AddVariable(std::make_unique<CVariable>("constant"));
    // The flagged serial plus seven prompts make exactly eight rows, one full page.
    AddPrompts(7);

    struct Case {
        int extra;        // rows beyond the first eight
        int pages;
        const char* indicator;
    };
    // With 0 extra the dialog has eight rows on one page and an empty indicator. With 1 extra it
    // has nine rows, two pages, and "[1/2]". AddPrompts accumulates, so the nine-row dialog is the
    // one left in dlg after the loop.
    for (const Case& c : {Case{0, 1, ""}, Case{1, 2, "[1/2]"}}) {
        AddPrompts(c.extra);
        CSPrintDlg& dlg = Open();
        ASSERT_EQ(dlg.GetPageCount(), c.pages) << c.extra;
        EXPECT_EQ(dlg.Ctl(IDC_SPRINT_PAGE).text, c.indicator);
        EXPECT_EQ(Shown(IDC_SPRINT_NEXT_PAGE), c.pages > 1);
        EXPECT_TRUE(Shown(IDC_SPRINT_UPDATE));
        EXPECT_FALSE(Shown(IDC_SPRINT_FIND));
        EXPECT_EQ(dlg.Ctl(IDC_SPRINT_CAPTION).text, "first serial");
        EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "0001");
        EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX + 7).text, "v7");
        // Row 1 is v1, which sits after the two serials and the constant in the variable list.
        EXPECT_EQ(dlg.Notes()[1].m_nIndex, 3) << "the variable's list position";
    }

    // Nine rows: Enter across the end of the first page.
    CSPrintDlg& dlg = *this->dlg;
    dlg.Ctl(IDC_SPRINT_BOX).text = "0100";
    dlg.Ctl(IDC_SPRINT_BOX + 7).text = "typed 7";
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX + 6), CSPrintDlg::Action::focusMoved);
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_BOX + 7);
    // Enter in the last box of page 0 turns to page 1 and focuses its only box, which shows the
    // ninth row, v1.
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX + 7), CSPrintDlg::Action::focusMoved);
    EXPECT_EQ(dlg.GetPage(), 1);
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_BOX);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_PAGE).text, "[2/2]");
    EXPECT_EQ(dlg.GetPageRows(), 1);
    EXPECT_FALSE(Shown(IDC_SPRINT_BOX + 1));
    EXPECT_FALSE(dlg.Ctl(IDC_SPRINT_NEXT_PAGE).enabled);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "v1");
    // Box 0 held "0100" when the page turned, yet variable 0 is unchanged. Turning a page keeps
    // the typed text without writing it to the variables.
    EXPECT_EQ(Value(0), "0001") << "moving between pages writes nothing";

    dlg.Ctl(IDC_SPRINT_BOX).text = "last";
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX), CSPrintDlg::Action::focusMoved);
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_QUANTITY);
    // Positions 0, 9 and 10 are the serial, the first v7 and the second v1. The hook shows that
    // text typed on both pages is written before the job runs.
    services.onPrint = [this] {
        EXPECT_EQ(Value(0), "0100") << "the rows reach the variables before the job";
        EXPECT_EQ(Value(9), "typed 7");
        EXPECT_EQ(Value(10), "last");
    };
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_COPIES), CSPrintDlg::Action::printed);
    // After printing the dialog returns to page 0 with the focus on its first box, and the typed
    // "0100" is still shown there.
    EXPECT_EQ(dlg.GetPage(), 0) << "back to the first page";
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_BOX);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "0100");
}

TEST_F(SPrintDlgTest, HiddenQuantityAndCopiesLeaveTheLabelFormatAlone)
{
    AddPrompts(2);
    COutputOptionInfo options;
    options.m_bHideQuantity = 1;
    options.m_bHideCopies = 1;
    options.m_bUseDeviceDefaults = 1;
    Options(options);
    CSPrintDlg& dlg = Open();
    for (int id : {IDC_SPRINT_QUANTITY_LABEL, IDC_SPRINT_QUANTITY, IDC_SPRINT_COPIES, IDC_SPRINT_COPIES_SPIN})
        EXPECT_FALSE(Shown(id)) << id;
    // m_bUseDeviceDefaults is what disables the Settings button here.
    EXPECT_FALSE(dlg.Ctl(IDC_SPRINT_SETTINGS).enabled) << "the device's own settings";
    // Typing 99 into the hidden quantity field shows that hidden fields are not read: the format
    // keeps the fixture's quantity 3 and copies 1.
    dlg.Ctl(IDC_SPRINT_QUANTITY).text = "99";
    // With both numbers hidden there is no field after the last row, so Enter there prints at
    // once.
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX + 1), CSPrintDlg::Action::printed) << "Enter in the last box prints";
    EXPECT_EQ(Format().m_nQuantity, 3);
    EXPECT_EQ(Format().m_nCopies, 1);
}

TEST_F(SPrintDlgTest, TheQueryRowByRecordNumber)
{
    // A missing driver makes the test fail rather than skip.
    if (!OpenPeople(0))
        FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
    CSPrintDlg& dlg = Open();
    ASSERT_EQ(dlg.Notes().size(), 1u);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_CAPTION).text, "记录号：");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "1");
    EXPECT_FALSE(Shown(IDC_SPRINT_UPDATE)) << "only the query row";
    EXPECT_TRUE(Shown(IDC_SPRINT_FIND));
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_RECORD).text, "数据库记录：[1/50]");
    EXPECT_FALSE(dlg.Ctl(IDC_SPRINT_PREV_RECORD).enabled);

    // There are only 50 records. The start record is clamped to 50, the box is rewritten to "50",
    // and Enter moves to quantity without printing.
    dlg.Ctl(IDC_SPRINT_BOX).text = "60";
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX), CSPrintDlg::Action::focusMoved);
    EXPECT_EQ(Format().m_nStartRecord, 50);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "50");
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_QUANTITY);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_RECORD).text, "数据库记录：[50/50]");
    EXPECT_FALSE(dlg.Ctl(IDC_SPRINT_NEXT_RECORD).enabled);
    EXPECT_EQ(services.prints, 0);

    // A job that advances the records: the query box shows where the next one starts.
    services.onPrint = [this] { Format().m_nStartRecord = 12; };
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_OK), CSPrintDlg::Action::printed);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "12");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_RECORD).text, "数据库记录：[12/50]");
    EXPECT_TRUE(dlg.Ctl(IDC_SPRINT_NEXT_RECORD).enabled);
}

TEST_F(SPrintDlgTest, TheQueryRowByFieldValue)
{
    if (!OpenPeople(1))
        FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
    AddPrompts(1);
    CSPrintDlg& dlg = Open();
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_CAPTION).text, "查找记录[code]：");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "C101");

    dlg.Ctl(IDC_SPRINT_BOX).text = "C999";
    // No record has the code C999. The result is one message, the previous box text restored, the
    // focus kept in the box, and the start record left at 1.
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX), CSPrintDlg::Action::notFound);
    EXPECT_EQ(messages.ids, std::vector<int>{MSG_RECORD_NOT_FOUND});
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "C101") << "the previous value comes back";
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_BOX);
    EXPECT_EQ(Format().m_nStartRecord, 1);

    dlg.Ctl(IDC_SPRINT_BOX + 1).text = "typed";
    dlg.Ctl(IDC_SPRINT_BOX).text = "C120";
    // C120 is record 20 (100 + 20). Finding it sets the start record, moves the focus to the next
    // row, and writes the typed row to variable 0, the only prompt.
    EXPECT_EQ(dlg.OnOK(IDC_SPRINT_BOX), CSPrintDlg::Action::focusMoved);
    EXPECT_EQ(Format().m_nStartRecord, 20);
    EXPECT_EQ(dlg.GetFocusRequest(), IDC_SPRINT_BOX + 1);
    EXPECT_EQ(Value(0), "typed") << "a found record commits the rows";
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_RECORD).text, "数据库记录：[20/50]");
}

TEST_F(SPrintDlgTest, RecordButtons)
{
    if (!OpenPeople(1))
        FAIL() << "the SQLite ODBC driver (package libsqliteodbc) is not installed";
    AddPrompts(9);
    CSPrintDlg& dlg = Open();
    // Taken after Open, so only refreshes caused by the record buttons are counted.
    const int refreshes = statusBar.refreshes;
    dlg.OnPrevRecord();
    EXPECT_EQ(statusBar.refreshes, refreshes) << "\"<\" on the first record does nothing";

    // Page 2 shown: the query row follows the record, the boxes of page 2 stay.
    dlg.OnNextPage();
    dlg.Ctl(IDC_SPRINT_BOX + 1).text = "page two";
    dlg.OnNextRecord();
    EXPECT_EQ(Format().m_nStartRecord, 2);
    EXPECT_EQ(statusBar.refreshes, refreshes + 1);
    // The query row's value follows the record to C102 even while page 2 is shown. The visible
    // boxes keep page 2's rows and their typed text.
    EXPECT_EQ(dlg.Notes()[0].m_strValue, "C102");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "v8");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX + 1).text, "page two");
    EXPECT_EQ(Value(8), "page two") << "the move commits the boxes shown";

    dlg.OnLastRecord();
    EXPECT_EQ(Format().m_nStartRecord, 50);
    const int atLast = statusBar.refreshes;
    dlg.OnNextRecord();
    EXPECT_EQ(statusBar.refreshes, atLast) << "\">\" on the last record does nothing";
    EXPECT_EQ(Format().m_nStartRecord, 50);
    dlg.OnPrevPage();
    // Back on page 1, the query box shows record 50's code.
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "C150");
    dlg.OnFirstRecord();
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "C101") << "page 1 shows the query row";
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_RECORD).text, "数据库记录：[1/50]");
}

TEST_F(SPrintDlgTest, AdvancedEndedWithOkRebuildsTheRowsOnTheFirstPage)
{
    // Seventeen prompts give pages of 8, 8 and 1 rows, so two page turns reach the last page,
    // index 2.
    AddPrompts(17);
    CSPrintDlg& dlg = Open();
    dlg.OnNextPage();
    dlg.OnNextPage();
    ASSERT_EQ(dlg.GetPage(), 2);
    // Clearing the flag first shows that the modified state checked below comes from the advanced
    // sheet.
    sheet.doc.SetModifiedFlag(false);
    // The sheet hides copies and turns on driver defaults. After it ends with OK, the dialog
    // rebuilds its rows on page 0, hides copies, and disables Settings.
    services.onAdvanced = [](CLabelFormat& format) {
        COutputOptionInfo options;
        options.m_bUseDriverDefaults = 1;
        options.m_bHideCopies = 1;
        format.SetProperty(LFPROP_OUTPUTOPTIONS, options.ToText());
    };
    dlg.OnAdvanced();
    EXPECT_EQ(dlg.GetPage(), 0);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_PAGE).text, "[1/3]");
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_BOX).text, "v1");
    EXPECT_TRUE(Shown(IDC_SPRINT_BOX + 7));
    EXPECT_FALSE(Shown(IDC_SPRINT_COPIES));
    EXPECT_FALSE(dlg.Ctl(IDC_SPRINT_SETTINGS).enabled);
    EXPECT_TRUE(sheet.doc.IsModified());

    dlg.Ctl(IDC_SPRINT_BOX + 2).text = "read from page 1";
    // Update writes the boxes shown to their variables without printing. Box 2 on page 0 is v3, at
    // position 2.
    dlg.OnUpdate();
    EXPECT_EQ(Value(2), "read from page 1") << "the boxes read belong to the first page";
    EXPECT_EQ(services.prints, 0);
}

} // namespace
} // namespace glyph
