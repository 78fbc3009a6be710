// The Print dialog's real window under Xvfb: both layouts, the start label picked by
// a click in the page preview, and Print through the print command to a private
// scheduler's queue, with the progress dialog's Cancel stopping the job after its
// second batch. Screenshots go to the build's test-artefacts folder.
#include "dialogs/SheetTestSupport.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PrintProgressDlg.h"
#include "editor/PrintCommand.h"
#include "editor/wx/GuiTestSupport.h"
#include "printing/PrintingTestSupport.h"
#include "printing/PrinterCatalog.h"
#include "support/ControlSizes.h"
#include "support/CupsFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

namespace glyph {
namespace {

class NoServices : public IPrintDlgServices {
public:
    void OpenPrinterSettings(CLabelFormat&, CGMPrn&) override {}
};

class PrintWindowTest : public ::testing::Test {
protected:
    PrintWindowTest()
    {
        CupsQueueInfo queue;
        queue.name = "label";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        CLabelFormat& f = sheet.doc.GetLabelFormat();
        f.m_strPrinterName = "label";
        f.m_nRows = 4;
        f.m_nColumns = 2;
        f.m_nQuantity = 8;
    }
    ~PrintWindowTest() override
    {
        SetApplicationPrinters(nullptr);
        test::Settle(2);
    }
    CPrintDlgWnd* Open()
    {
        auto* window = new CPrintDlgWnd(nullptr, sheet.doc, services);
        window->Show();
        // Clicks find the controls where the window manager put the window.
        test::WaitUntilMapped(window);
        return window;
    }

    CPrinterEnum printers;
    test::SheetDoc sheet;
    NoServices services;
    test::RecordingInteraction interaction;
};

// The status dialog's texts name the document, the printer and the port, which come
// from outside: each stays one line that reads as written, "&" included.
TEST_F(PrintWindowTest, TheStatusShowsNamesWithTheirControlCharactersReplaced)
{
    const std::string bad = "\xEF\xBF\xBD";
    CPrintProgressWindows progress(nullptr);
    progress.BeginJob({"Shelf & Co\nGlyphmill: FORGED\xE2\x80\xA8LINE \xE2\x80\xAEgpj.exe",
                       "PRN\xE2\x80\xA9TWO\x1B[2J", "on\tlp0", "Page 1"});
    ASSERT_NE(progress.StatusDialog(), nullptr);
    const auto shown = [&](int id) {
        auto* text = dynamic_cast<wxStaticText*>(progress.StatusDialog()->FindWindow(id));
        return text ? text->GetLabelText().utf8_string() : std::string("(no text)");
    };
    EXPECT_EQ(shown(201), "Shelf & Co" + bad + "Glyphmill: FORGED" + bad + "LINE " + bad + "gpj.exe");
    EXPECT_EQ(shown(202), "PRN" + bad + "TWO" + bad + "[2J");
    EXPECT_EQ(shown(203), "on" + bad + "lp0");
    progress.SetPageText("Page 2 & 3\xE2\x80\xAE");
    EXPECT_EQ(shown(204), "Page 2 & 3" + bad);
    progress.EndJob();
}

TEST_F(PrintWindowTest, BothLayoutsOpenAndAClickPicksTheStartLabel)
{
    sheet.doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    CPrintDlgWnd* command = Open();
    EXPECT_FALSE(command->PreviewPanel()->IsShown());
    EXPECT_TRUE(command->Control(IDC_PRINT_TO_FILE)->IsShown());
    const int commandWidth = command->GetSize().x;
    test::SaveArtefact(test::GrabWhole(command), "print_dialog_command");
    test::ExpectControlsWhole(*command, "print_dialog_command");
    command->Destroy();

    sheet.doc.GetLabelFormat().m_nPrinterLanguage = PL_WINDOWS;
    CPrintDlgWnd* driver = Open();
    wxPanel* preview = driver->PreviewPanel();
    ASSERT_TRUE(preview->IsShownOnScreen());
    EXPECT_FALSE(driver->Control(IDC_PRINT_TO_FILE)->IsShown());
    EXPECT_TRUE(driver->Control(IDC_PRINT_PREVIEW)->IsShown());
    EXPECT_GT(driver->GetSize().x, commandWidth) << "the command layout is narrowed";

    // Click the sixth label of the sheet.
    const CPoint label = driver->Logic().Preview().GetLabelPos(5);
    wxUIActionSimulator mouse;
    mouse.MouseMove(preview->ClientToScreen(wxPoint(label.x + 4, label.y + 4)));
    test::Settle(3);
    mouse.MouseClick();
    test::WaitFor([&] { return sheet.doc.GetLabelFormat().m_nStartPosition == 5; });
    test::Settle(10);
    EXPECT_EQ(sheet.doc.GetLabelFormat().m_nStartPosition, 5);
    test::SaveArtefact(test::GrabWhole(driver), "print_dialog_driver");
    test::ExpectControlsWhole(*driver, "print_dialog_driver");
    driver->Destroy();
}

// The print command with the real dialog and progress windows.
class WindowHost : public IPrintCommandHost {
public:
    int RunPrintDialog(CGMDoc& doc, bool& printToFile) override
    {
        NoServices services;
        CPrintDlgWnd dialog(nullptr, doc, services);
        // Print is pressed once the dialog runs.
        dialog.CallAfter([&dialog] {
            test::SaveArtefact(test::GrabWhole(&dialog), "print_dialog_before_print");
            test::ExpectControlsWhole(dialog, "print_dialog_before_print");
            wxCommandEvent click(wxEVT_BUTTON, IDC_PRINT_OK);
            click.SetEventObject(dialog.Control(IDC_PRINT_OK));
            dialog.Control(IDC_PRINT_OK)->GetEventHandler()->ProcessEvent(click);
        });
        const int result = dialog.ShowModal();
        printToFile = dialog.Logic().m_bPrintToFile;
        return result;
    }
    void RunQuickPrintDialog(CPrintCommand&) override {}
    void RunPreview(CPrintCommand&) override {}
    void AskPromptedValues(CGMDoc&) override {}
    void ChangeDataAfterPrint(CGMDoc&, const PrintedCounts& printed) override { changes.push_back(printed); }
    std::vector<PrintedCounts> changes;
};

TEST_F(PrintWindowTest, PrintSendsTheJobAndTheProgressCancelStopsIt)
{
    signal(SIGPIPE, SIG_IGN);
    test::CupsScheduler cups;
    test::RawJobListener listener;
    cups.AddQueue(test::SocketQueue("label", listener));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();

    SetPrinterDriverFactory([](CGMDoc& owner, PRINTLANGUAGE) { return std::make_unique<test::RecordingDriver>(owner); });
    CGMDoc doc;
    doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    doc.GetLabelFormat().m_strPrinterName = "label";
    doc.GetLabelFormat().m_nQuantity = 5;
    doc.GetLabelFormat().m_nColumns = 1;
    doc.GetLabelFormat().m_dwPrintFlags = 1;
    doc.AddObject(std::make_unique<test::VaryingRect>(CRect(0, 0, 100, 100), VARIABILITY_PER_LABEL));
    doc.CreatePrinterDriver();
    SetPrinterDriverFactory(nullptr);

    CPrintProgressWindows progress(nullptr);
    test::ScopedPrintServices services(progress, interaction);
    auto& driver = dynamic_cast<test::RecordingDriver&>(*doc.GetPrinterDriver());
    // After the second batch the user presses the status dialog's Cancel.
    driver.onBatch = [&driver, &progress] {
        if (driver.batches.size() != 2 || !progress.StatusDialog())
            return;
        test::SaveArtefact(test::GrabWhole(progress.StatusDialog()), "print_progress");
        test::ExpectControlsWhole(*progress.StatusDialog(), "print_progress");
        // A real click: the job lets only input and paint events run while it works.
        wxWindow* cancel = progress.StatusDialog()->FindWindow(wxID_CANCEL);
        wxUIActionSimulator mouse;
        mouse.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
        mouse.MouseClick();
        // The dialog goes at once, while the batch under way is still being written.
        wxDialog* status = progress.StatusDialog();
        EXPECT_TRUE(test::WaitFor([status] { return !status->IsShown(); })) << "Cancel closes the status dialog";
        EXPECT_TRUE(progress.IsAborted());
        EXPECT_EQ(driver.batches.size(), 2u) << "the batch is not over yet";
    };
    WindowHost host;
    CPrintCommand command(doc, host);
    command.OnFilePrint(ID_FILE_PRINT);

    const std::string job = listener.WaitForJob().value_or("");
    EXPECT_NE(job.find("HEADER"), std::string::npos);
    int labels = 0;
    for (std::size_t at = job.find("\nP"); at != std::string::npos; at = job.find("\nP", at + 1))
        ++labels;
    EXPECT_EQ(labels, 2) << "the batch under way when Cancel was pressed finishes, and the job stops after it";
    EXPECT_EQ(host.changes, (std::vector<PrintedCounts>{{2, 2}}));
    EXPECT_EQ(progress.StatusDialog(), nullptr) << "the status dialog closes with the job";
}

} // namespace
} // namespace glyph
