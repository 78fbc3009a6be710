// What the main window shows whole and answers, in both languages: the menu items
// name their keys (Undo keeps its Ctrl+Z and its whole text once it names a step);
// the Options pages show their group captions; the ruler corner's tip speaks the
// interface's language; the status bar's view panes show their icons; F1 and the
// other help commands answer as Help Topics; and the empty workspace keeps its
// colour after Close All.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"
#include "support/ControlSizes.h"

#include "app/StatusBarLogic.h"
#include "app/wx/GMDocument.h"
#include "dialogs/BarcodePage.h"
#include "dialogs/HelpTrouble.h"
#include "dialogs/Language.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "document/DocumentFile.h"
#include "editor/CommandProcessor.h"
#include "editor/EditorView.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewInput.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>
#include <unistd.h>


#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace glyph {
namespace {

using test::App;
using test::Frame;

using test::LanguageCase;

using test::MessageBoxAnswer;

// A key of a menu item: its modifiers and key code as wx reads them from the item.
struct ShownKey {
    int command;
    int flags;
    int code;
};
constexpr ShownKey kMenuKeys[] = {
    {ID_EDIT_UNDO, wxACCEL_CTRL, 'Z'},       {32813, wxACCEL_CTRL, '+'}, // Zoom In
    {32811, wxACCEL_CTRL, '-'},              {32812, wxACCEL_CTRL | wxACCEL_ALT, '0'}, // Zoom Out, Fit Window
    {57632, wxACCEL_NORMAL, WXK_DELETE},     {ID_EDIT_PROPERTIES, wxACCEL_ALT, WXK_RETURN},
};

class TextsAndKeysWindowTest : public test::LanguageWindowTest {
protected:
    TextsAndKeysWindowTest() : LanguageWindowTest("textskeys", "texts_keys") {}

    // A 60 x 40 mm label with one box, saved and opened in a window.
    CGMDocument* OpenLabel(const std::string& name)
    {
        std::string path;
        {
            CGMDoc doc;
            doc.GetLabelFormat().m_sizeLabel = {6000, 4000};
            doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 3000, 2000)));
            path = Saved(doc, name);
        }
        return test::OpenInWindow(path);
    }
};

// The GTK label of a menu item and whether GTK gave it all the width its text needs.
struct LabelRoom {
    int allocated = 0;
    int natural = 0;
};
LabelRoom RoomOf(wxMenuItem& item)
{
    LabelRoom room;
    GtkWidget* label = item.GetMenuItem() ? gtk_bin_get_child(GTK_BIN(item.GetMenuItem())) : nullptr;
    if (label) {
        int least = 0;
        gtk_widget_get_preferred_width(label, &least, &room.natural);
        room.allocated = gtk_widget_get_allocated_width(label);
    }
    return room;
}

TEST_P(TextsAndKeysWindowTest, MenuItemsShowTheirKeysAndUndoKeepsItsWholeText)
{
    CGMDocument* doc = OpenLabel("keys");
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    view.Select(doc->Doc().GetObjectList().front(), false, true);
    // A step with a long name to undo: the box's properties changed through Lock.
    test::RunCommand(doc, ID_ARRANGE_LOCK);
    auto* window = dynamic_cast<wxFrame*>(view.GetFrame());
    wxMenuBar* bar = window && window->GetMenuBar() ? window->GetMenuBar() : Frame().GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The menus' update handlers run as when a person opens them.
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        bar->GetMenu(i)->UpdateUI(view.GetFrame()->GetEventHandler());
    for (const ShownKey& shown : kMenuKeys) {
        wxMenuItem* item = bar->FindItem(WxCommandId(shown.command));
        ASSERT_NE(item, nullptr) << shown.command;
        const std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        ASSERT_TRUE(key) << item->GetItemLabel() << " shows no key";
        EXPECT_EQ(key->GetFlags(), shown.flags) << item->GetItemLabel();
        EXPECT_EQ(key->GetKeyCode(), shown.code) << item->GetItemLabel();
    }
    wxMenuItem* undo = bar->FindItem(WxCommandId(ID_EDIT_UNDO));
    const std::string step = CommandProcessorOf(doc->Doc()).GetUndoRedoText(false);
    EXPECT_EQ(undo->GetItemLabelText().utf8_string(), wxStripMenuCodes(wxString::FromUTF8(step)).utf8_string());
    EXPECT_GT(step.size(), LoadResourceString(14030).size()) << "the undo text names its step";

    // The Edit menu opened from the keyboard: its Undo item has room for its text.
    Frame().Raise();
    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxMenu* edit = nullptr;
    bar->FindItem(WxCommandId(ID_EDIT_UNDO), &edit);
    ASSERT_NE(edit, nullptr);
    std::size_t editIndex = 0;
    while (editIndex < bar->GetMenuCount() && bar->GetMenu(editIndex) != edit)
        ++editIndex;
    ASSERT_LT(editIndex, bar->GetMenuCount());
    const wxString title = bar->GetMenuLabel(editIndex);
    const int mnemonic = title.Find('&');
    ASSERT_NE(mnemonic, wxNOT_FOUND) << title;
    wxUIActionSimulator().Char(static_cast<int>(wxToupper(title[static_cast<std::size_t>(mnemonic) + 1])), wxMOD_ALT);
    test::WaitFor([&] { return RoomOf(*undo).allocated > 1; });
    test::Settle(5);
    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name("edit_menu"));
    const LabelRoom room = RoomOf(*undo);
    EXPECT_GE(room.allocated, room.natural) << "the Undo item is cut: " << undo->GetItemLabel();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    test::Settle(3);
}

// Every group caption of the two Options pages shows, whole.
TEST_P(TextsAndKeysWindowTest, OptionsPagesShowTheirGroupCaptions)
{
    const std::vector<std::vector<int>> captions{{19481, 19482, 19483, 19484}, {19485, 19486, 19487}};
    test::OnModal<CPageSheetWnd> options([&](CPageSheetWnd& sheet) {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        ASSERT_EQ(book->GetPageCount(), captions.size());
        for (std::size_t page = 0; page < captions.size(); ++page) {
            book->SetSelection(page);
            test::Settle(5);
            test::SaveArtefact(test::GrabWhole(&sheet), Name("options_page" + std::to_string(page)));
            std::vector<std::string> shown;
            for (wxWindow* child : book->GetPage(page)->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->IsShownOnScreen())
                    shown.push_back(text->GetLabel().utf8_string());
            for (const int id : captions[page])
                EXPECT_NE(std::ranges::find(shown, LoadResourceString(id)), shown.end()) << LoadResourceString(id);
            test::ExpectControlsWhole(sheet, "options page " + std::to_string(page));
        }
        sheet.EndModal(wxID_CANCEL);
    });
    wxCommandEvent command(wxEVT_MENU, WxCommandId(ID_SYSTEM_OPTIONS));
    Frame().GetEventHandler()->ProcessEvent(command);
    test::WaitFor([&] { return options.Done(); });
    EXPECT_TRUE(options.Done());
}

// The property sheet of an ITF-14 barcode fits every page it shows: each control of
// each page lies inside the sheet, whole (the barcode page's Colour button, the data
// kinds with their images on the data-source page).
TEST_P(TextsAndKeysWindowTest, PropertySheetShowsEveryControlOfItsPages)
{
    CGMDocument* doc = OpenLabel("itf");
    ASSERT_NE(doc, nullptr);
    auto* barcode = static_cast<CDrawBarcode*>(
        doc->Doc().AddObject(std::make_unique<CDrawBarcode>(CRect(500, 2100, 5000, 3800))));
    barcode->m_nSymbology = SYM_ITF14;
    CGMView& view = test::ViewOf(doc);
    view.Select(barcode, false, true);
    test::Settle(3);
    test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        for (std::size_t page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            test::Settle(10);
            test::SaveArtefact(test::GrabWhole(&sheet), Name("itf14_sheet_page" + std::to_string(page)));
            const wxRect inside(sheet.GetScreenPosition() + sheet.GetClientAreaOrigin(), sheet.GetClientSize());
            const std::function<void(wxWindow&)> check = [&](wxWindow& window) {
                for (wxWindow* child : window.GetChildren()) {
                    if (!child->IsShownOnScreen())
                        continue;
                    EXPECT_TRUE(inside.Contains(child->GetScreenRect()))
                        << "page " << page << ": control " << child->GetId() << " \"" << child->GetLabel()
                        << "\" lies outside the sheet";
                    check(*child);
                }
            };
            check(*book->GetPage(page));
            test::ExpectControlsWhole(sheet, "property sheet page " + std::to_string(page));
        }
        EXPECT_TRUE(sheet.FindWindow(IDC_BC_COLOR) != nullptr);
        sheet.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_EDIT_PROPERTIES);
    test::WaitFor([&] { return properties.Done(); });
    EXPECT_TRUE(properties.Done());
}

// The pointer on the ruler corner shows the tip of the interface's language.
TEST_P(TextsAndKeysWindowTest, RulerCornerTipSpeaksTheInterfacesLanguage)
{
    CGMDocument* doc = OpenLabel("corner");
    ASSERT_NE(doc, nullptr);
    CViewCanvas* canvas = test::CanvasOf(doc);
    ASSERT_NE(canvas, nullptr);
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(40, 40)));
    test::Settle(3);
    mouse.MouseMove(canvas->ClientToScreen(wxPoint(kRulerSize / 2, kRulerSize / 2)));
    test::WaitFor([&] { return canvas->GetToolTip() != nullptr; });
    ASSERT_NE(canvas->GetToolTip(), nullptr);
    const std::string tip = canvas->GetToolTip()->GetTip().utf8_string();
    if (GetParam().row == LANGUAGE_ENGLISH)
        EXPECT_EQ(tip, "Turns the label display 90 degrees to the right");
    else
        EXPECT_EQ(tip, "标签显示整体右旋90度");
}

// The view panes show their icons: each icon's place holds the icon's drawing, and
// the data pane of a label without a data source shows the crossed-out one (red).
TEST_P(TextsAndKeysWindowTest, StatusBarPanesShowTheirIcons)
{
    CGMDocument* doc = OpenLabel("panes");
    ASSERT_NE(doc, nullptr);
    test::Settle(5);
    wxStatusBar* status = Frame().GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_FALSE(Frame().StatusLogic().GetPane(3).text.empty());
    const wxImage bar = test::Grab(status);
    test::SaveArtefact(bar, Name("status_bar"));
    for (int pane = 1; pane <= 3; ++pane) {
        wxRect field;
        ASSERT_TRUE(status->GetFieldRect(pane, field));
        const wxImage icon = bar.GetSubImage(wxRect(field.x + 2, field.y + (field.height - 14) / 2, 15, 14));
        EXPECT_FALSE(test::OneColour(icon)) << "pane " << pane << " shows no icon";
        if (pane == 3) {
            bool red = false;
            for (int y = 0; y < icon.GetHeight(); ++y)
                for (int x = 0; x < icon.GetWidth(); ++x)
                    red = red || (icon.GetRed(x, y) > 180 && icon.GetGreen(x, y) < 90 && icon.GetBlue(x, y) < 90);
            EXPECT_TRUE(red) << "no data source: the crossed-out data icon";
        }
    }
}

// F1, Shift+F1 and the help commands 57669-57671 answer as Help Topics: no help book
// ships, so each says that help cannot start.
TEST_P(TextsAndKeysWindowTest, HelpKeysAnswerAsHelpTopics)
{
    const std::string noHelp = NoHelpBookText();
    CGMDocument* doc = OpenLabel("help");
    ASSERT_NE(doc, nullptr);
    for (const int modifiers : {wxMOD_NONE, wxMOD_SHIFT}) {
        test::CanvasOf(doc)->SetFocus();
        test::Settle(3);
        MessageBoxAnswer answer;
        wxUIActionSimulator().Char(WXK_F1, modifiers);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << "F1 with modifiers " << modifiers;
        EXPECT_EQ(answer.text, noHelp);
        test::Settle(3);
    }
    for (const int command : {ID_CONTEXT_HELP, ID_HELP, ID_DEFAULT_HELP}) {
        MessageBoxAnswer answer;
        test::RunCommand(doc, command);
        test::WaitFor([&] { return answer.answered; });
        EXPECT_TRUE(answer.answered) << command;
        EXPECT_EQ(answer.text, noHelp) << command;
        test::Settle(3);
    }
}

// The workspace without documents shows the main window's own background, as at the
// start, also after Close All: not the white page area of the last document's tab.
TEST_P(TextsAndKeysWindowTest, EmptyWorkspaceKeepsItsColourAfterCloseAll)
{
    wxWindow* client = Frame().GetClientWindow();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(OpenLabel("first"), nullptr);
    ASSERT_NE(OpenLabel("second"), nullptr);
    EXPECT_TRUE(client->IsShown());
    const wxRect place(client->GetScreenPosition(), client->GetSize());
    wxCommandEvent closeAll(wxEVT_MENU, WxCommandId(ID_FILE_CLOSE_ALL));
    Frame().GetEventHandler()->ProcessEvent(closeAll);
    test::Settle(3);
    ASSERT_TRUE(App().GetDocManager()->GetDocumentsVector().empty());
    // The documents' window goes: how an emptied one draws depends on when its last
    // tab went, so a shown one may or may not look right.
    EXPECT_FALSE(client->IsShown()) << "the emptied documents' window is hidden";
    // The bars' dock beside the format bar is the window's own empty background.
    wxWindow* format = Frame().FindWindow(WxCommandId(ID_FORMAT_BAR));
    ASSERT_NE(format, nullptr);
    const wxRect bar = format->GetScreenRect();
    const auto colourAt = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    const auto dockColour = [&] {
        return colourAt(test::GrabScreen(wxPoint(bar.GetRight() + 40, bar.y + bar.height / 2), wxSize(1, 1)), 0, 0);
    };
    const auto workspace = [&] {
        return test::GrabScreen(place.GetPosition() + wxPoint(place.width / 4, place.height / 4),
                                wxSize(place.width / 2, place.height / 2));
    };
    // Waits for the workspace to be repainted after the last tab went (a busy or
    // instrumented program takes its time), then judges it.
    test::WaitFor([&] {
        const wxImage area = workspace();
        return test::OneColour(area) && colourAt(area, area.GetWidth() / 2, area.GetHeight() / 2) == dockColour();
    });
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("workspace_after_close_all"));
    const wxImage area = workspace();
    const wxColour shown = colourAt(area, area.GetWidth() / 2, area.GetHeight() / 2);
    EXPECT_TRUE(test::OneColour(area)) << "the empty workspace is one plain colour";
    const wxColour empty = dockColour();
    EXPECT_EQ(shown.GetAsString().utf8_string(), empty.GetAsString().utf8_string());
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsAndKeysWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
