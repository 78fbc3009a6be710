// Texts shown whole and in the language in use, in Chinese and in English: the
// picture page's file chooser is titled as the other open choosers are; the status
// bar at the screen's width with an object selected keeps room for its message line
// and for a menu prompt, and at a laptop's 1280 px shows every pane's numbers and
// units whole, a name giving way first; after a barcode is drawn the selection pane
// gives the barcode's own size; Label Setup's status line under the preview shows
// its text whole.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/PicturePage.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/DocumentFile.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewInput.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace glyph {
namespace {

using test::App;
using test::Frame;

using test::LanguageCase;

constexpr int kMessagePane = 6;
constexpr int kSelectionPane = 5;
// The tools whose prompts are the longest of the commands: the data tool's in
// English, the zoom tool's in Chinese.
constexpr int kDataTool = 32806;
constexpr int kZoomTool = 32810;
constexpr int kRectangleTool = 32804;

class TextsWholeWindowTest : public test::LanguageWindowTest {
protected:
    TextsWholeWindowTest() : LanguageWindowTest("textswhole", "texts_whole") {}
    void TearDown() override
    {
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        LanguageWindowTest::TearDown();
    }

    // Each view pane of the status bar shows its text whole: the text, drawn after the
    // icon and one average character, ends inside the pane, and no stroke of it
    // touches the pane's right edge on the screen. The data, pointer and selection
    // panes show their texts as they are; the printer's and label's panes may show
    // their name shortened with an ellipsis, never their numbers and units. With
    // `messageWhole`, the toolkit drew the message line without shortening it.
    void ExpectPanesWhole(const std::string& what, bool messageWhole = true)
    {
        SCOPED_TRACE(what);
        test::Settle(5);
        wxStatusBar* bar = Frame().GetStatusBar();
        const wxImage shot = test::Grab(bar);
        ASSERT_TRUE(shot.IsOk());
        const CStatusBarLogic& logic = Frame().StatusLogic();
        for (int pane = 1; pane <= kStatusViewPanes; ++pane) {
            const std::string shown = bar->GetStatusText(pane).utf8_string();
            const CStatusBarLogic::Pane& full = logic.GetPane(pane);
            if (full.name.empty()) {
                EXPECT_EQ(shown, full.text) << "pane " << pane;
            } else if (shown != full.text) {
                const std::string after = full.text.substr(full.text.find(full.name) + full.name.size());
                EXPECT_NE(shown.find(kEllipsis), std::string::npos) << "pane " << pane << ": " << shown;
                EXPECT_TRUE(shown.ends_with(after)) << "pane " << pane << ": " << shown << " lost of " << after;
            }
            if (shown.empty())
                continue;
            wxRect rect;
            ASSERT_TRUE(bar->GetFieldRect(pane, rect));
            const int textEnd = rect.x + 18 + bar->GetCharWidth() + bar->GetTextExtent(wxString::FromUTF8(shown)).x;
            EXPECT_LE(textEnd, rect.GetRight() + 1) << "pane " << pane << ": " << shown << " in " << rect.width << " px";
            int strokes = 0;
            for (int x = std::max(0, rect.GetRight() - 1); x <= rect.GetRight() && x < shot.GetWidth(); ++x)
                for (int y = rect.y + 2; y < rect.GetBottom() - 1 && y < shot.GetHeight(); ++y)
                    strokes += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 110;
            EXPECT_EQ(strokes, 0) << "pane " << pane << ": " << shown << " is cut at the pane's edge";
        }
        if (messageWhole) {
            EXPECT_FALSE(bar->GetField(kMessagePane).IsEllipsized())
                << "the message line: " << bar->GetStatusText(kMessagePane).utf8_string();
        }
    }
};

TEST_P(TextsWholeWindowTest, PicturePagesChooserIsTitledInTheLanguageInUse)
{
    CGMDoc label;
    label.AddObject(std::make_unique<CDrawPicture>(CRect(500, 500, 3000, 2500)));
    CGMDocument* doc = Open(label, "picture");
    ASSERT_NE(doc, nullptr);
    std::string title;
    test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
        test::WaitUntilMapped(&window);
        window.GetBookCtrl()->SetSelection(static_cast<std::size_t>(window.Sheet().IndexOf(window.Sheet().PicturePage())));
        test::Settle(5);
        test::OnModal<wxFileDialog> chooser([&](wxFileDialog& files) {
            test::WaitUntilMapped(&files);
            title = test::WindowTitle(files);
            test::RespondToChooser(files, GTK_RESPONSE_CANCEL);
        });
        wxWindow* browse = window.FindWindow(IDC_PIC_BROWSE);
        ASSERT_NE(browse, nullptr);
        test::Press(*browse->GetParent(), IDC_PIC_BROWSE);
        test::WaitFor([&] { return chooser.Done(); });
        window.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    test::WaitFor([&] { return sheet.Done(); });
    ASSERT_TRUE(sheet.Done());
    EXPECT_EQ(title, LoadResourceString(61440)) << "as File > Open's chooser";
    EXPECT_EQ(title, GetParam().row == LANGUAGE_ENGLISH ? "Open" : "打开");
}

TEST_P(TextsWholeWindowTest, StatusBarKeepsRoomForItsMessageWithAnObjectSelected)
{
    CGMDoc label;
    label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2500)));
    CGMDocument* doc = Open(label, "status");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Frame().IsMaximized());
    // The pointer over the label fills the pointer pane as a person's pointer does.
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(200, 200));
    test::Settle(10);
    wxStatusBar* bar = Frame().GetStatusBar();
    ASSERT_FALSE(bar->GetStatusText(kSelectionPane).empty()) << "the selection pane shows the box";
    const auto roomFor = [&](const wxString& text, const std::string& what) {
        test::Settle(5);
        wxRect pane;
        ASSERT_TRUE(bar->GetFieldRect(kMessagePane, pane));
        EXPECT_GE(pane.width, bar->GetTextExtent(text).x + 8) << what << ": \"" << text.utf8_string() << "\"";
    };
    roomFor(bar->GetStatusText(kMessagePane), "the idle text");
    ExpectPanesWhole("with the idle text");
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("status_bar"));
    // The longest prompts of the commands, as a highlighted menu item gives its prompt.
    for (const int command : {kDataTool, kZoomTool}) {
        const std::string texts = LoadResourceString(command);
        const wxString prompt = wxString::FromUTF8(texts.substr(0, texts.find('\n')));
        Frame().DoGiveHelp(prompt, true);
        roomFor(prompt, "a menu prompt");
        ExpectPanesWhole("with a menu prompt");
    }
    // A sentence longer than any prompt: the names give it their room, the numbers
    // do not, and the line shows what it can.
    Frame().DoGiveHelp(wxString::FromUTF8(LoadResourceString(12003)), true);
    ExpectPanesWhole("with a sentence longer than the line", false);
    EXPECT_NE(bar->GetStatusText(1).Find(wxString::FromUTF8(std::string(kEllipsis))), wxNOT_FOUND)
        << "the printer's name gave way first";
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("status_bar_prompt"));
    Frame().DoGiveHelp(wxString(), false);
}

// A laptop's screen with the built-in picture printer, as every user without a print
// system has it: a new label from File > New on the stock its chooser proposes, a
// box drawn on it with the rectangle tool and left selected, the pointer over the
// label; every pane's text whole.
TEST_P(TextsWholeWindowTest, StatusBarShowsEveryPaneWholeAt1280x720)
{
    ASSERT_EQ(wxGetDisplaySize(), wxSize(1280, 720));
    GetShellHooks().chooseLabelStock = [](wxWindow* parent, CGMDoc&, CLabelFormat& stock) {
        return ChooseNewLabelStock(parent, stock);
    };
    test::OnModal<CPageDialogWnd> chooser([](CPageDialogWnd& dialog) { dialog.EndModal(wxID_OK); });
    wxCommandEvent fileNew(wxEVT_MENU, WxCommandId(ID_FILE_NEW));
    Frame().GetEventHandler()->ProcessEvent(fileNew);
    test::WaitFor([&] { return chooser.Done(); });
    GetShellHooks().chooseLabelStock = nullptr;
    ASSERT_TRUE(chooser.Done()) << "File > New offered the label stocks";
    test::Settle();
    const auto docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = dynamic_cast<CGMDocument*>(docs.front());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Frame().IsMaximized());
    CGMView& view = test::ViewOf(doc);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    test::RunCommand(doc, kRectangleTool);
    const CRect box = view.Geometry().DocToClientRect(CRect(500, 500, 4539, 1910));
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(box.left, box.top)));
    test::Settle(2);
    mouse.MouseDown();
    test::Settle(2);
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(box.right, box.bottom)));
    test::Settle(2);
    mouse.MouseUp();
    test::Settle(2);
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(box.right + 40, box.bottom + 30)));
    test::Settle(10);
    ASSERT_EQ(view.GetSelection().size(), 1u) << "the drawn box is selected";
    const CStatusBarLogic& logic = Frame().StatusLogic();
    EXPECT_EQ(logic.GetPane(1).name, doc->Doc().GetLabelFormat().m_strPrinterName);
    EXPECT_NE(logic.GetPane(1).text.find("Picture Printer"), std::string::npos) << logic.GetPane(1).text;
    for (const int pane : {4, kSelectionPane})
        ASSERT_FALSE(logic.GetPane(pane).text.empty()) << "pane " << pane;
    ExpectPanesWhole("at 1280 px");
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("status_bar_1280"));
    // A narrower window, with its size grip: the printer's name gives way.
    Frame().Maximize(false);
    test::Settle(5);
    Frame().SetSize(wxRect(40, 20, 1000, 640));
    test::WaitFor([] { return !Frame().IsMaximized() && Frame().GetSize().x == 1000; });
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(box.right + 40, box.bottom + 30)));
    test::Settle(10);
    ExpectPanesWhole("at 1000 px");
    EXPECT_NE(Frame().GetStatusBar()->GetStatusText(1).Find(wxString::FromUTF8(std::string(kEllipsis))), wxNOT_FOUND)
        << "the printer's name gave way";
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("status_bar_1000"));
    Frame().Maximize(true);
    test::Settle(5);
}

TEST_P(TextsWholeWindowTest, SelectionPaneGivesADrawnBarcodesOwnSize)
{
    CGMDoc label;
    CGMDocument* doc = Open(label, "drawn");
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    CDrawTool::SetCurrentShape(SHAPE_BARCODE);
    // A small drag: the barcode takes the width its symbol needs.
    const CRect dragged = view.Geometry().DocToClientRect(CRect(1000, 1000, 2000, 1500));
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(dragged.left, dragged.top)));
    test::Settle(2);
    mouse.MouseDown();
    test::Settle(2);
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(dragged.right, dragged.bottom)));
    test::Settle(2);
    mouse.MouseUp();
    test::WaitFor([&] { return view.GetSelection().size() == 1; });
    test::Settle(10);
    ASSERT_EQ(view.GetSelection().size(), 1u) << "the drawn barcode is selected";
    const CRect drawn = view.GetSelection().front()->GetRect().Normalized();
    EXPECT_GT(drawn.Width(), 2000) << "the barcode is wider than the drag";
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(kSelectionPane).utf8_string(),
              SelectionPaneText(view.GetSelection(), AppOptions().m_nUnit));
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("drawn_barcode"));
}

TEST_P(TextsWholeWindowTest, LabelSetupsStatusLineShowsItsTextWhole)
{
    // A stock named as the roll presets are, on the picture printer: the summary is
    // longer than 60 bytes in English.
    CGMDoc label;
    label.GetLabelFormat().m_strName = "80X50 single row";
    CGMDocument* doc = Open(label, "setup");
    ASSERT_NE(doc, nullptr);
    test::OnModal<CPageSheetWnd> setup([&](CPageSheetWnd& sheet) {
        test::WaitUntilMapped(&sheet);
        test::Settle(5);
        wxWindow* status = sheet.FindWindow(1051);
        ASSERT_NE(status, nullptr);
        test::SaveArtefact(test::GrabWhole(&sheet), Name("label_setup"));
        const wxString text = status->GetLabel();
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.Find("80X50 single row"), wxNOT_FOUND) << text.utf8_string();
        EXPECT_GE(status->GetClientSize().x, status->GetTextExtent(text).x) << text.utf8_string();
        sheet.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_LABEL_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    EXPECT_TRUE(setup.Done());
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsWholeWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
