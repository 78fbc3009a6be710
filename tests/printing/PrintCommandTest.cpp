// The print command's choices and its bookkeeping after command-language jobs: only
// the labels that really went out count.
#include "editor/PrintCommand.h"

#include "PrintCommandTestSupport.h"
#include "PrintingTestSupport.h"
#include "document/LabelFormat.h"
#include "editor/CommandProcessor.h"
#include "services/AppOptions.h"
#include "printing/PrinterCatalog.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::RecordingDriver;
using test::RecordingInteraction;
using test::RecordingProgress;
using test::ScopedPrintServices;
using test::FakeHost;
using test::VaryingRect;

// A document of labels that differ one by one, printed to a file by a recording
// driver; the file is the sink whose opening, writing and cancelling the cases vary.
class PrintCommandTest : public ::testing::Test {
protected:
    PrintCommandTest() : services(progress, interaction)
    {
        SetPrinterDriverFactory([](CGMDoc& owner, PRINTLANGUAGE) { return std::make_unique<RecordingDriver>(owner); });
        char pattern[] = "/tmp/glyph-print-XXXXXX";
        folder = mkdtemp(pattern);
        CupsQueueInfo label;
        label.name = "label";
        printers.AddQueues({label});
        SetApplicationPrinters(&printers);
        AppOptions() = CAppOptions{};
        AppOptions().m_bSetOutFileOnPrint = true;
        progress.chosenFile = (folder / "out.txt").string();

        CLabelFormat& format = doc.GetLabelFormat();
        format.m_nPrinterLanguage = PL_ZPL;
        format.m_strPrinterName = "label";
        format.m_nQuantity = 5;
        format.m_nColumns = 1;
        format.SetProperty(LFPROP_PRINTTOTAL, "2");
        format.m_dwPrintFlags = 1;
        doc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), VARIABILITY_PER_LABEL));
        doc.CreatePrinterDriver();
    }
    ~PrintCommandTest() override
    {
        SetApplicationPrinters(nullptr);
        SetPrinterDriverFactory(nullptr);
        AppOptions() = CAppOptions{};
        fs::remove_all(folder);
    }
    CLabelFormat& Format() { return doc.GetLabelFormat(); }

    RecordingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services;
    CPrinterEnum printers;
    fs::path folder;
    CGMDoc doc;
    FakeHost host;
    CPrintCommand command{doc, host};
};

TEST_F(PrintCommandTest, BookkeepingFollowsTheLabelsThatWentOut)
{
    struct Case {
        const char* why;
        int quantity, copies, columns;
        int abortAtPump;     // 0: the job runs to its end
        const char* file;    // the output file; empty: the user declines to choose one
        PrintedCounts printed;
        const char* total;   // property 313 afterwards
    };
    const Case cases[] = {
        {"a whole job", 5, 1, 1, 0, "out.txt", {5, 5}, "7"},
        {"cancelled after the second batch", 5, 1, 1, 2, "out.txt", {2, 2}, "4"},
        {"a label stopped part-way through its copies is not counted printed", 5, 3, 2, 1, "out.txt", {0, 2}, "2"},
        {"stopped after a label's last copy", 5, 3, 2, 3, "out.txt", {2, 6}, "4"},
        {"a quantity of 0 prints one label", 0, 1, 1, 0, "out.txt", {1, 1}, "3"},
        {"no output file chosen: nothing delivered", 5, 1, 1, 0, "", {0, 0}, "2"},
        {"a sink that fails: the output is thrown away", 5, 1, 1, 0, "/dev/full", {0, 0}, "2"},
    };
    for (const Case& c : cases) {
        Format().m_nQuantity = c.quantity;
        Format().m_nCopies = c.copies;
        Format().m_nColumns = c.columns;
        Format().SetProperty(LFPROP_PRINTTOTAL, "2");
        progress.abortAtPump = c.abortAtPump;
        progress.pumps = 0;
        progress.chosenFile = *c.file == '/' || !*c.file ? c.file : (folder / c.file).string();
        host.changes.clear();
        doc.SetModifiedFlag(false);

        command.OnFilePrint(ID_FILE_PRINT);

        EXPECT_EQ(command.GetLastPrinted(), c.printed) << c.why;
        EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), c.total) << c.why;
        if (c.printed.labels > 0)
            EXPECT_EQ(host.changes, (std::vector<PrintedCounts>{c.printed})) << c.why;
        else
            EXPECT_TRUE(host.changes.empty()) << c.why << ": no serial or record advances";
        EXPECT_TRUE(doc.IsModified()) << c.why;
    }
}

TEST_F(PrintCommandTest, TheDialogsResultChoosesTheRun)
{
    host.dialogResult = PRINTDLG_CANCEL;
    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(host.prompts, 0);
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "2") << "Cancel prints nothing";

    host.dialogResult = PRINTDLG_PREVIEW;
    Format().m_nQuantity = 0;
    Format().m_nRows = 4;
    Format().m_nColumns = 2;
    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(host.previews, 1);
    EXPECT_EQ(Format().m_nQuantity, 8) << "a preview of nothing shows one page";
    EXPECT_EQ(host.prompts, 0);
}

TEST_F(PrintCommandTest, PrintingWithoutDialogTakesTheCommandLinesQuantity)
{
    // Without the dialog nothing asks for a file: the job goes to the printer, which
    // is missing here, so only the quantity and the prompts are looked at.
    command.OnFilePrint(ID_FILE_PRINT_DIRECT, 7);
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_EQ(Format().m_nQuantity, 7);
    EXPECT_EQ(host.prompts, 1);
    command.OnFilePrint(ID_FILE_PRINT_DIRECT, -1);
    EXPECT_EQ(Format().m_nQuantity, 7) << "no quantity given keeps the stored one";

    AppOptions().m_bPrintOnly = true;
    AppOptions().m_bQuickPrintDialog = true;
    command.OnFilePrint(ID_FILE_PRINT_DIRECT, 1);
    EXPECT_EQ(host.prompts, 2) << "print-only mode with the quick dialog asks no prompts";
    EXPECT_EQ(host.quickDialogs, 0);
}

TEST_F(PrintCommandTest, CountPrintedOfRecordGroups)
{
    CDataCopiesInfo info;
    info.m_bCopiesFromField = 1;
    info.m_strFieldName = "copies";
    info.m_nFieldIndex = 0;
    Format().SetProperty(LFPROP_DATACOPIES, info.ToText());
    doc.SetDataSource(std::make_unique<test::CopyCountRecords>(std::vector<std::string>{"2", "0", "3", "1"}));
    doc.SetRecordCount(4);
    Format().m_nStartRecord = 1;
    Format().m_nQuantity = 4;
    CPrnProcessor& driver = *doc.GetPrinterDriver();
    ASSERT_TRUE(driver.BeginPrint(true));
    ASSERT_EQ(driver.GetLayoutMode(), LAYOUT_RECORD_COPIES);
    struct Case {
        int written;
        PrintedCounts printed;
    };
    const Case cases[] = {
        // Groups of 2, 0, 3 and 1 labels: a group counts once all its labels were
        // written (the empty one with the group before it).
        {0, {0, 0}}, {1, {0, 1}}, {2, {2, 2}}, {3, {2, 3}}, {5, {3, 5}}, {6, {4, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(driver.CountPrinted(c.written), c.printed) << c.written << " labels written";
    driver.EndPrint();
}

// The same document printed to a queue of a private scheduler whose printer is the
// test's listener.
class CupsPrintCommand : public PrintCommandTest {
protected:
    void SetUp() override
    {
        cups.AddQueue(test::SocketQueue("label", listener));
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        host.toFile = false;
    }
    // The label formats the listener received in the next job.
    int LabelsReceived()
    {
        const std::string job = listener.WaitForJob().value_or("");
        int labels = 0;
        for (std::size_t at = job.find("\nP"); at != std::string::npos; at = job.find("\nP", at + 1))
            ++labels;
        return labels;
    }

    test::CupsScheduler cups;
    test::RawJobListener listener;
};

TEST_F(CupsPrintCommand, ACancelledJobCountsExactlyTheLabelsTheQueueReceived)
{
    progress.abortAtPump = 2;
    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(LabelsReceived(), 2);
    EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{2, 2}));
    EXPECT_EQ(command.GetLastResult().outcome, PrintOutcome::cancelled) << "what a print without dialog answers";
    EXPECT_EQ(command.GetLastResult().labels, 2);
    EXPECT_EQ(host.changes, (std::vector<PrintedCounts>{{2, 2}})) << "serials and records advance by two";
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "4");
}

// Three copies of each label, each copy its own batch (a serial the program counts):
// stopped after the fourth copy, the second label has one of its three copies. The
// bookkeeping counts the one whole label for the print counter and the serials, and
// the four copies that reached the queue as the labels used.
TEST_F(CupsPrintCommand, AJobStoppedPartWayThroughALabelsCopiesCountsOnlyWholeLabels)
{
    doc.RemoveObject(doc.GetObjectList().front());
    doc.AddObject(std::make_unique<VaryingRect>(CRect(0, 0, 100, 100), VARIABILITY_LABEL_COUNT_SERIAL));
    Format().m_nCopies = 3;
    progress.abortAtPump = 4;
    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(LabelsReceived(), 4);
    EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{1, 4}));
    EXPECT_EQ(host.changes, (std::vector<PrintedCounts>{{1, 4}}));
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "3");
}

TEST_F(CupsPrintCommand, AMissingTotalCountsAsZeroAndQuickPrintNeverTouchesIt)
{
    Format().SetProperty(LFPROP_PRINTTOTAL, "");
    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "5");
    EXPECT_EQ(command.GetLastResult().outcome, PrintOutcome::done);
    EXPECT_EQ(command.GetLastResult().labels, 5);

    command.PrintQuick();
    EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{5, 5}));
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "5");
    EXPECT_EQ(host.changes.size(), 2u) << "quick print advances the data too";

    Format().m_nQuantity = 0;
    host.changes.clear();
    command.PrintQuick();
    EXPECT_EQ(Format().m_nQuantity, 0) << "quick print of nothing does nothing";
    EXPECT_TRUE(host.changes.empty());
}

TEST_F(CupsPrintCommand, TheQuickDialogPrintsFromInsideAndClearsUndo)
{
    AppOptions().m_bQuickPrintDialog = true;
    host.onQuick = [](CPrintCommand& quick) { quick.PrintQuick(); };
    doc.SetModifiedFlag(false);
    command.OnFilePrint(ID_FILE_PRINT);
    EXPECT_EQ(host.quickDialogs, 1);
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_EQ(host.changes.size(), 1u);
    EXPECT_FALSE(CommandProcessorOf(doc).CanUndo());
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
} // namespace glyph
