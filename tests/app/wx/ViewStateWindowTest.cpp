// The view and the bars follow every command in the program's own windows: the view
// keeps painting after the label-stock chooser closed (in the Chinese locale, whose
// input method used to cut the view off the screen), the label chosen or set up is
// shown whole at its fit, undo updates the status bar, Save As renames the
// document's tab. Screenshots go to the build's test-artefacts folder.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMView.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/LabelSetupSheet.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "editor/DrawTool.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/docmdi.h>
#include <wx/filedlg.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <clocale>
#include <filesystem>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;

using test::App;
using test::Frame;
using test::ViewOf;
using test::CanvasOf;

using test::RunCommand;

class ViewStateWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        GetShellHooks().chooseLabelStock = nullptr;
        test::CloseEveryDocument();
    }
    // New, with the real label-stock chooser closed by OK on its first stock.
    wxDocument* NewDocumentThroughTheChooser()
    {
        GetShellHooks().chooseLabelStock = [](wxWindow* parent, CGMDoc&, CLabelFormat& stock) {
            return ChooseNewLabelStock(parent, stock);
        };
        test::OnModal<CPageDialogWnd> chooser([](CPageDialogWnd& dialog) {
            test::SaveArtefact(test::GrabWhole(&dialog), "view_state_stock_chooser");
            dialog.EndModal(wxID_OK);
        });
        wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
        test::Settle();
        EXPECT_TRUE(chooser.Done());
        return doc;
    }
    // The view as it stands on the screen, and the frame around it, as artefacts.
    wxImage ShotOfView(wxDocument* doc, const std::string& name)
    {
        test::Settle(5);
        const wxImage image = test::Grab(CanvasOf(doc));
        test::SaveArtefact(image, name);
        test::SaveArtefact(test::GrabWhole(&Frame()), name + "_frame");
        return image;
    }
    // What is on the screen is what the view paints now: a full repaint changes
    // nothing, and the zoom is the fit of the document's label.
    void ExpectCurrentPicture(wxDocument* doc, const std::string& name)
    {
        const wxImage shown = ShotOfView(doc, name);
        const int zoom = ViewOf(doc).GetZoom();
        ViewOf(doc).ZoomTo(ZOOM_FIT);
        CanvasOf(doc)->Refresh(false);
        const wxImage repainted = ShotOfView(doc, name + "_repainted");
        EXPECT_EQ(zoom, ViewOf(doc).GetZoom()) << name << ": the view fits the label it shows";
        EXPECT_EQ(test::DifferentPixels(shown, repainted), 0) << name << ": pieces of an old picture on the screen";
    }
    // The status bar's label pane after the idle refresh.
    static std::string LabelPane()
    {
        test::Settle(3);
        return Frame().GetStatusBar()->GetStatusText(2).utf8_string();
    }
};

// GTK serves the view's input-method context through XIM in a Chinese locale; XIM
// gave the view an X window of its own at its first focus, which GTK 3 never
// painted again. The text drawn then, undo and zoom showed nothing.
TEST_F(ViewStateWindowTest, AfterTheStockChooserTheViewShowsTheNewLabelAndWhatIsDrawn)
{
    ASSERT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)).rfind("zh_CN", 0), 0u)
        << "the Chinese pass runs in zh_CN.UTF-8 (scripts/install-deps.sh makes the locale)";
    wxDocument* doc = NewDocumentThroughTheChooser();
    ASSERT_NE(doc, nullptr);
    CViewCanvas* canvas = CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    ExpectCurrentPicture(doc, "view_state_after_chooser");
    const wxImage before = ShotOfView(doc, "view_state_before_text");

    // The text tool, a click on the label: the click gives the view the focus.
    CDrawTool::SetCurrentShape(SHAPE_TEXT);
    const wxSize size = canvas->GetClientSize();
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(size.x / 3, size.y / 3)));
    test::Settle(2);
    mouse.MouseClick();
    test::WaitFor([&] { return ViewOf(doc).GetDocument()->GetObjectList().size() == 1; });
    test::Settle(5);
    ASSERT_EQ(ViewOf(doc).GetDocument()->GetObjectList().size(), 1u);
    const wxImage drawn = ShotOfView(doc, "view_state_text_drawn");
    EXPECT_GT(test::DifferentPixels(before, drawn), 200) << "the text shows on the screen";

    RunCommand(doc, ID_EDIT_UNDO);
    EXPECT_TRUE(ViewOf(doc).GetDocument()->GetObjectList().empty());
    EXPECT_GT(test::DifferentPixels(drawn, ShotOfView(doc, "view_state_text_undone")), 200) << "undo shows";
    const int zoom = ViewOf(doc).GetZoom();
    ViewOf(doc).ZoomTo(ZOOM_IN);
    EXPECT_NE(ViewOf(doc).GetZoom(), zoom);
    EXPECT_GT(test::DifferentPixels(drawn, ShotOfView(doc, "view_state_zoomed_in")), 1000) << "zoom shows";
}

TEST_F(ViewStateWindowTest, LabelSetupShowsTheNewLabelWholeAndUndoUpdatesTheStatusBar)
{
    wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    test::Settle();
    ASSERT_NE(doc, nullptr);
    CLabelFormat& format = ViewOf(doc).GetDocument()->GetLabelFormat();
    const CSize old = format.m_sizeLabel;
    const std::string oldPane = LabelPane();
    ShotOfView(doc, "view_state_before_setup");

    test::OnModal<wxPropertySheetDialog> setup([](wxPropertySheetDialog& sheet) {
        sheet.GetBookCtrl()->SetSelection(2); // the label page
        test::Settle(10);
        for (const auto& [id, text] : {std::pair{IDC_LABEL_WIDTH, "60"}, std::pair{IDC_LABEL_HEIGHT, "40"}}) {
            auto* edit = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(id));
            ASSERT_NE(edit, nullptr) << id;
            edit->SetFocus();
            edit->SetValue(text);
            test::Settle(3);
        }
        test::Press(sheet, wxID_OK);
    });
    RunCommand(doc, ID_LABEL_SETUP);
    ASSERT_TRUE(setup.Done());
    EXPECT_EQ(format.m_sizeLabel, (CSize{6000, 4000}));
    ExpectCurrentPicture(doc, "view_state_after_setup");
    const std::string setupPane = LabelPane();
    EXPECT_NE(setupPane.find("60.00 * 40.00"), std::string::npos) << setupPane;

    RunCommand(doc, ID_EDIT_UNDO);
    EXPECT_EQ(format.m_sizeLabel, old);
    EXPECT_EQ(LabelPane(), oldPane) << "undo puts the old size back in the status bar";
    ExpectCurrentPicture(doc, "view_state_setup_undone");
}

TEST_F(ViewStateWindowTest, SaveAsRenamesTheDocumentsTab)
{
    wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    test::Settle();
    ASSERT_NE(doc, nullptr);
    auto* child = dynamic_cast<wxMDIChildFrame*>(ViewOf(doc).GetFrame());
    ASSERT_NE(child, nullptr);
    const wxString unnamed = child->GetTitle();
    const fs::path folder = fs::temp_directory_path() / ("glyph-saveas-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "shelf.gmd";

    test::OnModal<wxFileDialog> chooser([&](wxFileDialog& files) {
        test::ChoosePath(files, path.string());
        test::RespondToChooser(files, GTK_RESPONSE_ACCEPT);
        // The save chooser checks the name before it answers.
        test::WaitFor([&] { return !files.IsModal(); });
    });
    RunCommand(doc, ID_FILE_SAVE_AS);
    ASSERT_TRUE(chooser.Done());
    ASSERT_TRUE(fs::exists(path));
    test::Settle(5);
    EXPECT_NE(child->GetTitle(), unnamed);
    EXPECT_TRUE(child->GetTitle().StartsWith("shelf")) << child->GetTitle();
    test::SaveArtefact(test::GrabWhole(&Frame()), "view_state_saved_as");
    fs::remove_all(folder);
}

} // namespace
} // namespace glyph
