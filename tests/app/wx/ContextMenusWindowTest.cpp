// The context menus as a person meets them in the program's windows, in Chinese and
// in English, every step under the test's assertion handler (a toolkit assertion
// fails it): a right click on the data-source page's sub-string list shows its menu
// and New acts; in the change-data and prompt-order dialogs the same menu shows with
// Paste disabled and its entries do nothing; their lists draw each variable with its
// kind's image and an empty value as the "<empty>" text; the prompt order's Help
// answers. A right click on a document's tab shows no menu and changes nothing (the
// view's menu is ToolsWindowTest's). The program's own handler writes an assertion
// once and goes on.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/AssertionHandler.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/HelpTrouble.h"
#include "dialogs/Language.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/wx/CommandIds.h"
#include "dialogs/wx/DataChangeWnd.h"
#include "dialogs/wx/DataNameVarWnd.h"
#include "dialogs/wx/DataSourceControls.h"
#include "dialogs/wx/DataSourcePanel.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "editor/DrawTool.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;
using test::Frame;

// What a context menu showed: its entries' wx ids with their enabled states.
struct ShownMenu {
    bool shown = false;
    std::vector<int> ids;
    std::map<int, bool> enabled;
};

// A right click at `at` (client point of `target`) as the mouse gives it; once the menu
// shows, its entries are read, the screen around it kept, and `key` pressed in it (an
// entry's mnemonic or Escape), again while the menu stays open: GTK may show the menu
// before its grab takes the keyboard.
ShownMenu RightClickAndPress(wxWindow* target, wxPoint at, int key, const std::string& shot)
{
    ShownMenu result;
    wxMenu* menu = nullptr;
    bool closed = false;
    const auto seeOpen = [&](wxMenuEvent& event) {
        event.Skip();
        if (menu == nullptr)
            menu = event.GetMenu();
    };
    const auto seeClose = [&](wxMenuEvent& event) {
        event.Skip();
        closed = true;
    };
    target->Bind(wxEVT_MENU_OPEN, seeOpen);
    target->Bind(wxEVT_MENU_CLOSE, seeClose);
    const wxPoint screen = target->ClientToScreen(at);
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (menu == nullptr || closed)
            return;
        if (!result.shown) {
            result.shown = true;
            for (const wxMenuItem* item : menu->GetMenuItems()) {
                result.ids.push_back(item->GetId());
                result.enabled[item->GetId()] = item->IsEnabled();
            }
            test::Settle(3);
            test::SaveArtefact(test::GrabScreen(screen - wxPoint(10, 10), wxSize(260, 240)), shot);
        }
        wxUIActionSimulator().Char(key);
    });
    press.Start(300);
    wxUIActionSimulator mouse;
    mouse.MouseMove(screen);
    test::Settle(2);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    test::WaitFor([&] { return result.shown && closed; });
    press.Stop();
    test::Settle(3);
    target->Unbind(wxEVT_MENU_OPEN, seeOpen);
    target->Unbind(wxEVT_MENU_CLOSE, seeClose);
    return result;
}

// The six sub-string entries in order, New and Copy enabled, Paste not (nothing was
// copied; a list without its data-source page never pastes).
void ExpectSubStringMenu(const ShownMenu& menu, const std::string& where)
{
    ASSERT_TRUE(menu.shown) << where << ": the context menu shows";
    std::vector<int> expected;
    for (const int command : kSubCommands)
        expected.push_back(WxCommandId(command));
    EXPECT_EQ(menu.ids, expected) << where;
    EXPECT_TRUE(menu.enabled.at(WxCommandId(ID_SUB_NEW))) << where;
    EXPECT_TRUE(menu.enabled.at(WxCommandId(ID_SUB_COPY))) << where;
    EXPECT_FALSE(menu.enabled.at(WxCommandId(ID_SUB_PASTE))) << where;
}

// The pixels of line n of a sub-string list as the screen shows them.
wxImage LineOf(CSubVarListBox& list, const wxImage& shown, std::size_t n)
{
    return shown.GetSubImage(list.GetItemRect(n).Intersect(wxRect(wxPoint(0, 0), shown.GetSize())));
}

using test::MessageBoxAnswer;

class ContextMenusWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (GetParam() != AppOptions().m_nLanguage) {
            ASSERT_TRUE(Frame().SwitchUiLanguage(GetParam()));
        }
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        m_folder = fs::temp_directory_path() / ("glyph-menus-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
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
    std::string Name(const std::string& step) const
    {
        return std::string("menus_") + (GetParam() == LANGUAGE_ENGLISH ? "en_" : "zh_") + step;
    }

    // A label with one text bound to keyboard inputs and constants, two of each empty
    // and two holding the very text an empty value draws, and a serial last.
    wxDocument* OpenLabel()
    {
        const std::string empty = LoadResourceString(IDS_EMPTY_SUBSTRING);
        const std::string path = (m_folder / "lists.gmd").string();
        {
            CGMDoc doc;
            doc.GetLabelFormat().m_sizeLabel = {6000, 4000};
            auto* text = static_cast<CDrawText*>(doc.AddObject(std::make_unique<CDrawText>(CRect(1000, 1000, 5000, 2500))));
            const struct {
                int kind;
                const char* name;
                std::string value;
            } variables[] = {{VARKIND_KEYBOARD, "first", "K1"},  {VARKIND_KEYBOARD, "blank", ""},
                             {VARKIND_KEYBOARD, "shown", empty}, {VARKIND_CONSTANT, "", ""},
                             {VARKIND_CONSTANT, "", empty},      {VARKIND_SERIAL, "", "0001"}};
            for (const auto& v : variables) {
                auto variable = std::make_unique<CVariable>(v.kind);
                variable->m_strName = v.name;
                variable->m_strValue = v.value;
                variable->m_strPrompt = v.kind == VARKIND_KEYBOARD ? std::string(v.name) + ":" : std::string();
                text->AddVariable(doc.AddVariable(std::move(variable)));
            }
            EXPECT_TRUE(OnSaveDocument(doc, path));
        }
        EXPECT_TRUE(App().OpenDocumentFile(path));
        test::Settle();
        const auto docs = App().GetDocManager()->GetDocumentsVector();
        return docs.empty() ? nullptr : docs.back();
    }
    CDrawObj* Text(wxDocument* doc) { return test::ViewOf(doc).GetDocument()->GetObjectList().front(); }

    fs::path m_folder;
};

// The data-source page: the menu's New adds a sub-string to the list.
TEST_P(ContextMenusWindowTest, TheDataSourcePageListsMenuAddsASubString)
{
    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    test::ViewOf(doc).Select(Text(doc));
    test::Settle();
    test::OnModal<CObjectSheetWnd> sheet([&](CObjectSheetWnd& window) {
        CDataSourcePage& page = window.Sheet().DataSource();
        window.GetBookCtrl()->SetSelection(static_cast<std::size_t>(window.Sheet().IndexOf(page)));
        test::Settle(5);
        auto* panel = dynamic_cast<CDataSourcePanel*>(window.PanelOf(page));
        ASSERT_NE(panel, nullptr);
        CSubVarListBox* list = panel->List();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 6u);
        const ShownMenu menu = RightClickAndPress(list, wxPoint(30, list->GetItemRect(0).GetBottom() / 2), 'n',
                                                  Name("datasource_menu"));
        ExpectSubStringMenu(menu, "data-source page");
        EXPECT_EQ(page.SubStrings().size(), 7u) << "New from the menu adds a sub-string";
        EXPECT_EQ(list->GetItemCount(), 7u);
        test::SaveArtefact(test::GrabWhole(&window), Name("datasource_after_new"));
        window.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    EXPECT_TRUE(sheet.Done());
    EXPECT_EQ(Text(doc)->GetVariables().size(), 6u) << "Cancel keeps the object's sub-strings";
}

// The change-data dialog (the data tool's click on the text): its list draws each
// entry with its kind's image and an empty value as the "<empty>" text; its menu shows,
// and New does nothing.
TEST_P(ContextMenusWindowTest, TheChangeDataListDrawsEmptyValuesAndItsMenuDoesNothing)
{
    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    test::OnModal<CDataChangeWnd> change([&](CDataChangeWnd& window) {
        CSubVarListBox& list = *window.List();
        ASSERT_EQ(list.GetItemCount(), 6u);
        EXPECT_EQ(list.GetSelection(), 5) << "nothing remembered: the last";
        const wxImage shown = test::Grab(&list);
        test::SaveArtefact(test::GrabWhole(&window), Name("change_data"));
        // Lines 1 and 2 (keyboard input) and 3 and 4 (constant): an empty value draws
        // as the line that holds the "<empty>" text itself.
        EXPECT_EQ(test::DifferentPixels(LineOf(list, shown, 1), LineOf(list, shown, 2)), 0);
        EXPECT_EQ(test::DifferentPixels(LineOf(list, shown, 3), LineOf(list, shown, 4)), 0);
        // The same text under another kind's image.
        EXPECT_GT(test::DifferentPixels(LineOf(list, shown, 1), LineOf(list, shown, 3)), 10);
        EXPECT_FALSE(test::OneColour(LineOf(list, shown, 3)));

        const ShownMenu menu = RightClickAndPress(&list, wxPoint(30, list.GetItemRect(0).GetBottom() / 2), 'n',
                                                  Name("change_data_menu"));
        ExpectSubStringMenu(menu, "change data");
        EXPECT_EQ(list.GetItemCount(), 6u) << "New does nothing here";
        EXPECT_TRUE(window.IsModal()) << "the dialog stays open";
        test::Press(window, wxID_OK);
    });
    CDrawTool::SetCurrentShape(SHAPE_DATA);
    const CRect text = view.Geometry().DocToClientRect(Text(doc)->GetRect());
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(wxPoint((text.left + text.right) / 2, (text.top + text.bottom) / 2)));
    test::Settle(2);
    mouse.MouseClick();
    test::WaitFor([&] { return change.Done(); });
    test::Settle(3);
    EXPECT_TRUE(change.Done()) << "the data tool's click opens the change-data dialog";
    EXPECT_EQ(Text(doc)->GetVariables().size(), 6u);
    EXPECT_EQ(Text(doc)->GetVariables()[5]->m_strValue, "0001");
}

// The prompt-order dialog: its list draws the keyboard inputs with their kind's image
// and an empty value as "<empty>"; its menu shows and New does nothing; Help answers
// as every Help button does.
TEST_P(ContextMenusWindowTest, ThePromptOrderListDrawsEmptyValuesAndItsHelpAnswers)
{
    wxDocument* doc = OpenLabel();
    ASSERT_NE(doc, nullptr);
    test::OnModal<CDataNameVarWnd> order([&](CDataNameVarWnd& window) {
        CSubVarListBox& list = *window.List();
        ASSERT_EQ(list.GetItemCount(), 3u) << "the three keyboard inputs";
        EXPECT_EQ(list.GetSelection(), 0);
        const wxImage shown = test::Grab(&list);
        test::SaveArtefact(test::GrabWhole(&window), Name("prompt_order"));
        EXPECT_EQ(test::DifferentPixels(LineOf(list, shown, 1), LineOf(list, shown, 2)), 0)
            << "an empty value draws as the <empty> text";
        EXPECT_EQ(list.EntryAt(0).kind, VARKIND_KEYBOARD);
        EXPECT_EQ(list.EntryAt(0).text, "K1");

        const ShownMenu menu = RightClickAndPress(&list, wxPoint(30, list.GetItemRect(0).GetBottom() / 2), 'n',
                                                  Name("prompt_order_menu"));
        ExpectSubStringMenu(menu, "prompt order");
        EXPECT_EQ(list.GetItemCount(), 3u) << "New does nothing here";

        MessageBoxAnswer answer;
        test::Press(window, wxID_HELP);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << "Help answers";
        EXPECT_EQ(answer.text, NoHelpBookText());
        EXPECT_EQ(answer.caption, std::string(kProgramName));
        EXPECT_TRUE(window.IsModal()) << "the dialog stays open";
        window.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_PROMPT_VAR_ORDER);
    EXPECT_TRUE(order.Done());
}

// The document tabs have no menu: a right click on the tab of the window behind
// shows none, and the documents and the active one stay as they were.
TEST_P(ContextMenusWindowTest, ARightClickOnADocumentTabShowsNoMenu)
{
    wxDocument* first = OpenLabel();
    ASSERT_NE(first, nullptr);
    std::filesystem::copy_file(m_folder / "lists.gmd", m_folder / "second.gmd");
    ASSERT_TRUE(App().OpenDocumentFile((m_folder / "second.gmd").string()));
    test::Settle();
    ASSERT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 2u);
    wxView* active = App().GetDocManager()->GetCurrentView();
    ASSERT_NE(active, nullptr);
    ASSERT_NE(active->GetDocument(), first);

    auto* child = dynamic_cast<wxMDIChildFrame*>(test::ViewOf(first).GetFrame());
    ASSERT_NE(child, nullptr);
    wxMDIClientWindowBase* client = Frame().GetClientWindow();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(GTK_IS_NOTEBOOK(client->GetHandle()));
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(client->GetHandle()), child->GetHandle());
    ASSERT_NE(label, nullptr);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(label, client->GetHandle(), 4, 4, &x, &y));

    bool opened = false;
    const auto seeOpen = [&](wxMenuEvent& event) {
        event.Skip();
        opened = true;
    };
    Frame().Bind(wxEVT_MENU_OPEN, seeOpen);
    wxUIActionSimulator mouse;
    mouse.MouseMove(client->ClientToScreen(wxPoint(x, y)));
    test::Settle(2);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    test::Settle(10);
    const wxPoint shotAt = client->ClientToScreen(wxPoint(0, 0));
    test::SaveArtefact(test::GrabScreen(shotAt, wxSize(client->GetSize().x, 160)), Name("document_tab_right_click"));
    Frame().Unbind(wxEVT_MENU_OPEN, seeOpen);
    EXPECT_FALSE(opened) << "no menu";
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 2u);
    EXPECT_EQ(App().GetDocManager()->GetCurrentView(), active) << "the active document stays";
}

INSTANTIATE_TEST_SUITE_P(Languages, ContextMenusWindowTest,
                         ::testing::Values(LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_ENGLISH),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Chinese");
                         });

// The program's own handler: an assertion that fails again and again is written once
// to the standard error, with where it failed, and the program goes on.
TEST(AssertionHandler, WritesEachAssertionOnceAndGoesOn)
{
    std::FILE* output = std::tmpfile();
    ASSERT_NE(output, nullptr);
    InstallAssertionHandler(output);
    int passed = 0;
    for (int i = 0; i < 3; ++i) {
        wxFAIL_MSG("a fault the user must not see");
        ++passed;
    }
    wxASSERT_MSG(passed == 0, "another fault");
    test::FailOnWxAssertions();
    EXPECT_EQ(passed, 3) << "the program went on";
    std::rewind(output);
    std::string written;
    for (int c = std::fgetc(output); c != EOF; c = std::fgetc(output))
        written += static_cast<char>(c);
    std::fclose(output);
    std::istringstream lines(written);
    std::vector<std::string> shown;
    for (std::string line; std::getline(lines, line);)
        shown.push_back(line);
    ASSERT_EQ(shown.size(), 2u) << written;
    EXPECT_NE(shown[0].find("a fault the user must not see"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("ContextMenusWindowTest.cpp"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("another fault"), std::string::npos) << shown[1];
}

} // namespace
} // namespace glyph
