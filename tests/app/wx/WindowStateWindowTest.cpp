// What the program's windows show of the document they hold, in both languages: an
// opened label that a move changes carries "*" on its tab and title until it is
// saved; the Print dialog opened from the standard bar on a label with a data source
// stands centred on the main window, stays there after Advanced... > Cancel, and
// opens there again.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/PrintDlg.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintDlgWnd.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "editor/MenuData.h"
#include "editor/PrintCommand.h"
#include "editor/CommandProcessor.h"
#include "objects/DrawRect.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/mdi.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;
using test::TabText;

using test::LanguageCase;

class WindowStateWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-windowstate-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        Frame().SwitchUiLanguage(GetParam().row);
        test::Settle();
    }
    void TearDown() override
    {
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        fs::remove_all(m_folder);
    }

    std::string Name(const std::string& step) const { return "window_state_" + step + "_" + GetParam().name; }

    // A 60 x 40 mm label with one box, optionally reading a text file's records,
    // saved and opened in a window.
    CGMDocument* OpenLabel(const std::string& name, bool withDataSource)
    {
        const std::string path = (m_folder / (name + ".gmd")).string();
        {
            CGMDoc doc;
            CLabelFormat& f = doc.GetLabelFormat();
            f.m_sizePage = {6000, 4000};
            f.m_sizeLabel = {6000, 4000};
            f.m_nRows = f.m_nColumns = 1;
            if (withDataSource) {
                const std::string data = (m_folder / "records.txt").string();
                std::ofstream(data) << "Name,Code\nfirst,1\nsecond,2\nthird,3\n";
                f.m_nDataSourceKind = 1;
                f.m_strDataFile = data;
            }
            doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
            EXPECT_TRUE(OnSaveDocument(doc, path));
        }
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : dynamic_cast<CGMDocument*>(docs.back());
    }

    fs::path m_folder;
};

// The mark follows the document's modified flag: a move made with a key sets it,
// Ctrl+S clears it, an undo is a change too; tab and title agree at every step.
TEST_P(WindowStateWindowTest, AnOpenedLabelShowsItsChangesUntilSaved)
{
    CGMDocument* doc = OpenLabel("shelf", false);
    ASSERT_NE(doc, nullptr);
    auto* child = dynamic_cast<wxMDIChildFrame*>(test::ViewOf(doc).GetFrame());
    ASSERT_NE(child, nullptr);
    // The window shows the file's name, unmarked, and keeps it through the saves.
    const std::string name = "shelf";
    const auto shows = [&](const std::string& title) {
        test::WaitFor([&] { return TabText(*child) == title && child->GetTitle().utf8_string() == title; });
        EXPECT_EQ(TabText(*child), title);
        EXPECT_EQ(child->GetTitle().utf8_string(), title);
    };
    shows(name);

    // The box selected (Ctrl+A in the view changes nothing), then moved with a key.
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    CGMView& view = test::ViewOf(doc);
    CDrawObj* box = doc->Doc().GetObjectList().front();
    const CRect start = box->GetRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(20, 20));
    test::Settle(3);
    mouse.MouseClick();
    test::Settle(5);
    wxUIActionSimulator().Char('A', wxMOD_CONTROL);
    test::WaitFor([&] { return view.GetSelection().size() == 1; });
    test::Settle(10);
    ASSERT_EQ(view.GetSelection().size(), 1u);
    EXPECT_FALSE(doc->Doc().IsModified()) << "selecting changes nothing";
    shows(name);
    wxUIActionSimulator().Char(WXK_RIGHT);
    test::Settle(10);
    ASSERT_NE(box->GetRect(), start) << "the box moved";
    EXPECT_TRUE(doc->Doc().IsModified());
    shows(name + "*");
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("moved"));

    const auto press = [](int key) {
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
        test::Settle(10);
    };
    press('S');
    EXPECT_FALSE(doc->Doc().IsModified());
    shows(name);
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("saved"));

    // Undo changes the label back, and is a change like any other until saved.
    press('Z');
    EXPECT_EQ(box->GetRect(), start);
    shows(name + "*");
    press('S');
    shows(name);
}

// The dialog's centre on the main window's centre, as the window manager placed it.
void ExpectCentredOnMainWindow(wxWindow& dialog, const std::string& step)
{
    test::WaitUntilMapped(&dialog);
    test::Settle(5);
    const wxRect main = Frame().GetScreenRect();
    const wxRect shown = dialog.GetScreenRect();
    const wxPoint mainCentre(main.x + main.width / 2, main.y + main.height / 2);
    const wxPoint centre(shown.x + shown.width / 2, shown.y + shown.height / 2);
    // The window manager's frame around the dialog may shift it by its border.
    EXPECT_NEAR(centre.x, mainCentre.x, 40) << step << ": dialog at " << shown.x << "," << shown.y;
    EXPECT_NEAR(centre.y, mainCentre.y, 40) << step << ": dialog at " << shown.x << "," << shown.y;
}

TEST_P(WindowStateWindowTest, PrintDialogFromTheBarStandsCentredOnTheMainWindow)
{
    CGMDocument* doc = OpenLabel("records", true);
    ASSERT_NE(doc, nullptr);
    test::Settle(10);
    auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_STANDARD_BAR)));
    ASSERT_NE(bar, nullptr);
    // Twice: the second dialog opens after one that went through Advanced... > Cancel.
    for (const std::string round : {"first", "second"}) {
        SCOPED_TRACE(round);
        bool advancedClosed = false;
        test::OnModal<CPrintDlgWnd> print([&](CPrintDlgWnd& dialog) {
            ExpectCentredOnMainWindow(dialog, "opened");
            test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("print_dialog_" + round));
            // Advanced..., clicked, then Cancel in its sheet.
            test::OnModal<CPageSheetWnd> sheet([&](CPageSheetWnd& window) {
                test::SaveArtefact(test::GrabWhole(&window), Name("advanced_" + round));
                wxWindow* cancel = window.FindWindow(wxID_CANCEL);
                ASSERT_NE(cancel, nullptr);
                wxUIActionSimulator mouse;
                mouse.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
                test::Settle(3);
                mouse.MouseClick();
                test::WaitFor([&] { return !window.IsModal(); });
                test::Settle(5);
                advancedClosed = !window.IsModal();
            });
            wxWindow* advanced = dialog.Control(IDC_PRINT_ADVANCED);
            wxUIActionSimulator mouse;
            mouse.MouseMove(advanced->GetScreenRect().GetPosition() + advanced->GetSize() / 2);
            test::Settle(3);
            mouse.MouseClick();
            test::WaitFor([&] { return sheet.Done(); });
            test::Settle(10);
            EXPECT_TRUE(sheet.Done()) << "Advanced... opened its sheet";
            ExpectCentredOnMainWindow(dialog, "after Advanced... > Cancel");
            test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()),
                               Name("print_dialog_after_advanced_" + round));
            dialog.EndModal(PRINTDLG_CANCEL);
        });
        const wxRect rect = bar->GetToolRect(WxCommandId(ID_FILE_PRINT));
        wxUIActionSimulator mouse;
        mouse.MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        test::Settle(3);
        mouse.MouseClick();
        test::WaitFor([&] { return print.Done(); });
        test::Settle(5);
        EXPECT_TRUE(print.Done()) << "the bar's Print button opened the Print dialog";
        EXPECT_TRUE(advancedClosed) << "Cancel closed the advanced sheet";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowStateWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
