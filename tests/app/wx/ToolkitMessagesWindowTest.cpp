// A person works through the windows, started from a terminal: nothing meant for the
// toolkits' developers reaches the terminal. Every document window opened after the
// start (File > New with the label-stock chooser, File > Open, the template chooser,
// a request on the socket), every object kind drawn and selected, the main window
// un-maximised and resized, the Print dialog after a language switch. Each step's
// standard error is judged by itself, so a failure names the step; the test main's
// listener judges whatever the rest of the test wrote.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "support/CupsFixture.h"

#include "app/StartupServices.h"
#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/OptionsWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/DrawTool.h"
#include "editor/MenuData.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "platform/Paths.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::App;
using test::Frame;
using test::RunAndWait;

// What the toolkits wrote on standard error since the last look, one entry a line.
std::string ToolkitLinesSinceLastLook()
{
    std::string shown;
    for (const std::string& line : test::ToolkitLines(test::StderrWatch::Get().Take()))
        shown += "\n  " + line;
    return shown;
}

// A step's standard error holds no toolkit line.
#define EXPECT_NO_TOOLKIT_LINES(step) EXPECT_EQ(ToolkitLinesSinceLastLook(), "") << (step)

// The standard bar's command of each drawing tool.
const std::map<int, int> kToolCommands{{SHAPE_SELECT, 32800},  {SHAPE_BARCODE, 32801}, {SHAPE_LINE, 32803},
                                       {SHAPE_RECT, 32804},    {SHAPE_PICTURE, 32805}, {SHAPE_SLANTED_LINE, 32807}};

class ToolkitMessagesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-toolkit-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        test::Settle();
        (void)ToolkitLinesSinceLastLook(); // the set-up's own are the listener's
    }
    void TearDown() override
    {
        GetShellHooks().chooseLabelStock = nullptr;
        AppOptions().m_bShowTemplateOnNew = false;
        test::CloseEveryDocument();
        if (AppOptions().m_nLanguage != LANGUAGE_CHINESE_SIMPLIFIED)
            Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        if (!Frame().IsMaximized())
            Frame().Maximize(true);
        test::Settle(3);
        fs::remove_all(m_folder);
    }

    std::string SavedLabel(const std::string& name)
    {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {6000, 4000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
        const std::string path = (m_folder / name).string();
        EXPECT_TRUE(OnSaveDocument(doc, path));
        return path;
    }
    static std::size_t Documents() { return App().GetDocManager()->GetDocumentsVector().size(); }
    static void Choose(int command)
    {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
        Frame().GetEventHandler()->ProcessEvent(event);
        test::Settle(5);
    }

    fs::path m_folder;
};

// Each way a document window opens after the start, with the windows of the program
// already on the screen: the new window's view lays out its scroll bars at its own
// size, and the documents' tabs are drawn after GTK has sized them.
TEST_F(ToolkitMessagesWindowTest, EveryWayADocumentWindowOpensAfterTheStart)
{
    // File > New, the label-stock chooser closed by OK: the first window, while the
    // documents' place was hidden.
    GetShellHooks().chooseLabelStock = [](wxWindow* parent, CGMDoc&, CLabelFormat& stock) {
        return ChooseNewLabelStock(parent, stock);
    };
    {
        test::OnModal<CPageDialogWnd> chooser([](CPageDialogWnd& dialog) { dialog.EndModal(wxID_OK); });
        Choose(ID_FILE_NEW);
        test::Settle();
        EXPECT_TRUE(chooser.Done()) << "File > New showed the label-stock chooser";
    }
    EXPECT_EQ(Documents(), 1u);
    EXPECT_NO_TOOLKIT_LINES("File > New with the label-stock chooser");

    // A second one beside it: a tab is added to a notebook on the screen.
    {
        test::OnModal<CPageDialogWnd> chooser([](CPageDialogWnd& dialog) { dialog.EndModal(wxID_OK); });
        Choose(ID_FILE_NEW);
        test::Settle();
    }
    EXPECT_EQ(Documents(), 2u);
    EXPECT_NO_TOOLKIT_LINES("a second File > New");
    GetShellHooks().chooseLabelStock = nullptr;

    // File > Open's chooser hands its file to the program's open.
    ASSERT_TRUE(App().OpenDocumentFile(SavedLabel("opened.gmd")));
    test::Settle();
    EXPECT_EQ(Documents(), 3u);
    EXPECT_NO_TOOLKIT_LINES("File > Open");

    // A label opened through the socket, as the desktop's open verb sends it.
    EXPECT_EQ(RunAndWait({GLYPH_DDE_SEND, App().GetDdeSocketPath(), "[open(\"" + SavedLabel("sent.gmd") + "\")]"}),
              0);
    test::WaitFor([] { return Documents() == 4u; });
    test::Settle();
    EXPECT_EQ(Documents(), 4u);
    EXPECT_NO_TOOLKIT_LINES("a label opened through the socket");

    // The template chooser of File > New, after every window was closed.
    test::CloseEveryDocument();
    (void)ToolkitLinesSinceLastLook();
    const std::string templates = GetUserTemplateFolder();
    fs::create_directories(templates);
    fs::copy_file(SavedLabel("shelf.gmd"), templates + "/shelf.ldt", fs::copy_options::overwrite_existing);
    AppOptions().m_bShowTemplateOnNew = true;
    {
        test::OnModal<CSelTemplateDlg> choose([](CSelTemplateDlg& dialog) {
            wxListCtrl& list = dialog.List();
            const long shelf = list.FindItem(-1, "shelf");
            ASSERT_GE(shelf, 0);
            list.SetItemState(shelf, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            test::Settle(3);
            test::Press(dialog, wxID_OK);
        });
        Choose(ID_FILE_NEW);
        test::Settle();
        EXPECT_TRUE(choose.Done()) << "File > New offered the templates";
    }
    EXPECT_EQ(Documents(), 1u);
    EXPECT_NO_TOOLKIT_LINES("a label made from the template chooser");
    fs::remove(templates + "/shelf.ldt");
}

// Each object kind drawn with its tool and selected with a click, the selection's
// panes of the status bar following; then the main window un-maximised and resized,
// which squeezes the status bar's panes to nothing.
TEST_F(ToolkitMessagesWindowTest, EachObjectKindDrawnAndSelectedThenTheWindowResized)
{
    wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    ASSERT_NE(doc, nullptr);
    test::Settle();
    (void)ToolkitLinesSinceLastLook();
    CGMView& view = test::ViewOf(doc);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    const auto onLabel = [&](double fx, double fy) {
        const CSize size = view.GetDocument()->GetLabelFormat().m_sizeLabel;
        const CRect label = view.Geometry().DocToClientRect(CRect(0, 0, size.cx, size.cy));
        return canvas->ClientToScreen(wxPoint(label.left + static_cast<int>(fx * label.Width()),
                                              label.top + static_cast<int>(fy * label.Height())));
    };
    const auto drag = [](wxPoint from, wxPoint to) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(from);
        test::Settle(2);
        mouse.MouseDown();
        test::Settle(2);
        if (to != from) {
            mouse.MouseMove((from + to) / 2);
            test::Settle(2);
            mouse.MouseMove(to);
            test::Settle(2);
        }
        mouse.MouseUp();
        test::Settle(5);
    };
    struct Drawing {
        const char* kind;
        int shape;
        double fromX, fromY, toX, toY;
    };
    const Drawing drawings[] = {
        {"barcode", SHAPE_BARCODE, 0.55, 0.10, 0.55, 0.10},      {"line", SHAPE_LINE, 0.10, 0.45, 0.10, 0.45},
        {"box", SHAPE_RECT, 0.55, 0.45, 0.85, 0.65},             {"picture", SHAPE_PICTURE, 0.10, 0.70, 0.30, 0.90},
        {"slanted line", SHAPE_SLANTED_LINE, 0.55, 0.75, 0.85, 0.92},
    };
    // A tool is chosen with its button on the standard bar: the pointer over it puts
    // its prompt on the message line, for which the selection's panes give up room.
    const auto chooseTool = [](int shape) {
        wxAuiToolBar* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_STANDARD_BAR)));
        ASSERT_NE(bar, nullptr);
        const wxRect rect = bar->GetToolRect(WxCommandId(kToolCommands.at(shape)));
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        test::Settle(3);
        mouse.MouseClick();
        test::WaitFor([&] { return CDrawTool::GetCurrentShape() == shape; });
        test::Settle(3);
    };
    std::vector<CDrawObj*> drawn;
    for (const Drawing& drawing : drawings) {
        const std::size_t before = view.GetDocument()->GetObjectList().size();
        chooseTool(drawing.shape);
        ASSERT_EQ(CDrawTool::GetCurrentShape(), drawing.shape) << drawing.kind;
        drag(onLabel(drawing.fromX, drawing.fromY), onLabel(drawing.toX, drawing.toY));
        test::WaitFor([&] { return view.GetDocument()->GetObjectList().size() > before; });
        ASSERT_EQ(view.GetDocument()->GetObjectList().size(), before + 1) << drawing.kind << " drawn";
        drawn.push_back(view.GetDocument()->GetObjectList().back());
        EXPECT_NO_TOOLKIT_LINES(std::string("a ") + drawing.kind + " drawn");
    }
    // A click on each selects it alone.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        chooseTool(SHAPE_SELECT);
        view.Select(nullptr);
        test::Settle(2);
        // A box is picked on its edge, the others anywhere on them.
        const CRect r = view.Geometry().DocToClientRect(drawn[i]->GetRect());
        const int x = drawings[i].shape == SHAPE_RECT ? r.left + 1 : (r.left + r.right) / 2;
        const wxPoint at = canvas->ClientToScreen(wxPoint(x, (r.top + r.bottom) / 2));
        drag(at, at);
        test::WaitFor([&] { return view.IsSelected(drawn[i]); });
        EXPECT_TRUE(view.IsSelected(drawn[i])) << drawings[i].kind;
        EXPECT_NO_TOOLKIT_LINES(std::string("a ") + drawings[i].kind + " selected");
    }
    // Un-maximised, then ever smaller, then maximised again.
    Frame().Maximize(false);
    test::WaitFor([] { return !Frame().IsMaximized(); });
    test::Settle(5);
    EXPECT_NO_TOOLKIT_LINES("the main window un-maximised");
    for (const wxSize size : {wxSize(900, 700), wxSize(640, 480), wxSize(400, 300)}) {
        Frame().SetSize(size);
        test::Settle(5);
        EXPECT_NO_TOOLKIT_LINES("the main window resized to " + std::to_string(size.x) + " x " +
                                std::to_string(size.y));
    }
    Frame().Maximize(true);
    test::WaitFor([] { return Frame().IsMaximized(); });
    test::Settle(5);
    EXPECT_NO_TOOLKIT_LINES("the main window maximised again");
}

// The Print dialog, cancelled, then again after the interface's language changed.
TEST_F(ToolkitMessagesWindowTest, ThePrintDialogAfterACancelledOneAndALanguageSwitch)
{
    std::signal(SIGPIPE, SIG_IGN);
    test::CupsScheduler cups;
    test::RawJobListener listener;
    cups.AddQueue(test::SocketQueue("zpl", listener, "Zebra ZM400 (203 dpi)"));
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    if (CPrinterEnum* printers = ApplicationPrinters()) {
        *printers = CPrinterEnum();
        CheckPrintersInstalled(*printers);
    }
    CGMDoc label;
    CLabelFormat& f = label.GetLabelFormat();
    f.m_strPrinterName = "zpl";
    f.m_nPrinterLanguage = PL_ZPL;
    f.m_nDpiX = f.m_nDpiY = 203;
    f.m_sizePage = f.m_sizeLabel = {6000, 4000};
    f.m_nRows = f.m_nColumns = 1;
    f.m_nQuantity = 1;
    label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
    const std::string path = (m_folder / "printed.gmd").string();
    ASSERT_TRUE(OnSaveDocument(label, path));
    ASSERT_TRUE(App().OpenDocumentFile(path));
    test::Settle();
    wxDocument* doc = App().GetDocManager()->GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    (void)ToolkitLinesSinceLastLook();

    const auto printCancelled = [&] {
        test::OnModal<CPrintDlgWnd> dialog([](CPrintDlgWnd& window) { test::Press(window, IDC_PRINT_CANCEL); });
        test::RunCommand(doc, ID_FILE_PRINT);
        EXPECT_TRUE(dialog.Done()) << "File > Print showed the Print dialog";
        test::Settle(5);
    };
    printCancelled();
    EXPECT_NO_TOOLKIT_LINES("the Print dialog, cancelled");
    const int other = AppOptions().m_nLanguage == LANGUAGE_ENGLISH ? LANGUAGE_CHINESE_SIMPLIFIED : LANGUAGE_ENGLISH;
    ASSERT_TRUE(Frame().SwitchUiLanguage(other));
    test::Settle(5);
    EXPECT_NO_TOOLKIT_LINES("the language switch");
    printCancelled();
    EXPECT_NO_TOOLKIT_LINES("the Print dialog after the language switch");
}

} // namespace
} // namespace glyph
