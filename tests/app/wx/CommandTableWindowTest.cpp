// Every command of the program's command tables has a way in for a user: the
// document's commands, the record commands, the view's commands, printing, the bars'
// show-and-hide commands and the commands that issue the editing steps. For each:
// - it is reached in editing mode by a menu item of the document window, a bar
//   button, a key of the document window or an item of the label's context menu
//   (read from the data the windows are built from);
// - the real windows have a handler for it (read from the event tables of the
//   application, the main window, the document window, its view, its document and
//   the bars);
// - a command shown as a menu item, button or context-menu item has its text in both
//   string tables, and a bar button's tip is that text in the language in use.
// Left out on purpose: the password and login entries (32862, 32863), the
// container-object entries (57856, 57857, 57872) and the help entry 32922, which the
// menus trim, and the framework's help commands.
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMDocument.h"
#include "dialogs/Language.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewInput.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "services/AppOptions.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::App;
using test::Frame;

// Where the command's user finds it: the document window, or only the command line
// and the desktop's print entries (which show no text).
enum class Way { window, shell };

struct CommandRow {
    int id;
    const char* name;
    Way way = Way::window;
};

constexpr CommandRow kCommands[] = {
    // The document's commands.
    {57643, "undo"},
    {57644, "redo"},
    {32774, "remark"},
    {57603, "save"},
    {57604, "save as"},
    {32773, "save as template"},
    {32817, "show object information"},
    // The record commands.
    {32900, "find record"},
    {32901, "first record"},
    {32902, "previous record"},
    {32903, "next record"},
    {32904, "last record"},
    {32906, "refresh database"},
    // The view's commands.
    {32769, "properties"},
    {57632, "delete"},
    {32938, "keyboard input order"},
    {32768, "cancel (Esc)"},
    {32830, "group"},
    {32831, "ungroup"},
    {32834, "bring to front"},
    {32833, "bring forward"},
    {32832, "send backward"},
    {32835, "send to back"},
    {32836, "align left edges"},
    {32837, "align right edges"},
    {32838, "align tops"},
    {32839, "align bottoms"},
    {32845, "align horizontal centres"},
    {32846, "align vertical centres"},
    {32852, "centre horizontally"},
    {32853, "centre vertically"},
    {32930, "to the label's top"},
    {32931, "to the label's left"},
    {32932, "to the label's right"},
    {32933, "to the label's bottom"},
    {32840, "same horizontal spacing"},
    {32841, "same vertical spacing"},
    {32842, "same width"},
    {32843, "same height"},
    {32844, "same size"},
    {32847, "rotate left"},
    {32848, "rotate 180 degrees"},
    {32849, "rotate right"},
    {32850, "lock"},
    {32870, "bold"},
    {32871, "italic"},
    {32872, "underline"},
    {32878, "white on black"},
    {32873, "colour"},
    {32874, "text left"},
    {32876, "text right"},
    {32875, "text centred"},
    {32877, "text justified"},
    {32811, "zoom out"},
    {32813, "zoom in"},
    {32812, "fit window"},
    {32924, "label shown normal"},
    {32925, "label shown turned left"},
    {32926, "label shown turned right"},
    {32927, "label shown turned 180 degrees"},
    {32770, "label setup"},
    {32861, "database setup"},
    {32907, "remove database"},
    {32910, "export barcode"},
    // Printing.
    {57607, "print"},
    {57608, "print without a dialog", Way::shell},
    {57609, "print preview"},
    // The bars.
    {59392, "standard bar"},
    {59393, "status bar"},
    {32815, "format bar"},
    {32814, "alignment bar"},
    {32816, "database bar"},
    // What else issues the editing steps.
    {57635, "cut"},
    {57637, "paste"},
    {32800, "select tool"},
    {32801, "barcode tool"},
    {32802, "text tool"},
    {32803, "line tool"},
    {32804, "rectangle tool"},
    {32805, "picture tool"},
    {32806, "data tool"},
    {32807, "slanted line tool"},
    {32947, "RFID tool"},
};

// How a command is reached from the document window.
struct Reach {
    bool shown = false;  // a menu item, bar button or context-menu item
    bool keyed = false;  // a key of the document window
    bool button = false; // a bar button
};

void Collect(const std::vector<MenuEntry>& items, std::set<int>& ids)
{
    for (const MenuEntry& item : items) {
        if (item.IsPopup())
            Collect(item.items, ids);
        else if (!item.IsSeparator())
            ids.insert(item.id);
    }
}

Reach ReachOf(int id)
{
    static const std::set<int> shown = [] {
        std::set<int> ids;
        for (const MenuEntry& menu : TrimMenuBar(DocumentMenuBar()))
            Collect(menu.items, ids);
        // The context menu with nothing, one barcode and two objects selected.
        CDrawBarcode barcode(CRect(0, 0, 1000, 1000));
        CDrawRect box(CRect(0, 0, 1000, 1000));
        for (const std::vector<CDrawObj*>& selection :
             {std::vector<CDrawObj*>{}, std::vector<CDrawObj*>{&barcode}, std::vector<CDrawObj*>{&barcode, &box}})
            Collect(ContextMenuEntries(false, selection), ids);
        return ids;
    }();
    Reach reach;
    for (const std::span<const int> bar :
         {StandardBarCommands(), FormatBarCommands(), AlignBarCommands(), DatabaseBarCommands()})
        reach.button = reach.button || std::ranges::find(bar, id) != bar.end();
    reach.shown = reach.button || shown.contains(id);
    for (const ViewKey& key : ViewKeys())
        reach.keyed = reach.keyed || key.command == id;
    return reach;
}

// The event tables of any event handler (members the class keeps for itself): its
// run-time bindings and its class's table.
struct EventTablePeek : wxEvtHandler {
    static auto Dynamic() { return &EventTablePeek::m_dynamicEvents; }
    static auto Static() { return &EventTablePeek::GetEventTable; }
};

// Whether the handler, or a handler pushed onto it, has a menu handler for the wx id:
// bound at run time or in its class's event table. Handlers of every id do not count.
bool HandlesMenu(wxEvtHandler* handler, int wxId)
{
    const auto covers = [wxId](int type, int first, int last) {
        return type == wxEVT_MENU && first != wxID_ANY &&
               (last == wxID_ANY ? first == wxId : first <= wxId && wxId <= last);
    };
    for (wxEvtHandler* h = handler; h != nullptr; h = h->GetNextHandler()) {
        if (const auto* dynamic = h->*EventTablePeek::Dynamic())
            for (const wxDynamicEventTableEntry* entry : *dynamic)
                if (entry != nullptr && covers(entry->m_eventType, entry->m_id, entry->m_lastId))
                    return true;
        for (const wxEventTable* table = (h->*EventTablePeek::Static())(); table != nullptr; table = table->baseTable)
            for (const wxEventTableEntry* entry = table->entries; entry != nullptr && entry->m_fn != nullptr; ++entry)
                if (covers(entry->m_eventType, entry->m_id, entry->m_lastId))
                    return true;
    }
    return false;
}

wxAuiToolBar* BarOf(int id) { return dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(id))); }

// The bar button of a command in the main window's bars.
wxAuiToolBarItem* ButtonOf(int command)
{
    for (const int bar : {ID_STANDARD_BAR, ID_FORMAT_BAR, ID_ALIGN_BAR, ID_DATABASE_BAR})
        if (wxAuiToolBar* tools = BarOf(bar))
            if (wxAuiToolBarItem* item = tools->FindTool(WxCommandId(command)))
                return item;
    return nullptr;
}

// A command's text as the language's string table gives it (its menu text or its tip).
std::string TextOf(int command) { return SplitCommandText(LoadResourceString(command)).label; }

// Whether a button's tip is the command's text: without its mnemonic and keys, the
// brackets of a Chinese mnemonic kept or not.
bool IsTipOf(const std::string& tip, const std::string& text)
{
    const wxString label = wxString::FromUTF8(text);
    const wxString shown = wxString::FromUTF8(tip);
    return !tip.empty() && (shown == wxStripMenuCodes(label, wxStrip_Menu) || shown == wxStripMenuCodes(label, wxStrip_All));
}

TEST(CommandTableWindowTest, EveryCommandIsReachedHandledAndNamed)
{
    wxDocument* doc = App().GetDocManager()->CreateDocument("", wxDOC_NEW);
    test::Settle();
    ASSERT_NE(doc, nullptr);
    CGMView& view = test::ViewOf(doc);
    std::vector<wxEvtHandler*> handlers{wxTheApp, &Frame(), App().GetDocManager(), view.GetFrame(), &view, doc,
                                        test::CanvasOf(doc)};
    for (const int bar : {ID_STANDARD_BAR, ID_FORMAT_BAR, ID_ALIGN_BAR, ID_DATABASE_BAR})
        if (wxAuiToolBar* tools = BarOf(bar))
            handlers.push_back(tools);

    // The texts in both languages: the table's, and what the bars' buttons show.
    std::map<int, std::map<int, std::string>> texts; // language -> command -> text
    std::map<int, std::map<int, std::string>> tips;
    for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_CHINESE_SIMPLIFIED}) {
        ASSERT_TRUE(language == AppOptions().m_nLanguage || Frame().SwitchUiLanguage(language)) << language;
        test::Settle(3);
        for (const CommandRow& row : kCommands) {
            texts[language][row.id] = TextOf(row.id);
            if (const wxAuiToolBarItem* button = ButtonOf(row.id))
                tips[language][row.id] = button->GetShortHelp().utf8_string();
        }
    }

    std::string summary;
    for (const CommandRow& row : kCommands) {
        SCOPED_TRACE(std::to_string(row.id) + " " + row.name);
        const Reach reach = ReachOf(row.id);
        const bool handled = std::ranges::any_of(
            handlers, [&row](wxEvtHandler* handler) { return handler && HandlesMenu(handler, WxCommandId(row.id)); });
        if (row.way == Way::window) {
            EXPECT_TRUE(reach.shown || reach.keyed) << "no menu item, bar button, key or context-menu item";
        }
        EXPECT_TRUE(handled) << "no handler in the windows";
        if (reach.shown) {
            for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_CHINESE_SIMPLIFIED})
                EXPECT_FALSE(texts[language][row.id].empty()) << "no text in language " << language;
        }
        if (reach.button) {
            const std::string& english = tips[LANGUAGE_ENGLISH][row.id];
            const std::string& chinese = tips[LANGUAGE_CHINESE_SIMPLIFIED][row.id];
            EXPECT_TRUE(IsTipOf(english, texts[LANGUAGE_ENGLISH][row.id])) << "English tip \"" << english << "\"";
            EXPECT_TRUE(IsTipOf(chinese, texts[LANGUAGE_CHINESE_SIMPLIFIED][row.id]))
                << "Chinese tip \"" << chinese << "\"";
        }
        summary += std::to_string(row.id) + " " + row.name + ":" + (reach.shown ? " shown" : "") +
                   (reach.keyed ? " key" : "") + (row.way == Way::shell ? " shell" : "") +
                   (handled ? " handled" : " NOT HANDLED") + "\n";
    }
    std::printf("%s", summary.c_str());
    test::CloseEveryDocument();
}

} // namespace
} // namespace glyph
