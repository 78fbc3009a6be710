// Ctrl+PageDown and Ctrl+PageUp pressed through the X server, as a person presses
// them, walk every page of the program's sheets both ways, in Chinese and in
// English: Label Setup on the picture printer's label in command mode, whose Blocks
// page has no control enabled, and the property sheet of each kind of object, whose
// data-source page starts with a list that would keep the keys. Each press is judged
// by the page the notebook shows once it has taken the key.
//
// Escape on an open list closes the list alone: in the same sheets, with a field
// edited first, every drop list of every page is opened (Alt+Down, and the
// data-source page's kind box by a click too) and closed by Escape, and so is the
// context menu of the data-source page's sub-string list; the sheet stays with the
// edit and the list's choice kept, and a second Escape cancels the sheet. In the kind
// box, Down and Enter still choose.
#include "app/wx/AppWindowSupport.h"
#include "dialogs/wx/ModalDriver.h"
#include "editor/wx/GuiTestSupport.h"

#include "dialogs/LabelSetupSheet.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/DataSourcePage.h"
#include "dialogs/wx/ObjectSheetWnd.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PagePanel.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "editor/DocumentCommands.h"
#include "editor/ViewCommandTable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::Frame;
using test::LanguageCase;

// Label Setup's pages: printer, page, label, blocks, other.
constexpr int kBlocksPage = 3;

// The page GTK's notebook shows, asked of GTK itself.
int ShownPage(wxBookCtrlBase& book)
{
    return gtk_notebook_get_current_page(GTK_NOTEBOOK(book.GetHandle()));
}

// The drop lists inside `window` that a person can open now (shown, enabled and not
// empty: GTK offers no pop-up for an empty list): GTK's own (wxChoice, wxComboBox,
// wxBitmapComboBox) and those wx draws (wxComboCtrl).
void ListsIn(wxWindow& window, std::vector<wxWindow*>& lists)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (dynamic_cast<wxComboCtrlBase*>(child) || dynamic_cast<wxChoice*>(child) || dynamic_cast<wxComboBox*>(child)) {
            const auto* items = dynamic_cast<wxItemContainerImmutable*>(child);
            if (child->IsShownOnScreen() && child->IsEnabled() && items != nullptr && items->GetCount() > 0)
                lists.push_back(child);
            continue;
        }
        ListsIn(*child, lists);
    }
}

// Whether the list's pop-up is open, asked of wx for its own lists and of GTK for GTK's.
bool ListOpen(wxWindow& list)
{
    if (auto* drawn = dynamic_cast<wxComboCtrlBase*>(&list))
        return drawn->IsPopupShown();
    gboolean shown = FALSE;
    if (list.GetHandle() != nullptr && GTK_IS_COMBO_BOX(list.GetHandle()))
        g_object_get(list.GetHandle(), "popup-shown", &shown, nullptr);
    return shown != FALSE;
}

// Whether GTK has the keyboard focus of the dialog in the list or a part of it (a
// GTK list has it in its button or its field).
bool HasKeyboard(wxWindow& dialog, wxWindow& list)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog.GetHandle()));
    GtkWidget* widget = list.GetHandle();
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

// Whether GTK shows a menu of its own (a context menu) on the screen.
bool MenuShown()
{
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
        shown = shown || (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(window));
    }
    g_list_free(windows);
    return shown;
}

std::string ChoiceOf(wxWindow& list)
{
    auto* items = dynamic_cast<wxItemContainerImmutable*>(&list);
    return items != nullptr ? items->GetStringSelection().utf8_string() : std::string();
}

// The first single-line field a person can type into on the page.
wxTextCtrl* FieldIn(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || dynamic_cast<wxComboCtrlBase*>(child) || dynamic_cast<wxComboBox*>(child))
            continue;
        if (auto* field = dynamic_cast<wxTextCtrl*>(child)) {
            if (!field->IsMultiLine() && field->IsEditable() && field->IsShownOnScreen() && field->IsEnabled())
                return field;
            continue;
        }
        if (wxTextCtrl* inner = FieldIn(*child))
            return inner;
    }
    return nullptr;
}

class SheetKeysWindowTest : public test::LanguageWindowTest {
protected:
    SheetKeysWindowTest() : LanguageWindowTest("sheetkeys", "sheet_keys") {}

    // Presses Ctrl+PageDown once for each page, then Ctrl+PageUp as often, each press
    // waited for until the notebook shows the page it leads to: the next one (past
    // the last, the first), then the previous one (before the first, the last).
    // `active` answers the page the sheet itself holds active, which follows the tabs.
    template <class Active> void WalkEveryPage(wxPropertySheetDialog& sheet, Active active, const std::string& what)
    {
        SCOPED_TRACE(what);
        test::WaitUntilMapped(&sheet);
        ASSERT_TRUE(test::WaitFor([&] { return sheet.IsActive(); })) << "the sheet has the keyboard";
        wxBookCtrlBase& book = *sheet.GetBookCtrl();
        const int count = static_cast<int>(book.GetPageCount());
        ASSERT_GT(count, 1);
        const int start = ShownPage(book);
        ASSERT_GE(start, 0);
        std::vector<int> shown{start};
        wxUIActionSimulator keys;
        for (const auto& [key, step, name] : {std::tuple{WXK_PAGEDOWN, 1, "Ctrl+PageDown"},
                                             std::tuple{WXK_PAGEUP, -1, "Ctrl+PageUp"}}) {
            for (int press = 0; press < count; ++press) {
                const int from = shown.back();
                const int to = (from + step + count) % count;
                keys.Char(key, wxMOD_CONTROL);
                const bool reached = test::WaitFor([&] { return ShownPage(book) == to; });
                ASSERT_TRUE(reached) << name << " from page " << from << " (\""
                                     << book.GetPageText(static_cast<std::size_t>(from)).utf8_string()
                                     << "\") shows page " << ShownPage(book) << ", not " << to;
                shown.push_back(to);
                test::Settle(2);
                EXPECT_EQ(ShownPage(book), to) << name << " from page " << from << " moved once";
                EXPECT_EQ(book.GetSelection(), to);
                EXPECT_EQ(active(), to) << "the sheet follows its tabs";
            }
            EXPECT_EQ(shown.back(), start) << name << " came round to the first page shown";
        }
        test::SaveArtefact(test::GrabWhole(&sheet), Name(what));
    }

    // Types into the sheet's first field, then opens every drop list of every page
    // and closes it by Escape: the list closes, the sheet stays with the edit and the
    // list's choice. A second Escape, with nothing open, cancels the sheet.
    void EscapeEveryOpenList(wxPropertySheetDialog& sheet, const std::string& what)
    {
        SCOPED_TRACE(what);
        test::WaitUntilMapped(&sheet);
        ASSERT_TRUE(test::WaitFor([&] { return sheet.IsActive(); })) << "the sheet has the keyboard";
        wxBookCtrlBase& book = *sheet.GetBookCtrl();
        wxUIActionSimulator keys;
        const auto show = [&](std::size_t page) {
            if (book.GetSelection() != static_cast<int>(page))
                book.SetSelection(page); // as a click on its tab: the sheet hears of it
            test::Settle(3);
        };

        // The edit: a text typed over the first field, and the keyboard moved on.
        wxTextCtrl* field = nullptr;
        for (std::size_t page = 0; page < book.GetPageCount() && field == nullptr; ++page) {
            show(page);
            field = FieldIn(*book.GetPage(page));
        }
        ASSERT_NE(field, nullptr) << "a field to type into";
        const wxString before = field->GetValue();
        field->SetFocus();
        field->SelectAll();
        test::Settle(2);
        keys.Text("37");
        test::Settle(2);
        keys.Char(WXK_TAB);
        test::Settle(3);
        const wxString edited = field->GetValue();
        ASSERT_NE(edited, before) << "the field took the typing";

        int lists = 0;
        for (std::size_t page = 0; page < book.GetPageCount(); ++page) {
            show(page);
            std::vector<wxWindow*> found;
            ListsIn(*book.GetPage(page), found);
            for (wxWindow* list : found) {
                const bool drawn = dynamic_cast<wxComboCtrlBase*>(list) != nullptr;
                // wx's own list by a click on it, then Alt+Down on each focused list.
                for (const bool click : drawn ? std::vector<bool>{true, false} : std::vector<bool>{false}) {
                    const std::string which = "page " + std::to_string(page) + " \"" +
                                              book.GetPageText(page).utf8_string() + "\", list " +
                                              std::to_string(list->GetId()) + (click ? " clicked" : " by Alt+Down");
                    SCOPED_TRACE(which);
                    const std::string choice = ChoiceOf(*list);
                    if (click) {
                        keys.MouseMove(list->GetScreenRect().GetPosition() + list->GetSize() / 2);
                        test::Settle(2);
                        keys.MouseClick();
                    } else {
                        list->SetFocus();
                        ASSERT_TRUE(test::WaitFor([&] { return HasKeyboard(sheet, *list); })) << "the list has the keyboard";
                        test::Settle(2);
                        keys.Char(WXK_DOWN, wxMOD_ALT);
                    }
                    ASSERT_TRUE(test::WaitFor([&] { return ListOpen(*list); })) << "the list opened";
                    test::Settle(2);
                    if (click)
                        test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()),
                                           Name(what + "_list_" + std::to_string(list->GetId()) + "_open"));
                    keys.Char(WXK_ESCAPE);
                    EXPECT_TRUE(test::WaitFor([&] { return !ListOpen(*list) || !sheet.IsModal(); }));
                    test::Settle(3);
                    ASSERT_TRUE(sheet.IsModal()) << "Escape on the open list cancelled the sheet";
                    EXPECT_FALSE(ListOpen(*list)) << "Escape closed the list";
                    EXPECT_EQ(ChoiceOf(*list), choice) << "the list's choice stays";
                    EXPECT_EQ(field->GetValue(), edited) << "the edit stays";
                    ++lists;
                }
                if (drawn) {
                    // The other keys still choose in wx's own open list: Down, then Enter.
                    SCOPED_TRACE("list " + std::to_string(list->GetId()) + " chosen by keys");
                    auto& items = dynamic_cast<wxItemContainerImmutable&>(*list);
                    const int from = items.GetSelection();
                    ASSERT_LT(from + 1, static_cast<int>(items.GetCount()));
                    list->SetFocus();
                    ASSERT_TRUE(test::WaitFor([&] { return HasKeyboard(sheet, *list); }));
                    keys.Char(WXK_DOWN, wxMOD_ALT);
                    ASSERT_TRUE(test::WaitFor([&] { return ListOpen(*list); })) << "the list opened";
                    test::Settle(2);
                    keys.Char(WXK_DOWN);
                    test::Settle(2);
                    keys.Char(WXK_RETURN);
                    EXPECT_TRUE(test::WaitFor([&] { return !ListOpen(*list) || !sheet.IsModal(); }));
                    test::Settle(3);
                    ASSERT_TRUE(sheet.IsModal()) << "Enter in the open list ended the sheet";
                    EXPECT_EQ(items.GetSelection(), from + 1) << "Down and Enter chose the next entry";
                }
            }
        }
        EXPECT_GT(lists, 0);

        // The sub-string list's context menu: GTK runs it until it closes, so Escape
        // is pressed from a timer once the menu is on the screen.
        for (std::size_t page = 0; page < book.GetPageCount(); ++page) {
            wxWindow* strings = book.GetPage(page)->FindWindow(IDC_SUB_LIST);
            if (strings == nullptr)
                continue;
            SCOPED_TRACE("the sub-string list's context menu");
            show(page);
            bool escaped = false;
            wxTimer escape;
            escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (!MenuShown())
                    return;
                escape.Stop();
                escaped = true;
                wxUIActionSimulator().Char(WXK_ESCAPE);
            });
            escape.Start(20);
            keys.MouseMove(strings->GetScreenRect().GetPosition() + strings->GetSize() / 2);
            test::Settle(2);
            keys.MouseClick(wxMOUSE_BTN_RIGHT);
            EXPECT_TRUE(test::WaitFor([&] { return escaped && !MenuShown(); })) << "Escape closed the menu";
            escape.Stop();
            test::Settle(3);
            ASSERT_TRUE(sheet.IsModal()) << "Escape on the open menu cancelled the sheet";
            EXPECT_EQ(field->GetValue(), edited) << "the edit stays";
        }
        test::SaveArtefact(test::GrabWhole(&sheet), Name(what + "_lists_closed"));
        // With nothing open, Escape cancels the sheet.
        keys.Char(WXK_ESCAPE);
        EXPECT_TRUE(test::WaitFor([&] { return !sheet.IsModal(); })) << "a second Escape cancels the sheet";
    }
};

// The picture printer's label in command mode: the Blocks page has every control
// disabled.
TEST_P(SheetKeysWindowTest, CtrlPageKeysWalkEveryPageOfLabelSetup)
{
    CGMDoc label;
    CLabelFormat& format = label.GetLabelFormat();
    format.m_strPrinterName = "Glyphmill BW Picture Printer";
    format.m_nPrinterLanguage = PL_PICTURE_FILES;
    format.SetProperty(LFPROP_USEDRIVER, "");
    CGMDocument* doc = Open(label, "setup");
    ASSERT_NE(doc, nullptr);
    test::OnModal<CPageSheetWnd> setup([&](CPageSheetWnd& sheet) {
        WalkEveryPage(sheet, [&] { return sheet.GetActiveIndex(); }, "label_setup");
        // The walk went through a page where the keyboard has no control to take.
        const wxWindowList& blocks = sheet.Panel(kBlocksPage)->GetChildren();
        EXPECT_TRUE(std::none_of(blocks.begin(), blocks.end(), [](wxWindow* control) {
            return control->IsShown() && control->IsEnabled() && control->AcceptsFocus();
        })) << "every control of the Blocks page is disabled";
        sheet.EndModal(wxID_CANCEL);
    });
    test::RunCommand(doc, ID_LABEL_SETUP);
    test::WaitFor([&] { return setup.Done(); });
    EXPECT_TRUE(setup.Done());
}

TEST_P(SheetKeysWindowTest, CtrlPageKeysWalkEveryPageOfEachObjectSheet)
{
    auto barcode = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    barcode->m_nSymbology = SYM_CODE128;
    struct Row {
        const char* name;
        std::unique_ptr<CDrawObj> object;
    };
    Row rows[] = {
        {"barcode", std::move(barcode)},
        {"text", std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500))},
        {"picture", std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000))},
        {"line", std::make_unique<CDrawLine>(CRect(1000, 1000, 3000, 1030))},
        {"rectangle", std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000))},
        {"rfid", std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500))},
    };
    CGMDoc label;
    for (Row& row : rows)
        label.AddObject(std::move(row.object));
    CGMDocument* doc = Open(label, "objects");
    ASSERT_NE(doc, nullptr);
    const std::vector<CDrawObj*> objects = doc->Doc().GetObjectList();
    ASSERT_EQ(objects.size(), std::size(rows));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        test::ViewOf(doc).Select(objects[i], false, true);
        test::Settle(2);
        test::OnModal<CObjectSheetWnd> properties([&](CObjectSheetWnd& sheet) {
            WalkEveryPage(sheet, [&] { return sheet.Sheet().GetActiveIndex(); }, std::string("object_") + rows[i].name);
            sheet.EndModal(wxID_CANCEL);
        });
        test::RunCommand(doc, ID_OBJECT_PROPERTIES);
        test::WaitFor([&] { return properties.Done(); });
        EXPECT_TRUE(properties.Done()) << rows[i].name;
    }
}

TEST_P(SheetKeysWindowTest, EscapeOnAnOpenListClosesTheListAloneInEveryPageOfEverySheet)
{
    {
        CGMDoc label;
        CLabelFormat& format = label.GetLabelFormat();
        format.m_strPrinterName = "Glyphmill BW Picture Printer";
        format.m_nPrinterLanguage = PL_PICTURE_FILES;
        CGMDocument* doc = Open(label, "setup_lists");
        ASSERT_NE(doc, nullptr);
        test::OnModal<CPageSheetWnd> setup([&](CPageSheetWnd& sheet) { EscapeEveryOpenList(sheet, "label_setup"); });
        test::RunCommand(doc, ID_LABEL_SETUP);
        test::WaitFor([&] { return setup.Done(); });
        EXPECT_TRUE(setup.Done());
        EXPECT_FALSE(doc->IsModified()) << "the cancelled sheet changed nothing";
    }

    auto barcode = std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000));
    barcode->m_nSymbology = SYM_CODE128;
    struct Row {
        const char* name;
        std::unique_ptr<CDrawObj> object;
    };
    Row rows[] = {
        {"barcode", std::move(barcode)},
        {"text", std::make_unique<CDrawText>(CRect(1000, 1000, 3000, 1500))},
        {"picture", std::make_unique<CDrawPicture>(CRect(1000, 1000, 3000, 2000))},
        {"line", std::make_unique<CDrawLine>(CRect(1000, 1000, 3000, 1030))},
        {"rectangle", std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000))},
        {"rfid", std::make_unique<CDrawRfid>(CRect(1000, 1000, 3000, 1500))},
    };
    CGMDoc label;
    for (Row& row : rows)
        label.AddObject(std::move(row.object));
    // A shared variable: the data-source page's name list offers it.
    CVariable* shared = label.AddVariable(std::make_unique<CVariable>(std::string_view("42")));
    shared->m_strName = "shared";
    label.GetObjectList()[1]->AddVariable(shared);
    CGMDocument* doc = Open(label, "object_lists");
    ASSERT_NE(doc, nullptr);
    const std::vector<CDrawObj*> objects = doc->Doc().GetObjectList();
    ASSERT_EQ(objects.size(), std::size(rows));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        test::ViewOf(doc).Select(objects[i], false, true);
        test::Settle(2);
        test::OnModal<CObjectSheetWnd> properties(
            [&](CObjectSheetWnd& sheet) { EscapeEveryOpenList(sheet, std::string("lists_") + rows[i].name); });
        test::RunCommand(doc, ID_OBJECT_PROPERTIES);
        test::WaitFor([&] { return properties.Done(); });
        EXPECT_TRUE(properties.Done()) << rows[i].name;
        EXPECT_FALSE(doc->IsModified()) << rows[i].name << ": the cancelled sheet changed nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SheetKeysWindowTest,
                         ::testing::Values(LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
