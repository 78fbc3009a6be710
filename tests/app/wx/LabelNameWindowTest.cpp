// One name for a label wherever the program shows it, in Chinese and in English: a
// label made by File > New is "Label1" ("新标签1") on its tab, in its title and in the
// Window menu from the moment its window shows (while the label-stock chooser is
// still up), and after Save As all three show the file's name at once. The three
// carry the same "*" while a label is modified, through a change made with the keys,
// a save, an undo and a switch of the language; texts are read from GTK's widgets.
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
#include <wx/uiaction.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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

// What every document window shows, as GTK draws it: for each window (in the order
// of the Window menu) its tab, its title, and its Window menu's entries, one line a
// window: "tab | title | 1 first, 2 second".
std::string EveryWindowsNames()
{
    std::ostringstream shown;
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector()) {
        wxMDIChildFrame* child = WindowOf(doc);
        if (child == nullptr)
            continue;
        shown << TabText(*child) << " | " << child->GetTitle().utf8_string() << " |";
        wxMenu* menu = nullptr;
        if (child->GetMenuBar() != nullptr && child->GetMenuBar()->FindItem(WxCommandId(ID_WINDOW_FIRST_CHILD), &menu))
            for (wxMenuItem* item : menu->GetMenuItems())
                shown << " " << test::ShownText(item->GetMenuItem());
        shown << "\n";
    }
    return shown.str();
}

// The same lines as every window should show them, for windows with these names.
std::string NamesAgreeing(const std::vector<std::string>& names)
{
    std::string entries;
    for (std::size_t i = 0; i < names.size(); ++i)
        entries += " " + std::to_string(i + 1) + " " + names[i];
    std::string lines;
    for (const std::string& name : names)
        lines += name + " | " + name + " |" + entries + "\n";
    return lines;
}

// Opens the window's Window menu as a person does (Alt+W: "&Window", "窗口(&W)"),
// photographs the screen with it open and closes it with Escape.
void PhotographWindowMenu(wxMDIChildFrame& child, const std::string& shot)
{
    wxMenu* menu = nullptr;
    ASSERT_TRUE(child.GetMenuBar() && child.GetMenuBar()->FindItem(WxCommandId(ID_WINDOW_FIRST_CHILD), &menu));
    wxUIActionSimulator().Char('w', wxMOD_ALT);
    EXPECT_TRUE(test::WaitFor([&] { return gtk_widget_get_mapped(menu->m_menu) != FALSE; }))
        << "Alt+W opened the Window menu";
    test::Settle(5);
    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), shot);
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(test::WaitFor([&] { return !gtk_widget_get_mapped(menu->m_menu); })) << "Escape closed the Window menu";
    test::Settle(3);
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
    EXPECT_EQ(WindowMenuEntries(*child), std::vector<std::string>{"1 " + name + "*"});
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("new"));

    // Save As under a name: the tab, the title and the Window menu follow at once.
    const std::string path = (m_folder / "crates.gmd").string();
    test::OnModal<wxFileDialog> files([&](wxFileDialog& dialog) {
        test::Settle(5);
        test::ChoosePath(dialog, path);
        test::RespondToChooser(dialog, GTK_RESPONSE_ACCEPT); // as a click on Save does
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

// A new label and an opened one side by side: the opened one changed with an arrow key,
// saved with Ctrl+S and changed back with Ctrl+Z. At each step every window's tab,
// title and Window menu show the same names and the same marks, the new label's
// without one; a switch of the language leaves them so.
TEST_P(LabelNameWindowTest, TabTitleAndWindowMenuMarkEveryChangeAlike)
{
    auto* type = dynamic_cast<CGMDocTemplate*>(App().GetDocManager()->GetTemplatesVector().front());
    ASSERT_NE(type, nullptr);
    const std::string fresh = NewDocumentTitle(type->NextUntitledNumber());
    test::OnModal<CPageDialogWnd> chooser([](CPageDialogWnd& dialog) { dialog.EndModal(wxID_OK); });
    wxCommandEvent command(wxEVT_MENU, WxCommandId(ID_FILE_NEW));
    Frame().GetEventHandler()->ProcessEvent(command);
    test::WaitFor([&] { return chooser.Done(); });
    ASSERT_TRUE(chooser.Done()) << "File > New opened the label-stock chooser";

    const std::string sweep = std::string("sweep-") + GetParam().name;
    const std::string path = (m_folder / (sweep + ".gmd")).string();
    {
        CGMDoc label;
        label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2000, 1500)));
        ASSERT_TRUE(OnSaveDocument(label, path));
    }
    CGMDocument* doc = test::OpenInWindow(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 2u);
    const auto agree = [&](const std::vector<std::string>& names, const std::string& step) {
        const std::string expected = NamesAgreeing(names);
        test::WaitFor([&] { return EveryWindowsNames() == expected; });
        EXPECT_EQ(EveryWindowsNames(), expected) << step;
        test::SaveArtefact(test::GrabWhole(&Frame()), Name("marks_" + step));
    };
    agree({fresh, sweep}, "opened");

    // An arrow key moves the selected rectangle: a change.
    test::ViewOf(doc).Select(doc->Doc().GetObjectList().front(), false, true);
    test::ViewOf(doc).FocusCanvas();
    test::Settle(3);
    wxUIActionSimulator().Char(WXK_RIGHT);
    agree({fresh, sweep + "*"}, "changed");
    PhotographWindowMenu(*WindowOf(doc), Name("window_menu"));

    const std::string before = test::FileBytes(path);
    wxUIActionSimulator().Char('s', wxMOD_CONTROL);
    agree({fresh, sweep}, "saved");
    EXPECT_NE(test::FileBytes(path), before) << "Ctrl+S wrote the moved rectangle";

    // An undo is a change of its own, as the label's history has it.
    wxUIActionSimulator().Char('z', wxMOD_CONTROL);
    agree({fresh, sweep + "*"}, "undone");

    const int other = GetParam().row == LANGUAGE_ENGLISH ? LANGUAGE_CHINESE_SIMPLIFIED : LANGUAGE_ENGLISH;
    Frame().SwitchUiLanguage(other);
    agree({fresh, sweep + "*"}, "switched");
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelNameWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
