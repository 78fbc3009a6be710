// One name for a label wherever the program shows it, in Chinese and in English: a
// label made by File > New is "Label1" ("新标签1") on its tab, in its title and in the
// Window menu from the moment its window shows (while the label-stock chooser is
// still up), and after Save As all three show the file's name at once.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/ShellTexts.h"
#include "app/wx/GMDocTemplate.h"
#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "dialogs/wx/LabelSetupWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/ShellHooks.h"
#include "editor/MenuData.h"
#include "objects/DrawRect.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/mdi.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;
using test::TabText;

using test::LanguageCase;

wxMDIChildFrame* WindowOf(wxDocument* doc)
{
    wxView* view = doc != nullptr ? doc->GetFirstView() : nullptr;
    return view != nullptr ? dynamic_cast<wxMDIChildFrame*>(view->GetFrame()) : nullptr;
}

// The Window menu's entries of a document window, as the menu shows them.
std::vector<std::string> WindowMenuEntries(wxMDIChildFrame& child)
{
    std::vector<std::string> entries;
    wxMenuBar* bar = child.GetMenuBar();
    wxMenu* menu = nullptr;
    if (bar == nullptr || bar->FindItem(WxCommandId(ID_WINDOW_FIRST_CHILD), &menu) == nullptr)
        return entries;
    for (const wxMenuItem* item : menu->GetMenuItems())
        entries.push_back(item->GetItemLabelText().utf8_string());
    return entries;
}

class LabelNameWindowTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("glyph-labelname-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        Frame().SwitchUiLanguage(GetParam().row);
        test::Settle();
        GetShellHooks().chooseLabelStock = [](wxWindow* parent, CGMDoc&, CLabelFormat& stock) {
            return ChooseNewLabelStock(parent, stock);
        };
    }
    void TearDown() override
    {
        GetShellHooks().chooseLabelStock = nullptr;
        test::CloseEveryDocument();
        Frame().SwitchUiLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
        test::Settle(3);
        fs::remove_all(m_folder);
    }

    std::string Name(const std::string& step) const { return "label_name_" + step + "_" + GetParam().name; }

    fs::path m_folder;
};

TEST_P(LabelNameWindowTest, ANewLabelHasOneNameFromItsFirstShowingAndFollowsSaveAs)
{
    auto* type = dynamic_cast<CGMDocTemplate*>(App().GetDocManager()->GetTemplatesVector().front());
    ASSERT_NE(type, nullptr);
    const std::string name = NewDocumentTitle(type->NextUntitledNumber());
    // What the new window showed while the label-stock chooser was up.
    std::string tabAtChooser;
    std::string titleAtChooser;
    test::OnModal<CPageDialogWnd> chooser([&](CPageDialogWnd& dialog) {
        const wxDocVector docs = App().GetDocManager()->GetDocumentsVector();
        if (wxMDIChildFrame* child = docs.empty() ? nullptr : WindowOf(docs.back())) {
            test::Settle(5);
            tabAtChooser = TabText(*child);
            titleAtChooser = child->GetTitle().utf8_string();
        }
        test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("at_chooser"));
        dialog.EndModal(wxID_OK);
    });
    wxCommandEvent command(wxEVT_MENU, WxCommandId(ID_FILE_NEW));
    Frame().GetEventHandler()->ProcessEvent(command);
    test::WaitFor([&] { return chooser.Done(); });
    ASSERT_TRUE(chooser.Done()) << "File > New opened the label-stock chooser";
    test::Settle();

    const wxDocVector docs = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = dynamic_cast<CGMDocument*>(docs.front());
    wxMDIChildFrame* child = WindowOf(doc);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(doc->GetUserReadableName().utf8_string(), name);
    EXPECT_EQ(tabAtChooser, name) << "the tab while the chooser was up";
    EXPECT_EQ(titleAtChooser, name) << "the title while the chooser was up";

    // A change marks the tab and title; the Window menu names the label.
    doc->Doc().AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2000, 1500)));
    doc->Doc().SetModifiedFlag();
    test::WaitFor([&] { return TabText(*child) == name + "*"; });
    EXPECT_EQ(TabText(*child), name + "*");
    EXPECT_EQ(child->GetTitle().utf8_string(), name + "*");
    EXPECT_EQ(WindowMenuEntries(*child), std::vector<std::string>{"1 " + name});
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("new"));

    // Save As under a name: the tab, the title and the Window menu follow at once.
    const std::string path = (m_folder / "crates.gmd").string();
    test::OnModal<wxFileDialog> files([&](wxFileDialog& dialog) {
        test::Settle(5);
        dialog.SetPath(wxString::FromUTF8(path));
        test::WaitFor([&] { return dialog.GetPath().utf8_string() == path; });
        test::RespondToChooser(dialog, -3); // accept, as a click on Save does
        // The chooser checks the name before it ends.
        test::WaitFor([&] { return !dialog.IsModal(); });
    });
    test::RunCommand(doc, ID_FILE_SAVE_AS);
    test::WaitFor([&] { return files.Done(); });
    ASSERT_TRUE(files.Done()) << "Save As asked for a name";
    test::WaitFor([&] { return TabText(*child) == "crates"; });
    test::Settle(5);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(TabText(*child), "crates");
    EXPECT_EQ(child->GetTitle().utf8_string(), "crates");
    EXPECT_EQ(WindowMenuEntries(*child), std::vector<std::string>{"1 crates"});
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("saved_as"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelNameWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
