// Jobs printed through the quick-print dialog to a private scheduler: each
// confirmation is one job; a driver-mode job's PDF, rendered by poppler, carries the
// typed value in every label's barcode (read by zxing) and the page numbers switched
// on in the advanced sheet (read by pdftotext); a second job that delivers nothing
// leaves the serials, the record and the print total where the first job left them.
#include "dialogs/PrnAdvancedSheet.h"
#include "dialogs/SPrintDlg.h"

#include "SheetTestSupport.h"
#include "document/DataRecordSource.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "editor/DocumentCommands.h"
#include "editor/EditorTestSupport.h"
#include "editor/PrintCommand.h"
#include "objects/DrawBarcode.h"
#include "objects/ObjectFonts.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/PrintingTestSupport.h"
#include "support/CupsFixture.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>

namespace glyph {
namespace {

using namespace std::chrono_literals;

constexpr int kDpi = 300;

class NumberedRecords : public IDataRecordSource {
public:
    int GetRecordCount() const override { return 50; }
    std::string GetFieldValue(int record, std::string_view, int) override { return std::to_string(record); }
};

// The print command's host: the data after a job advance through the document's
// own command, as in the program.
class AdvancingHost : public IPrintCommandHost {
public:
    int RunPrintDialog(CGMDoc&, bool&) override { return PRINTDLG_CANCEL; }
    void RunQuickPrintDialog(CPrintCommand&) override {}
    void RunPreview(CPrintCommand&) override {}
    void AskPromptedValues(CGMDoc&) override {}
    void ChangeDataAfterPrint(CGMDoc& doc, const PrintedCounts& printed) override
    {
        SubmitDataAfterPrint(doc, printed.quantity, printed.labels);
    }
};

// The quick-print dialog over the print command; Advanced runs the sheet's logic
// through `advanced`.
class CommandServices : public ISPrintDlgServices {
public:
    explicit CommandServices(CPrintCommand& command) : m_command(command) {}
    void OpenPrinterSettings(CLabelFormat&, CGMPrn&) override {}
    bool HasAdvancedOptions() const override { return true; }
    bool RunAdvancedOptions(CGMDoc& doc) override { return advanced && advanced(doc); }
    void PrintQuick() override { m_command.PrintQuick(); }
    std::function<bool(CGMDoc&)> advanced;

private:
    CPrintCommand& m_command;
};

class PumpingProgress : public test::RecordingProgress {
public:
    bool Pump() override
    {
        if (onPump)
            onPump();
        return RecordingProgress::Pump();
    }
    std::function<void()> onPump;
};

class NoFonts : public IPrnAdvancedServices {
public:
    std::optional<PrnFontChoice> ChooseFont(const PrnFontChoice&) override { return std::nullopt; }
};

// A 1 x 2 sheet at 300 dpi: each label a Code 128 of the typed value; a serial from
// 1001 that the job advances; 50 records.
class QuickPrintJobs : public ::testing::Test {
protected:
    QuickPrintJobs() : services(progress, interaction)
    {
        signal(SIGPIPE, SIG_IGN);
        RegisterCatalogFontService();
        InstallPrinterDrivers();
        AppOptions() = CAppOptions{};
        CLabelFormat& f = doc.GetLabelFormat();
        f.m_nPrinterLanguage = PL_WINDOWS;
        f.m_nDpiX = f.m_nDpiY = kDpi;
        f.m_strPrinterName = "sheet";
        f.m_nRows = 2;
        f.m_nColumns = 1;
        f.m_nQuantity = 2;
        f.m_dwPrintFlags = 1; // the data advance after each job
        f.SetProperty(LFPROP_PRINTTOTAL, "10");
        auto fonts = std::make_unique<CFontsEnum>(&f);
        fonts->Enumerate();
        doc.SetFontCatalog(std::move(fonts));
        doc.SetTitle("Counter labels");
        doc.SetDataSource(std::make_unique<NumberedRecords>());
        doc.SetRecordCount(50);

        auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(1000, 1500, 9000, 5000))));
        barcode->m_nSymbology = SYM_CODE128;
        barcode->m_nTextPosition = 0;
        typed = doc.AddVariable(std::make_unique<CVariable>(VARKIND_KEYBOARD));
        typed->m_strPrompt = "Lot:";
        typed->m_strValue = "LOT-0";
        barcode->AddVariable(typed);
        barcode->OnPrinterChanged(&doc);
        serial = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
        serial->m_strValue = "1001";
    }
    ~QuickPrintJobs() override
    {
        SetApplicationPrinters(nullptr);
        SetObjectFontService(nullptr);
        AppOptions() = CAppOptions{};
    }
    void SetUp() override
    {
        cups.AddQueue(test::SocketQueue("sheet", listener));
        test::CupsQueueSpec closed = test::SocketQueue("closed", listener);
        closed.accepting = false;
        cups.AddQueue(closed);
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        CupsQueueInfo sheet;
        sheet.name = "sheet";
        sheet.dpiX = sheet.dpiY = kDpi;
        CupsQueueInfo refusing = sheet;
        refusing.name = "closed";
        printers.AddQueues({sheet, refusing});
        SetApplicationPrinters(&printers);
        doc.CreatePrinterDriver();
        dlg.OnInitDialog();
    }
    CLabelFormat& Format() { return doc.GetLabelFormat(); }
    // Types the lot into the first box and confirms there, in the quantity and in
    // the copies box: the third Enter prints.
    void Confirm(const std::string& lot)
    {
        dlg.Ctl(IDC_SPRINT_BOX).text = lot;
        dlg.OnOK(IDC_SPRINT_BOX);
        dlg.OnOK(IDC_SPRINT_QUANTITY);
        EXPECT_EQ(dlg.OnOK(IDC_SPRINT_COPIES), CSPrintDlg::Action::printed);
    }
    // The barcode of each label on the first page of a PDF.
    std::vector<std::string> Barcodes(const std::string& pdf)
    {
        const CMonoBitmap page = test::RenderPdfBytes(pdf, 1, kDpi);
        std::vector<std::string> read;
        const int labelW = MulDiv(Format().m_sizeLabel.cx, kDpi, 2540);
        const int labelH = MulDiv(Format().m_sizeLabel.cy, kDpi, 2540);
        for (int q = 0; q < Format().GetLabelsPerPage(); ++q) {
            const CPoint origin = Format().GetLabelOrigin(q);
            const int x0 = MulDiv(origin.x, kDpi, 2540);
            const int y0 = MulDiv(origin.y, kDpi, 2540);
            const CMonoBitmap label = test::CutOut(page, x0, y0, labelW, labelH);
            read.push_back(test::DecodeWithZXing(label, {.formats = ZXing::BarcodeFormat::Code128}).text);
        }
        return read;
    }

    PumpingProgress progress;
    test::RecordingInteraction interaction;
    test::ScopedPrintServices services;
    test::CupsScheduler cups;
    test::RawJobListener listener;
    CPrinterEnum printers;
    CGMDoc doc;
    test::FakeEditView view{doc};
    CVariable* typed = nullptr;
    CVariable* serial = nullptr;
    AdvancingHost host;
    CPrintCommand command{doc, host};
    CommandServices quick{command};
    CSPrintDlg dlg{doc, quick};
};

TEST_F(QuickPrintJobs, EachConfirmationIsOneJobWithTheTypedValues)
{
    Confirm("LOT-17");
    const std::string first = listener.WaitForJob().value_or("");
    ASSERT_TRUE(first.starts_with("%PDF"));
    EXPECT_EQ(Barcodes(first), (std::vector<std::string>{"LOT-17", "LOT-17"}));
    EXPECT_EQ(serial->m_strValue, "1003");
    EXPECT_EQ(Format().m_nStartRecord, 3);

    Confirm("LOT-18");
    const std::string second = listener.WaitForJob().value_or("");
    ASSERT_TRUE(second.starts_with("%PDF"));
    EXPECT_EQ(Barcodes(second), (std::vector<std::string>{"LOT-18", "LOT-18"}));
    EXPECT_FALSE(listener.WaitForJob(300ms)) << "two confirmations, two jobs";
    EXPECT_EQ(serial->m_strValue, "1005");
    EXPECT_EQ(Format().m_nStartRecord, 5);
    EXPECT_EQ(dlg.Ctl(IDC_SPRINT_RECORD).text, "数据库记录：[5/50]") << "the indicator follows the job";
    EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "10") << "quick print keeps no total";
}

TEST_F(QuickPrintJobs, PageNumbersSwitchedOnInTheSheetArePrinted)
{
    NoFonts fonts;
    quick.advanced = [&fonts](CGMDoc& owner) {
        CPrnAdvancedSheet sheet(owner, fonts, "DejaVu Sans");
        CPrnPageNumPage& page = sheet.PageNumPage();
        page.Create();
        page.OnSetActive();
        page.SetChecked(IDC_PN_PRINT, true);
        page.Handle(IDC_PN_PRINT, PageEvent::Clicked);
        page.SetText(IDC_PN_X, "20");
        page.SetText(IDC_PN_Y, "90");
        page.SetText(IDC_PN_TEMPLATE, "Sheet &P of run");
        page.SetText(IDC_PN_START, "41");
        sheet.OnOK();
        return true;
    };
    dlg.OnAdvanced();
    Confirm("LOT-1");
    const auto text = test::ReadPdfBytesText(listener.WaitForJob().value_or(""));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Sheet 41 of run"), std::string::npos) << *text;
}

TEST_F(QuickPrintJobs, ASecondJobThatDeliversNothingLeavesTheFirstJobsCounters)
{
    struct Case {
        const char* why;
        const char* queue;
        std::function<void()> atFirstPage;
    };
    const Case cases[] = {
        {"cancelled while drawing", "sheet", [this] { progress.aborted = true; }},
        {"a queue that refuses jobs", "closed", {}},
        {"the scheduler stopped mid-job", "sheet", [this] { cups.Stop(); }},
    };
    for (const Case& c : cases) {
        Format().m_strPrinterName = "sheet";
        progress.onPump = {};
        Confirm("GOOD");
        ASSERT_TRUE(listener.WaitForJob()) << c.why;
        const std::string serialAfterFirst = serial->m_strValue;
        const int recordAfterFirst = Format().m_nStartRecord;

        Format().m_strPrinterName = c.queue;
        progress.onPump = c.atFirstPage;
        Confirm("LOST");
        EXPECT_EQ(command.GetLastPrinted(), (PrintedCounts{0, 0})) << c.why;
        EXPECT_EQ(serial->m_strValue, serialAfterFirst) << c.why;
        EXPECT_EQ(Format().m_nStartRecord, recordAfterFirst) << c.why;
        EXPECT_EQ(Format().GetProperty(LFPROP_PRINTTOTAL), "10") << c.why;
        EXPECT_EQ(typed->m_strValue, "LOST") << c.why << ": the typed value stays in the variable";
    }
    EXPECT_FALSE(listener.WaitForJob(300ms)) << "nothing of the second jobs reached the printer";
}

} // namespace
} // namespace glyph
