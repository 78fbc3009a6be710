// The four bars' buttons against the document menu and the update rules, without a
// window: one table row for every button, naming whether its command has a menu item
// and the rule that enables it; each row is checked in every mode with nothing, one,
// two and three objects selected, before and after an edit. A button that no update
// answers (so that it keeps whatever state it had), a button whose command is not its
// menu item's, and a rule that differs from the command's all fail here.
#include "EditorTestSupport.h"

#include "editor/MenuData.h"
#include "editor/ViewInput.h"
#include "editor/WindowCommandUpdate.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace glyph::test {
namespace {

// What a context offers the rules.
struct Situation {
    int selected = 0;
    bool textSelected = false;
    ViewModes modes;
    bool modified = false;
    bool canUndo = false;
    bool canRedo = false;
};

bool E0(const Situation& s) { return !s.modes.templateMode && !s.modes.printOnly; }
bool E1(const Situation& s) { return !s.modes.printOnly; }

using Rule = std::function<bool(const Situation&)>;
const Rule kFrame = nullptr; // the main frame's own command: the window leaves it
const Rule kAlways = [](const Situation&) { return true; };
const Rule kNever = [](const Situation&) { return false; };
Rule E0AtLeast(int n)
{
    return [n](const Situation& s) { return E0(s) && s.selected >= n; };
}

struct ButtonRow {
    int command;
    bool menuItem; // the document menu has an item of this command
    Rule enabled;
};

// Every button of the four bars, with the rule of its command.
const std::map<int, ButtonRow>& Rows()
{
    const Rule textStyle = [](const Situation& s) { return E0(s) && s.textSelected; };
    static const std::map<int, ButtonRow> rows = [&] {
        std::map<int, ButtonRow> table;
        const auto add = [&table](int command, bool menuItem, Rule rule) { table[command] = {command, menuItem, rule}; };
        // The standard bar.
        add(ID_FILE_NEW, true, kFrame);
        add(ID_FILE_OPEN, true, kFrame);
        add(ID_APP_ABOUT, true, kFrame);
        add(ID_FILE_SAVE, true, [](const Situation& s) { return s.modified; });
        add(57635, true, E0AtLeast(1));                                             // cut
        add(57634, true, [](const Situation& s) { return s.selected > 0; });        // copy, on templates too
        add(57637, true, kNever);                                                   // paste: nothing of ours on the clipboard
        add(ID_EDIT_UNDO, true, [](const Situation& s) { return s.canUndo; });
        add(ID_EDIT_REDO, true, [](const Situation& s) { return s.canRedo; });
        add(ID_FILE_PRINT, true, kAlways); // nothing of the view limits Print
        // The drawing tools have no menu item; the data and zoom tools stay in every mode.
        for (const int tool : {32800, 32802, 32801, 32803, 32804, 32805, 32807})
            add(tool, false, [](const Situation& s) { return !s.modes.templateMode && !s.modes.printOnly; });
        add(32947, false, kNever); // the RFID tool command does nothing
        add(32806, false, kAlways);
        add(32810, false, kAlways);
        // The format bar: the text styles and alignments of the selected texts.
        for (const int style : {32870, 32871, 32872, 32878, 32874, 32875, 32876, 32877})
            add(style, false, textStyle);
        add(32873, false, kNever); // colour: the document's printer draws none
        add(32830, true, E0AtLeast(2));                                              // group
        add(32831, true, kNever);                                                    // ungroup: no group selected
        add(32769, true, E0AtLeast(1));                                              // properties
        // The alignment bar.
        for (const int align : {32836, 32837, 32838, 32839, 32845, 32846, 32842, 32843, 32844})
            add(align, true, E0AtLeast(2));
        for (const int centre : {32852, 32853})
            add(centre, true, E0AtLeast(1));
        for (const int spacing : {32840, 32841})
            add(spacing, true, E0AtLeast(3));
        // The database bar: set-up outside print-only mode; the record buttons need data.
        add(32861, true, E1);
        for (const int record : {32901, 32902, 32903, 32904, 32900, 32906})
            add(record, true, kNever);
        return table;
    }();
    return rows;
}

bool InMenu(const std::vector<MenuEntry>& items, int command)
{
    return std::ranges::any_of(items, [command](const MenuEntry& item) {
        return item.id == command || (item.IsPopup() && InMenu(item.items, command));
    });
}

std::vector<int> BarButtons()
{
    std::vector<int> buttons;
    for (const auto bar : {StandardBarCommands(), FormatBarCommands(), AlignBarCommands(), DatabaseBarCommands()})
        for (const int command : bar)
            if (command != 0)
                buttons.push_back(command);
    return buttons;
}

class BarButtonsTest : public EditorTest {};

TEST_F(BarButtonsTest, EveryButtonIsItsMenuItemsCommandWithItsRule)
{
    const MenuBar menus = TrimMenuBar(DocumentMenuBar());
    std::set<int> seen;
    for (const int command : BarButtons()) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(seen.insert(command).second) << "one button a command";
        const auto row = Rows().find(command);
        ASSERT_NE(row, Rows().end()) << "a button without a rule in this table";
        bool inMenu = false;
        for (const MenuEntry& menu : menus)
            inMenu = inMenu || InMenu(menu.items, command);
        EXPECT_EQ(inMenu, row->second.menuItem);
        const auto ids = WindowCommandIds();
        EXPECT_EQ(std::ranges::find(ids, command) != ids.end(), row->second.enabled != nullptr)
            << "the document window answers every button but the frame's";
    }
    EXPECT_EQ(seen.size(), Rows().size()) << "every row is a button";
    EXPECT_TRUE(seen.contains(ID_FILE_PRINT)) << "the standard bar prints";
}

TEST_F(BarButtonsTest, EveryButtonFollowsItsRuleInEveryMode)
{
    CDrawObj* first = AddRect(doc, {500, 500, 1500, 1500});
    CDrawObj* second = AddRect(doc, {2000, 500, 3000, 1500});
    CDrawText* text = AddText(doc, {500, 3000}, "label");
    const struct {
        const char* name;
        std::vector<CDrawObj*> selection;
    } selections[] = {{"none", {}}, {"a text", {text}}, {"two", {first, second}}, {"three", {first, second, text}}};
    const struct {
        const char* name;
        ViewModes modes;
    } modes[] = {{"editing", {}}, {"template", {true, false}}, {"print-only", {false, true}}};

    for (const bool edited : {false, true}) {
        if (edited) {
            // Two moves of different objects, one undone: an undo and a redo are left.
            view.SelectOnly({first});
            ViewKeyDown(view, {}, VK_RIGHT);
            view.SelectOnly({second});
            ViewKeyDown(view, {}, VK_DOWN);
            History().Undo();
        }
        for (const auto& selection : selections) {
            for (const auto& mode : modes) {
                SCOPED_TRACE(std::string(selection.name) + ", " + mode.name + (edited ? ", edited" : ""));
                view.Select(nullptr);
                for (CDrawObj* object : selection.selection)
                    view.Select(object, true);
                Situation s;
                s.selected = static_cast<int>(selection.selection.size());
                s.textSelected = std::ranges::find(selection.selection, text) != selection.selection.end();
                s.modes = mode.modes;
                s.modified = doc.IsModified();
                s.canUndo = History().CanUndo();
                s.canRedo = History().CanRedo();
                EXPECT_EQ(s.canUndo && s.canRedo, edited);
                const ViewCommandContext context{view, mode.modes, SHAPE_SELECT};
                for (const int command : BarButtons()) {
                    const ButtonRow& row = Rows().at(command);
                    const std::optional<ViewCommandState> state = UpdateWindowCommand(command, context);
                    if (!row.enabled) {
                        EXPECT_FALSE(state.has_value()) << command << " is the frame's";
                        continue;
                    }
                    ASSERT_TRUE(state.has_value()) << command << " has no update";
                    EXPECT_EQ(state->enabled, row.enabled(s)) << command;
                }
            }
        }
    }
}

} // namespace
} // namespace glyph::test
