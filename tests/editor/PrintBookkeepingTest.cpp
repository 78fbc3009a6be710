// The print command's bookkeeping through the document's own data commands, against
// a label printer behind a private scheduler: the prompted values are asked before
// the job (the typed value is in what the printer receives), and the serial and
// start record move by the labels the printer really received, as one undo step,
// also when the job is cancelled part-way. A queue that refuses the job and a
// cancelled Print dialog leave the start record, the serial and the history as they
// were.
#include "EditorTestSupport.h"
#include "FakeDocumentDialogs.h"
#include "printing/PrintingTestSupport.h"
#include "printing/SheetDocumentSupport.h"

#include "dialogs/PromptInputDlg.h"
#include "document/DataRecordSource.h"
#include "editor/DocumentCommands.h"
#include "editor/PrintCommand.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterDriverRegistry.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>

namespace glyph::test {
namespace {

using namespace std::chrono_literals;

// The program's print host without windows: the Print dialog answers as told, the
// data commands are the document's own.
class DataCommandsHost : public IPrintCommandHost {
public:
    int RunPrintDialog(CGMDoc&, bool& printToFile) override
    {
        printToFile = false;
        return dialogResult;
    }
    void RunQuickPrintDialog(CPrintCommand&) override {}
    void RunPreview(CPrintCommand&) override {}
    void AskPromptedValues(CGMDoc& doc) override
    {
        ++asked;
        SubmitPromptInput(doc);
    }
    void ChangeDataAfterPrint(CGMDoc& doc, const PrintedCounts& printed) override
    {
        SubmitDataAfterPrint(doc, printed.quantity, printed.labels);
    }

    int dialogResult = PRINTDLG_OK;
    int asked = 0;
};

// Part numbers, one record per label.
class PartRecords : public IDataRecordSource {
public:
    int GetRecordCount() const override { return 20; }
    std::string GetFieldValue(int record, std::string_view, int) override { return "P" + std::to_string(record); }
};

// The labels of a ZPL job: the field data of each label format that prints, without
// the Code 128 start-set selectors (">:", ">;", ...) in front.
std::vector<std::vector<std::string>> LabelsIn(const std::string& job)
{
    std::vector<std::vector<std::string>> labels;
    static const std::regex format("\\^XA([\\s\\S]*?)\\^XZ");
    static const std::regex field("\\^(?:FD|SN)(?:>[0-9:;<=])?([^\\^]*)");
    for (auto it = std::sregex_iterator(job.begin(), job.end(), format); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1];
        std::vector<std::string> data;
        for (auto f = std::sregex_iterator(body.begin(), body.end(), field); f != std::sregex_iterator(); ++f)
            data.push_back((*f)[1]);
        if (!data.empty())
            labels.push_back(std::move(data));
    }
    return labels;
}

// A 50 x 40 mm label on a ZPL printer with three Code 128 barcodes: a prompted lot,
// a serial from 1001 and the part number of the record.
class PrintBookkeeping : public EditorTest {
protected:
    PrintBookkeeping() : services(progress, interaction)
    {
        signal(SIGPIPE, SIG_IGN);
        InstallPrinterDrivers();
        AppOptions() = CAppOptions{};
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_nPrinterLanguage = PL_ZPL;
        f.m_strPrinterName = "label";
        f.m_nDpiX = f.m_nDpiY = 203;
        f.m_sizeLabel = {5000, 4000};
        f.m_sizePage = {5000, 4000};
        f.m_nColumns = 1;
        f.m_nRows = 1;
        f.m_nQuantity = 5;
        f.m_nStartRecord = 3;
        f.m_dwPrintFlags = PRINTFLAG_UPDATE_DATA;

        lot = AddCode128(doc, {200, 100, 4800, 1100}, VARKIND_KEYBOARD, "LOT0");
        lot->m_strPrompt = "Lot:";
        serial = AddCode128(doc, {200, 1300, 4800, 2300}, VARKIND_SERIAL, "1001");
        CVariable* part = AddCode128(doc, {200, 2500, 4800, 3500}, VARKIND_DATABASE, "");
        part->m_strField = "part\n0";
        doc.SetDataSource(std::make_unique<PartRecords>());
        doc.SetRecordCount(20);
        doc.RefreshData(true);
    }
    ~PrintBookkeeping() override
    {
        SetApplicationPrinters(nullptr);
        AppOptions() = CAppOptions{};
    }
    void SetUp() override
    {
        cups.AddQueue(SocketQueue("label", listener));
        CupsQueueSpec closed = SocketQueue("closed", listener);
        closed.accepting = false;
        cups.AddQueue(closed);
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CupsQueueInfo label;
        label.name = "label";
        label.makeAndModel = "Zebra ZPL Label Printer";
        label.dpiX = label.dpiY = 203;
        CupsQueueInfo refusing = label;
        refusing.name = "closed";
        printers.AddQueues({label, refusing});
        SetApplicationPrinters(&printers);
        doc.CreatePrinterDriver();
        history = History().GetCount();
    }
    CLabelFormat& Format() { return doc.GetLabelFormat(); }

    RecordingProgress progress;
    RecordingInteraction interaction;
    ScopedPrintServices services;
    CupsScheduler cups;
    RawJobListener listener;
    CPrinterEnum printers;
    FakeDialogs dialogs;
    DataCommandsHost host;
    CPrintCommand command{doc, host};
    CVariable* lot = nullptr;
    CVariable* serial = nullptr;
    int history = 0;
};

TEST_F(PrintBookkeeping, TheTypedValueIsPrintedAndTheDataMovesByTheLabelsReceived)
{
    dialogs.promptInput = [](CPromptInputDlg& prompt) {
        EXPECT_EQ(prompt.Notes().size(), 1u);
        prompt.Notes()[0].m_strValue = "LOT7";
        return true;
    };
    command.OnFilePrint(ID_FILE_PRINT);
    const auto labels = LabelsIn(listener.WaitForJob().value_or(""));
    EXPECT_TRUE(interaction.messages.empty()) << "every barcode fits the label";
    ASSERT_EQ(labels.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& data = labels[static_cast<std::size_t>(i)];
        EXPECT_NE(std::find(data.begin(), data.end(), "LOT7"), data.end()) << "asked before the job";
        EXPECT_NE(std::find(data.begin(), data.end(), "P" + std::to_string(3 + i)), data.end());
    }
    EXPECT_EQ(History().GetCount(), history + 2) << "the prompt and the data update, one step each";
    EXPECT_EQ(serial->m_strValue, "1006");
    EXPECT_EQ(Format().m_nStartRecord, 8);
    History().Undo();
    EXPECT_EQ(serial->m_strValue, "1001");
    EXPECT_EQ(Format().m_nStartRecord, 3);
    EXPECT_EQ(lot->m_strValue, "LOT7");
}

TEST_F(PrintBookkeeping, AJobStoppedPartWayMovesByTheLabelsThePrinterGot)
{
    for (const int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        progress.abortAtPump = stopAt;
        progress.pumps = 0;
        command.OnFilePrint(ID_FILE_PRINT);
        const auto labels = LabelsIn(listener.WaitForJob().value_or(""));
        ASSERT_GT(labels.size(), 0u);
        ASSERT_LT(labels.size(), 5u) << "the job stopped part-way";
        const int got = static_cast<int>(labels.size());
        EXPECT_EQ(labels.back()[1], std::to_string(1000 + got)) << "the last label the printer got";
        EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{got, got}));
        EXPECT_EQ(serial->m_strValue, std::to_string(1001 + got));
        EXPECT_EQ(Format().m_nStartRecord, 3 + got);
        EXPECT_EQ(History().GetCount(), history + 1) << "one data update; the prompt was left as it was";
        History().Undo();
        History().ClearAll();
        EXPECT_EQ(serial->m_strValue, "1001");
    }
}

TEST_F(PrintBookkeeping, NothingPrintedChangesNothing)
{
    struct Case {
        const char* why;
        const char* queue;
        int dialogResult;
        int asked;
    };
    const Case cases[] = {
        {"the Print dialog cancelled", "label", PRINTDLG_CANCEL, 0},
        {"a queue that refuses jobs", "closed", PRINTDLG_OK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Format().m_strPrinterName = c.queue;
        host.dialogResult = c.dialogResult;
        host.asked = 0;
        interaction.messages.clear();
        command.OnFilePrint(ID_FILE_PRINT);
        EXPECT_EQ(host.asked, c.asked) << "the prompt comes only with a job";
        EXPECT_EQ(command.GetLastPrinted().labels, 0);
        EXPECT_EQ(serial->m_strValue, "1001");
        EXPECT_EQ(Format().m_nStartRecord, 3);
        EXPECT_EQ(History().GetCount(), history);
    }
    EXPECT_EQ(interaction.messages, std::vector<int>{MSG_PRINTER_FAILED}) << "the refusal is told";
    EXPECT_FALSE(listener.WaitForJob(300ms)) << "nothing reached the printer";
}

} // namespace
} // namespace glyph::test
