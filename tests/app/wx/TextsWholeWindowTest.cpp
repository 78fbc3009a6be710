// Texts shown whole and in the language in use, in Chinese and in English: the
// picture page's file chooser is titled as the other open choosers are; the status
// bar at the screen's width with an object selected keeps room for its message line
// and for a menu prompt; after a barcode is drawn the selection pane gives the
// barcode's own size; Label Setup's status line under the preview shows its text
// whole.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/PicturePage.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PageDialogs.h"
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

namespace fs = std::filesystem;
using test::App;
using test::Frame;

using test::LanguageCase;

constexpr int kMessagePane = 6;
constexpr int kSelectionPane = 5;

class TextsWholeWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-textswhole-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        Frame().SwitchUiLanguage(GetParam().row);
        test::RunningModals::Get();
        test::Settle();
    }
    void TearDown() override
    {
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        fs::remove_all(m_folder);
    }

    std::string Name(const std::string& step) const { return "texts_whole_" + step + "_" + GetParam().name; }

    // The label saved and opened in a window, its first object selected.
    CGMDocument* Open(CGMDoc& label, const std::string& name)
    {
        const std::string path = (m_folder / (name + ".gmd")).string();
        EXPECT_TRUE(OnSaveDocument(label, path));
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        auto* doc = docs.empty() ? nullptr : dynamic_cast<CGMDocument*>(docs.back());
        if (doc != nullptr && !doc->Doc().GetObjectList().empty()) {
            test::ViewOf(doc).Select(doc->Doc().GetObjectList().front(), false, true);
            test::Settle(2);
        }
        return doc;
    }

    fs::path m_folder;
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
            test::RespondToChooser(files, -6);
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
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("status_bar"));
    // A sentence as long as a prompt, given as a highlighted menu item gives its prompt.
    const wxString prompt = wxString::FromUTF8(LoadResourceString(12003));
    Frame().DoGiveHelp(prompt, true);
    roomFor(prompt, "a menu prompt");
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("status_bar_prompt"));
    Frame().DoGiveHelp(wxString(), false);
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
