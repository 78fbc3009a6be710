// Printing from the program's windows as a person does it, judged by what a private
// scheduler's queues received: Ctrl+P, a quantity typed into the Print dialog and
// Return on a driver-mode (PDF) queue and on a ZPL queue; the standard bar's Print
// button clicked with the mouse; the quick-print dialog;
// Print Preview from the File menu and from the Print dialog, with the preview's
// picture read back from the screen and its Print button, and Escape at once closing
// it; File > Print Setup; Esc in both print dialogs; a queue that refuses the job; a label no roll of a driverless
// queue holds. Each path runs in the program's own language and in English.
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "app/wx/AppWindowSupport.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/Language.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/SPrintDlg.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/PrintSetupWnd.h"
#include "dialogs/wx/SPrintDlgWnd.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "document/Variable.h"
#include "editor/MenuData.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/DriverModeJob.h"
#include "printing/PrinterCatalog.h"
#include "printing/PrintingTestSupport.h"
#include "printing/PrnProcessor.h"
#include "printing/ZplRenderJudge.h"
#include "printing/languages/BWPICPrinter.h"
#include "printing/ImageOutputSettings.h"
#include "printing/OutputFailure.h"
#include "services/MessageText.h"
#include "services/AppOptions.h"
#include "support/CupsFixture.h"
#include "support/FolderNames.h"
#include "support/RunProgram.h"
#include "support/IppPrinter.h"
#include "support/PdfRender.h"
#include "support/ZXingDecode.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/prntbase.h>
#include <wx/uiaction.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kText = "GLYPH-42";
constexpr const char* kCode = "GLM-7A3B";

CGMApp& App() { return static_cast<CGMApp&>(*wxTheApp); }
CMainFrame& Frame() { return *App().GetMainFrame(); }

// The labels a ZPL stream orders: the sum of its ^PQ quantities.
int OrderedLabels(const std::string& stream)
{
    int labels = 0;
    for (auto at = stream.find("^PQ"); at != std::string::npos; at = stream.find("^PQ", at + 3))
        labels += std::atoi(stream.c_str() + at + 3);
    return labels;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A screen picture as ink and paper.
CMonoBitmap ToMono(const wxImage& image)
{
    CMonoBitmap out(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128)
                out.SetBlack(x, y);
    return out;
}

bool Varied(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    for (long i = 1; i < static_cast<long>(image.GetWidth()) * image.GetHeight(); ++i)
        if (p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2])
            return true;
    return false;
}

void Shot(wxWindow* window, const std::string& name)
{
    const wxImage image = test::GrabWhole(window);
    test::SaveArtefact(image, name);
    EXPECT_TRUE(Varied(image)) << name << " is blank";
}

// A choice made in a drop-down list, as its selection event tells the dialog.
void Pick(wxChoice* choice, int index)
{
    choice->SetSelection(index);
    wxCommandEvent pick(wxEVT_CHOICE, choice->GetId());
    pick.SetInt(index);
    pick.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(pick);
    test::Settle(3);
}

using test::Key;
using test::PointAt;

void Type(const char* text)
{
    wxUIActionSimulator().Text(text);
    test::Settle(5);
}

// The scheduler with a driver-mode queue that takes PDF jobs, a ZPL queue, a queue
// that refuses jobs, and a driverless queue (`lpadmin -m everywhere`) of an IPP label
// printer with 4 x 6 in and 54 x 25 mm rolls only; each delivering queue has its own
// listener.
struct Queues {
    test::CupsScheduler cups;
    test::RawJobListener sheet;
    test::RawJobListener zpl;
    test::IppPrinter rolls{{.media = {{"oe_4x6-label_4x6in", 10160, 15240}, {"om_54x25mm_54x25mm", 5400, 2500}}}};
};

using test::LanguageCase;

class PrintPathsWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    static void SetUpTestSuite()
    {
        std::signal(SIGPIPE, SIG_IGN);
        s_queues = new Queues;
        s_queues->cups.AddQueue(test::SocketQueue("sheet", s_queues->sheet, "Office sheet printer"));
        s_queues->cups.AddQueue(test::SocketQueue("zpl", s_queues->zpl, "Zebra ZM400 (203 dpi)"));
        test::CupsQueueSpec closed = test::SocketQueue("closed", s_queues->sheet);
        closed.accepting = false;
        s_queues->cups.AddQueue(closed);
        s_queues->cups.SetDefault("sheet");
        s_started = s_queues->rolls.Start() && s_queues->cups.Start()
                 && s_queues->cups.AddPrinterQueue("rolls", s_queues->rolls.Uri());
        RefreshPrinters();
        s_folder = fs::temp_directory_path() / ("glyph-printpaths-" + std::to_string(::getpid()));
        fs::create_directories(s_folder);
    }
    static void TearDownTestSuite()
    {
        delete s_queues;
        s_queues = nullptr;
        RefreshPrinters();
        fs::remove_all(s_folder);
    }
    // The application reads the scheduler's queues again, as at a start.
    static void RefreshPrinters()
    {
        if (CPrinterEnum* printers = ApplicationPrinters()) {
            *printers = CPrinterEnum();
            CheckPrintersInstalled(*printers);
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_queues->cups.ErrorText() << s_queues->rolls.ErrorText();
        AppOptions().m_bQuickPrintDialog = false;
        Frame().SwitchUiLanguage(GetParam().row);
        test::Settle();
    }
    void TearDown() override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
                preview->Close(true);
        test::Settle(3);
        for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector()) {
            doc->Modify(false);
            App().GetDocManager()->CloseDocument(doc, true);
        }
        AppOptions().m_bQuickPrintDialog = false;
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        // No job left over for the next path.
        while (s_queues->sheet.WaitForJob(50ms)) {
        }
        while (s_queues->zpl.WaitForJob(50ms)) {
        }
    }

    std::string Name(const std::string& step) const { return "print_" + step + "_" + GetParam().name; }

    // A 60 x 40 mm label with a text and a Code 128, saved for `queue` in ZPL or for
    // the system driver, and opened in a window.
    CGMDoc* OpenLabel(const std::string& queue, bool zpl)
    {
        const std::string path =
            (s_folder / (queue + (zpl ? "-zpl-" : "-pdf-") + GetParam().name + ".gmd")).string();
        {
            CGMDoc doc;
            CLabelFormat& f = doc.GetLabelFormat();
            f.m_strPrinterName = queue;
            f.m_nPrinterLanguage = zpl ? PL_ZPL : PL_WINDOWS;
            f.m_nDpiX = f.m_nDpiY = zpl ? 203 : 300;
            f.m_nPaperId = 256;
            f.m_sizePage = {6000, 4000};
            f.m_sizeLabel = {6000, 4000};
            f.m_rectMargins = CRect(0, 0, 0, 0);
            f.m_nRows = f.m_nColumns = 1;
            f.m_nQuantity = 1;
            auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(400, 300, 5600, 1200))));
            text->m_strFaceName = "Arial";
            text->m_nFontSize = 1400;
            text->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view(kText))));
            auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(600, 1500, 5400, 3400))));
            barcode->m_nSymbology = SYM_CODE128;
            barcode->m_nTextPosition = 0;
            barcode->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view(kCode))));
            EXPECT_TRUE(OnSaveDocument(doc, path));
        }
        return OpenSaved(path);
    }

    // The saved document at `path` opened in a window.
    CGMDoc* OpenSaved(const std::string& path)
    {
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        for (wxDocument* open : App().GetDocManager()->GetDocumentsVector())
            if (auto* label = dynamic_cast<CGMDocument*>(open); label && label->GetFirstView())
                m_windows[&label->Doc()] = dynamic_cast<wxFrame*>(label->GetFirstView()->GetFrame());
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        auto* label = docs.empty() ? nullptr : dynamic_cast<CGMDocument*>(docs.back());
        return label ? &label->Doc() : nullptr;
    }

    wxFrame* ChildFrame(CGMDoc* doc) { return m_windows.at(doc); }
    std::map<CGMDoc*, wxFrame*> m_windows;

    // Ctrl+P on the document's view.
    void PressCtrlP(CGMDoc* doc)
    {
        wxWindow* canvas = nullptr;
        for (wxWindow* child : ChildFrame(doc)->GetChildren())
            if (dynamic_cast<CViewCanvas*>(child))
                canvas = child;
        ASSERT_NE(canvas, nullptr);
        PointAt(canvas);
        canvas->SetFocus();
        test::Settle(3);
        Key('P', wxMOD_CONTROL);
        test::Settle(10);
    }

    // Ctrl+P, then Return in the Print dialog: the messages the print showed.
    std::vector<int> PrintAtReturn(CGMDoc* doc)
    {
        test::RecordingInteraction messages;
        SetUserInteraction(&messages);
        test::OnModal<CPrintDlgWnd> dialog([&](CPrintDlgWnd& window) {
            PointAt(&window);
            Key(WXK_RETURN);
        });
        PressCtrlP(doc);
        SetUserInteraction(&Frame());
        EXPECT_TRUE(dialog.Done()) << "the Print dialog came up";
        return messages.messages;
    }

    // A menu command chosen in the document's window, once its menu enables it.
    void Choose(CGMDoc* doc, int command)
    {
        wxFrame* child = ChildFrame(doc);
        wxMenuBar* bar = child->GetMenuBar() ? child->GetMenuBar() : Frame().GetMenuBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->FindItem(WxCommandId(command)), nullptr) << command;
        wxUpdateUIEvent update(WxCommandId(command));
        child->GetEventHandler()->ProcessEvent(update);
        ASSERT_TRUE(!update.GetSetEnabled() || update.GetEnabled()) << command << " is disabled";
        wxCommandEvent menu(wxEVT_MENU, WxCommandId(command));
        menu.SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(menu);
        test::Settle(10);
    }

    // In the running Print dialog: the quantity typed over the selected one, Return.
    static void TypeQuantityAndReturn(CPrintDlgWnd& dialog, const std::string& name)
    {
        wxWindow* quantity = dialog.Control(IDC_PRINT_QUANTITY);
        PointAt(&dialog);
        EXPECT_EQ(wxWindow::FindFocus(), quantity) << "the dialog opens in the quantity box";
        Type("3");
        EXPECT_EQ(static_cast<wxTextCtrl*>(quantity)->GetValue(), "3");
        Shot(&dialog, name);
        Key(WXK_RETURN);
    }

    static wxPreviewFrame* PreviewFrame()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* preview = dynamic_cast<wxPreviewFrame*>(window); preview && preview->IsShown())
                return preview;
        return nullptr;
    }

    // The preview's picture: not blank, and its barcode reads back.
    void JudgePreview(wxPreviewFrame* frame, const std::string& name)
    {
        test::Settle(20);
        Shot(frame, name);
        const wxImage picture = test::GrabWhole(frame);
        const auto read = test::DecodeWithZXing(ToMono(picture), {.formats = ZXing::BarcodeFormat::Code128});
        EXPECT_EQ(read.text, kCode) << "the preview shows the label's barcode";
    }

    // A driver-mode job of `labels` labels: the PDF's pages, text and barcode.
    static void JudgePdf(const std::optional<std::string>& job, int labels)
    {
        ASSERT_TRUE(job.has_value()) << "no job reached the driver-mode queue";
        ASSERT_TRUE(job->starts_with("%PDF"));
        const auto info = test::ReadPdfBytesInfo(*job);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->pages, labels) << "one label a page";
        const auto text = test::ReadPdfBytesText(*job);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(Occurrences(*text, kText), labels) << *text;
        const CMonoBitmap page = test::RenderPdfBytes(*job, 1, 300);
        EXPECT_EQ(test::DecodeWithZXing(page, {.formats = ZXing::BarcodeFormat::Code128}).text, kCode);
    }

    static void JudgeZpl(const std::optional<std::string>& job, int labels)
    {
        ASSERT_TRUE(job.has_value()) << "no job reached the ZPL queue";
        EXPECT_EQ(OrderedLabels(*job), labels) << *job;
        EXPECT_NE(job->find("^BC"), std::string::npos) << "the barcode is the printer's Code 128";
        const test::ZplRendering rendered = test::RenderZpl(*job, 60, 40, 203);
        ASSERT_TRUE(rendered.ok) << rendered.error;
        ASSERT_FALSE(rendered.labels.empty());
        EXPECT_EQ(test::DecodeWithZXing(rendered.labels.front(), {.formats = ZXing::BarcodeFormat::Code128}).text, kCode);
    }

    // The two delivering queues, each with the judge of what it receives.
    struct QueueCase {
        const char* queue;
        test::RawJobListener* listener;
        void (*judge)(const std::optional<std::string>&, int);
    };
    static std::vector<QueueCase> QueueCases()
    {
        return {{"sheet", &s_queues->sheet, &JudgePdf}, {"zpl", &s_queues->zpl, &JudgeZpl}};
    }

    static Queues* s_queues;
    static bool s_started;
    static fs::path s_folder;
};

Queues* PrintPathsWindowTest::s_queues = nullptr;
bool PrintPathsWindowTest::s_started = false;
fs::path PrintPathsWindowTest::s_folder;

TEST_P(PrintPathsWindowTest, PrintDialogSendsTheTypedQuantityToEitherQueue)
{
    for (const QueueCase& c : QueueCases()) {
        SCOPED_TRACE(c.queue);
        CGMDoc* doc = OpenLabel(c.queue, c.listener == &s_queues->zpl);
        ASSERT_NE(doc, nullptr);
        test::OnModal<CPrintDlgWnd> dialog(
            [&](CPrintDlgWnd& window) { TypeQuantityAndReturn(window, Name(std::string("dialog_") + c.queue)); });
        PressCtrlP(doc);
        EXPECT_TRUE(dialog.Done()) << "Ctrl+P opens the Print dialog";
        c.judge(c.listener->WaitForJob(), 3);
        test::Settle(10);
        for (wxWindow* window : wxTopLevelWindows)
            EXPECT_TRUE(window == &Frame() || !window->IsShown()) << window->GetLabel() << " stays open after the job";
        EXPECT_EQ(doc->GetLabelFormat().m_nQuantity, 3);
        EXPECT_EQ(doc->GetLabelFormat().GetProperty(LFPROP_PRINTTOTAL), "3");
        Shot(&Frame(), Name(std::string("after_dialog_") + c.queue));
    }
}

// The standard bar's Print button, clicked with the mouse, runs what File > Print runs:
// the Print dialog, then the job on the document's own queue. It is enabled as soon as
// the document window is, for a ZPL and a driver-mode document alike.
TEST_P(PrintPathsWindowTest, StandardBarPrintButtonPrintsAsFilePrintDoes)
{
    for (const QueueCase& c : QueueCases()) {
        SCOPED_TRACE(c.queue);
        CGMDoc* doc = OpenLabel(c.queue, c.listener == &s_queues->zpl);
        ASSERT_NE(doc, nullptr);
        test::Settle(10);
        auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_STANDARD_BAR)));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->GetToolEnabled(WxCommandId(ID_FILE_PRINT))) << "the Print button is enabled";
        Shot(&Frame(), Name(std::string("print_button_enabled_") + c.queue));
        test::OnModal<CPrintDlgWnd> dialog(
            [&](CPrintDlgWnd& window) { TypeQuantityAndReturn(window, Name(std::string("button_dialog_") + c.queue)); });
        const wxRect rect = bar->GetToolRect(WxCommandId(ID_FILE_PRINT));
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        test::Settle(3);
        mouse.MouseClick();
        test::WaitFor([&] { return dialog.Done(); });
        test::Settle(10);
        EXPECT_TRUE(dialog.Done()) << "the Print button opens the Print dialog";
        c.judge(c.listener->WaitForJob(), 3);
        test::Settle(10);
        EXPECT_EQ(doc->GetLabelFormat().GetProperty(LFPROP_PRINTTOTAL), "3");
    }
}

TEST_P(PrintPathsWindowTest, EscapeInThePrintDialogPrintsNothing)
{
    CGMDoc* doc = OpenLabel("zpl", true);
    ASSERT_NE(doc, nullptr);
    bool open = false;
    test::OnModal<CPrintDlgWnd> dialog([&](CPrintDlgWnd& window) {
        PointAt(&window);
        Type("7");
        Key(WXK_ESCAPE);
        open = window.IsModal();
    });
    PressCtrlP(doc);
    ASSERT_TRUE(dialog.Done());
    EXPECT_FALSE(open) << "Esc ends the dialog";
    EXPECT_FALSE(s_queues->zpl.WaitForJob(1500ms)) << "Esc prints nothing";
    EXPECT_EQ(doc->GetLabelFormat().m_nQuantity, 1) << "what was typed is dropped";
}

TEST_P(PrintPathsWindowTest, QuickPrintDialogPrintsAtReturnAndStaysOpenUntilEscape)
{
    AppOptions().m_bQuickPrintDialog = true;
    for (const QueueCase& c : QueueCases()) {
        SCOPED_TRACE(c.queue);
        CGMDoc* doc = OpenLabel(c.queue, c.listener == &s_queues->zpl);
        ASSERT_NE(doc, nullptr);
        bool stayedOpen = false;
        bool closedByEscape = false;
        test::OnModal<CSPrintDlgWnd> dialog([&](CSPrintDlgWnd& window) {
            PointAt(&window);
            EXPECT_EQ(wxWindow::FindFocus(), window.Control(IDC_SPRINT_QUANTITY));
            Type("3");
            Key(WXK_RETURN); // the quantity hands on to the copies
            EXPECT_EQ(wxWindow::FindFocus(), window.Control(IDC_SPRINT_COPIES));
            Shot(&window, Name(std::string("quick_") + c.queue));
            Key(WXK_RETURN); // prints
            c.judge(c.listener->WaitForJob(), 3);
            stayedOpen = window.IsModal();
            PointAt(&window);
            Key(WXK_ESCAPE);
            closedByEscape = !window.IsModal();
        });
        PressCtrlP(doc);
        ASSERT_TRUE(dialog.Done()) << "Ctrl+P opens the quick-print dialog";
        EXPECT_TRUE(stayedOpen) << "the dialog stays for the next job";
        EXPECT_TRUE(closedByEscape);
        EXPECT_FALSE(c.listener->WaitForJob(500ms)) << "one Return in the copies, one job";
    }
}

TEST_P(PrintPathsWindowTest, PreviewShowsTheLabelAndItsPrintButtonPrints)
{
    CGMDoc* doc = OpenLabel("sheet", false);
    ASSERT_NE(doc, nullptr);
    Choose(doc, ID_FILE_PRINT_PREVIEW);
    wxPreviewFrame* frame = PreviewFrame();
    ASSERT_NE(frame, nullptr) << "File > Print Preview opens the preview";
    JudgePreview(frame, Name("preview_from_menu"));

    // The preview's Print runs the view's Print: the dialog, Return, the job.
    wxWindow* printButton = frame->FindWindow(wxID_PREVIEW_PRINT);
    ASSERT_NE(printButton, nullptr);
    wxWindow* closeButton = frame->FindWindow(wxID_PREVIEW_CLOSE);
    ASSERT_NE(closeButton, nullptr);
    EXPECT_TRUE(printButton->IsEnabled());
    EXPECT_TRUE(closeButton->IsEnabled());
    test::OnModal<CPrintDlgWnd> dialog([&](CPrintDlgWnd& window) {
        Shot(&window, Name("dialog_from_preview"));
        PointAt(&window);
        Key(WXK_RETURN);
    });
    test::Press(*printButton->GetParent(), wxID_PREVIEW_PRINT);
    test::WaitFor([&] { return dialog.Done(); });
    EXPECT_TRUE(dialog.Done());
    EXPECT_EQ(PreviewFrame(), nullptr) << "the preview closed before printing";
    JudgePdf(s_queues->sheet.WaitForJob(), 1);
}

TEST_P(PrintPathsWindowTest, PreviewButtonOfThePrintDialogOpensThePreview)
{
    CGMDoc* doc = OpenLabel("sheet", false);
    ASSERT_NE(doc, nullptr);
    test::OnModal<CPrintDlgWnd> dialog([&](CPrintDlgWnd& window) { test::Press(window, IDC_PRINT_PREVIEW); });
    PressCtrlP(doc);
    ASSERT_TRUE(dialog.Done());
    wxPreviewFrame* frame = PreviewFrame();
    ASSERT_NE(frame, nullptr) << "the Print dialog's Preview opens the preview";
    JudgePreview(frame, Name("preview_from_dialog"));
    EXPECT_FALSE(s_queues->sheet.WaitForJob(500ms)) << "a preview prints nothing";
    frame->Close(true);
    test::Settle();
}

// Escape pressed as soon as the preview is on the screen closes it: the preview takes
// the keyboard as it opens, from the label's view that had it.
TEST_P(PrintPathsWindowTest, EscapeRightAfterThePreviewOpensClosesIt)
{
    CGMDoc* doc = OpenLabel("sheet", false);
    ASSERT_NE(doc, nullptr);
    wxWindow* canvas = nullptr;
    for (wxWindow* child : ChildFrame(doc)->GetChildren())
        if (dynamic_cast<CViewCanvas*>(child))
            canvas = child;
    ASSERT_NE(canvas, nullptr);
    PointAt(canvas);
    canvas->SetFocus();
    test::Settle(3);
    Choose(doc, ID_FILE_PRINT_PREVIEW);
    wxPreviewFrame* frame = PreviewFrame();
    ASSERT_NE(frame, nullptr) << "File > Print Preview opens the preview";
    test::WaitUntilMapped(frame);
    Shot(frame, Name("preview_keys"));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(test::WaitFor([] { return PreviewFrame() == nullptr; })) << "Escape closed the preview";
    test::Settle(3);
    EXPECT_TRUE(ChildFrame(doc)->IsShown()) << "the label's window stays";
}

TEST_P(PrintPathsWindowTest, PrintSetupChoosesTheQueueAndItsPaper)
{
    CGMDoc* doc = OpenLabel("sheet", false);
    ASSERT_NE(doc, nullptr);
    const PRINTSETUP before = App().GetPrintSetup();
    // Esc leaves the choice as it was.
    test::OnModal<CPrintSetupWnd> cancelled([&](CPrintSetupWnd& window) {
        PointAt(&window);
        Key(WXK_ESCAPE);
    });
    Choose(doc, ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(cancelled.Done()) << "File > Print Setup opens the printer set-up";
    EXPECT_EQ(App().GetPrintSetup(), before);

    std::string paper;
    std::string target;
    test::OnModal<CPrintSetupWnd> chosen([&](CPrintSetupWnd& window) {
        PointAt(&window);
        auto* printer = static_cast<wxChoice*>(window.FindWindow(IDC_PRINTSETUP_PRINTER));
        auto* papers = static_cast<wxChoice*>(window.FindWindow(IDC_PRINTSETUP_PAPER));
        // The default queue until a choice was kept.
        const std::string current = before.printer.empty() ? "sheet" : before.printer;
        EXPECT_EQ(printer->GetStringSelection().utf8_string(), current);
        target = current == "zpl" ? "sheet" : "zpl";
        const int index = printer->FindString(target);
        ASSERT_NE(index, wxNOT_FOUND);
        Pick(printer, index);
        ASSERT_GT(papers->GetCount(), 0u) << "the queue's papers are listed";
        Pick(papers, static_cast<int>(papers->GetCount()) - 1);
        paper = papers->GetStringSelection().utf8_string();
        EXPECT_GE(papers->GetSize().y, papers->GetBestSize().y) << "the paper list is not squashed";
        Shot(&window, Name("print_setup"));
        test::Press(window, wxID_OK);
    });
    Choose(doc, ID_FILE_PRINT_SETUP);
    ASSERT_TRUE(chosen.Done());
    EXPECT_EQ(App().GetPrintSetup(), (PRINTSETUP{target, paper}));

    // It opens on the kept choice.
    test::OnModal<CPrintSetupWnd> again([&](CPrintSetupWnd& window) {
        EXPECT_EQ(static_cast<wxChoice*>(window.FindWindow(IDC_PRINTSETUP_PRINTER))->GetStringSelection().utf8_string(), target);
        EXPECT_EQ(static_cast<wxChoice*>(window.FindWindow(IDC_PRINTSETUP_PAPER))->GetStringSelection().utf8_string(),
                  paper);
    });
    Choose(doc, ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(again.Done());
}

TEST_P(PrintPathsWindowTest, AQueueThatRefusesTheJobIsToldInAMessage)
{
    for (const bool zpl : {false, true}) {
        SCOPED_TRACE(zpl ? "ZPL" : "PDF");
        CGMDoc* doc = OpenLabel("closed", zpl);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(PrintAtReturn(doc), std::vector<int>{MSG_PRINTER_FAILED});
        EXPECT_EQ(doc->GetLabelFormat().GetProperty(LFPROP_PRINTTOTAL), "") << "nothing printed, nothing counted";
    }
}

// A 60 x 40 mm label on the driverless queue, whose printer has no such roll and
// takes the size as it is: Ctrl+P and Return end in the message that no roll holds
// it, and nothing reaches the scheduler or the printer.
TEST_P(PrintPathsWindowTest, ASizeNoRollOfADriverlessQueueHoldsIsToldAndNotSent)
{
    CGMDoc* doc = OpenLabel("rolls", false);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(PrintAtReturn(doc), std::vector<int>{MSG_NO_PAPER_HOLDS_PAGE});
    EXPECT_EQ(doc->GetLabelFormat().GetProperty(LFPROP_PRINTTOTAL), "") << "nothing printed, nothing counted";
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "rolls", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(count, 0) << "the scheduler got no job";
    EXPECT_TRUE(s_queues->rolls.Documents().empty()) << "the printer got nothing";
}

// A received label for the picture printer names the user's photo folder and a
// photo's name: Ctrl+P and Return end in the message box that names the photo and
// says why it stays, with the status bar telling that no picture was written there;
// the photo stays byte for byte. Printed to a folder of its own, the status bar says
// where the pictures went and how many.
TEST_P(PrintPathsWindowTest, APictureJobNeverReplacesAPhotoAndTellsWhereItsPicturesWent)
{
    const auto [photos, labels, photo] = test::MakePhotoFolders(s_folder, GetParam().name);
    ASSERT_TRUE(test::TakePhoto(photo.string())) << "GraphicsMagick's gm takes the user's photo";
    const std::string taken = test::FileBytes(photo.string());
    const std::string path = (s_folder / ("received-" + std::string(GetParam().name) + ".gmd")).string();
    {
        CGMDoc doc;
        test::SetPicturePrinterToPhotoNames(doc.GetLabelFormat(), photos.string(), 1);
        auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(400, 300, 5600, 1200))));
        text->m_strFaceName = "Arial";
        text->m_nFontSize = 1400;
        text->AddVariable(doc.AddVariable(std::make_unique<CVariable>(std::string_view(kText))));
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    CGMDoc* doc = OpenSaved(path);
    ASSERT_NE(doc, nullptr);
    const auto statusText = [] {
        return Frame().GetStatusBar()->GetStatusText(Frame().GetStatusBarPane()).utf8_string();
    };

    test::MessageBoxAnswer box;
    box.shot = Name("picture_refused");
    test::OnModal<CPrintDlgWnd> dialog([&](CPrintDlgWnd& window) {
        PointAt(&window);
        Key(WXK_RETURN);
    });
    PressCtrlP(doc);
    EXPECT_TRUE(dialog.Done()) << "Ctrl+P opens the Print dialog";
    ASSERT_TRUE(test::WaitFor([&] { return box.answered; })) << "a message box tells the refusal";
    EXPECT_NE(box.text.find(LoadMessageText(
                  IDS_OUTPUT_FILE_FAILED, {photo.string(), LoadMessageText(IDS_PICTURE_NOT_REPLACED, {})})),
              std::string::npos)
        << box.text;
    EXPECT_EQ(statusText(), LoadMessageText(IDS_PICTURES_WRITTEN, {0, photos.string() + "/"}));
    EXPECT_EQ(test::FileBytes(photo.string()), taken) << "the photo stays as it was";
    EXPECT_EQ(test::FolderNames(photos.string()), std::vector<std::string>{"IMG_1234.jpg"});

    // The same label to a folder of its own, from the Print dialog again.
    doc->GetLabelFormat().SetProperty(LFPROP_PICTURESETTINGS, labels.string() + "/\tIMG_1234\t3\t0");
    test::OnModal<CPrintDlgWnd> again([&](CPrintDlgWnd& window) {
        PointAt(&window);
        Key(WXK_RETURN);
    });
    PressCtrlP(doc);
    EXPECT_TRUE(again.Done());
    EXPECT_TRUE(test::WaitFor([&] { return statusText() != LoadMessageText(IDS_PICTURES_WRITTEN, {0, photos.string() + "/"}); }));
    EXPECT_EQ(statusText(), LoadMessageText(IDS_PICTURES_WRITTEN, {1, labels.string() + "/"}));
    EXPECT_EQ(test::FolderNames(labels.string()), std::vector<std::string>{"IMG_1234.jpg"});
    Shot(&Frame(), Name("picture_written"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintPathsWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "zh"},
                                           LanguageCase{LANGUAGE_ENGLISH, "en"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
