// The editing view's commands as one table: for every command id, the undoable
// command it submits (op code and the factory that makes it) or the action it runs,
// the rule that enables it, and the check mark or text its update sets. The wx view
// binds every row (editor/wx/ViewCommands.cpp): its update handler shows
// UpdateViewCommand, its menu handler runs RunViewCommand, which tests the enable
// rule again, so a key never runs a disabled command.
//
// Adding a command that another file builds: its row is already in the table of
// ViewCommandTable.cpp with `NotBuilt` as its factory (such a row stays disabled).
// Replace `NotBuilt` by `MakeViewCommand<CYourCommand>` (a class constructed with
// (name id, op, view)), or by a factory function of your own for a command that
// needs more arguments or may decide to submit nothing (answer nullptr); include
// your header there. A command without an undoable command object (a dialog that
// changes nothing undoable, say) names an action function instead and keeps
// `nullptr` as its factory. Either function is GUI-free: a window it needs opens
// through a seam that the wx layer installs. The menu handler and the update
// handler need no other change.
#pragma once

#include "editor/Command.h"
#include "editor/ViewInput.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyph {

class CDrawObj;
class CGMDoc;
class IDocumentView;

// Command ids of the view's commands.
inline constexpr int ID_EDIT_PROPERTIES = 32769;
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_PROMPT_VAR_ORDER = 32938;
inline constexpr int ID_CANCEL_EDIT_COMMAND = 32768;
inline constexpr int ID_OLE_INSERT_NEW_OBJECT = 57856;
inline constexpr int ID_ARRANGE_GROUP = 32830;
inline constexpr int ID_ARRANGE_UNGROUP = 32831;
inline constexpr int ID_ARRANGE_TO_FRONT = 32834;
inline constexpr int ID_ARRANGE_FORWARD = 32833;
inline constexpr int ID_ARRANGE_BACKWARD = 32832;
inline constexpr int ID_ARRANGE_TO_BACK = 32835;
inline constexpr int ID_ALIGN_LEFT = 32836;
inline constexpr int ID_ALIGN_RIGHT = 32837;
inline constexpr int ID_ALIGN_TOP = 32838;
inline constexpr int ID_ALIGN_BOTTOM = 32839;
inline constexpr int ID_ALIGN_HORZ_CENTER = 32845;
inline constexpr int ID_ALIGN_VERT_CENTER = 32846;
inline constexpr int ID_CENTER_HORZ = 32852;
inline constexpr int ID_CENTER_VERT = 32853;
inline constexpr int ID_ALIGN_LABEL_TOP = 32930;
inline constexpr int ID_ALIGN_LABEL_LEFT = 32931;
inline constexpr int ID_ALIGN_LABEL_RIGHT = 32932;
inline constexpr int ID_ALIGN_LABEL_BOTTOM = 32933;
inline constexpr int ID_SPACE_HORZ = 32840;
inline constexpr int ID_SPACE_VERT = 32841;
inline constexpr int ID_SAME_WIDTH = 32842;
inline constexpr int ID_SAME_HEIGHT = 32843;
inline constexpr int ID_SAME_SIZE = 32844;
inline constexpr int ID_ROTATE_LEFT = 32847;
inline constexpr int ID_ROTATE_180 = 32848;
inline constexpr int ID_ROTATE_RIGHT = 32849;
inline constexpr int ID_ARRANGE_LOCK = 32850;
inline constexpr int ID_FORMAT_BOLD = 32870;
inline constexpr int ID_FORMAT_ITALIC = 32871;
inline constexpr int ID_FORMAT_UNDERLINE = 32872;
inline constexpr int ID_FORMAT_INVERSE = 32878;
inline constexpr int ID_FORMAT_COLOR = 32873;
inline constexpr int ID_TEXT_ALIGN_LEFT = 32874;
inline constexpr int ID_TEXT_ALIGN_RIGHT = 32876;
inline constexpr int ID_TEXT_ALIGN_CENTER = 32875;
inline constexpr int ID_TEXT_ALIGN_JUSTIFY = 32877;
inline constexpr int ID_VIEW_ZOOM_OUT = 32811;
inline constexpr int ID_VIEW_ZOOM_IN = 32813;
inline constexpr int ID_VIEW_FIT_WINDOW = 32812;
inline constexpr int ID_VIEW_ROTATE_NORMAL = 32924;
inline constexpr int ID_VIEW_ROTATE_LEFT = 32925;
inline constexpr int ID_VIEW_ROTATE_RIGHT = 32926;
inline constexpr int ID_VIEW_ROTATE_180 = 32927;
inline constexpr int ID_LABEL_SETUP = 32770;
inline constexpr int ID_DATABASE_SETUP = 32861;
inline constexpr int ID_DATABASE_REMOVE = 32907;
inline constexpr int ID_EXPORT_BARCODE = 32910;
inline constexpr int ID_OPTIONS_LOGIN_COMMAND = 32862;
inline constexpr int ID_OPTIONS_PASSWORD_COMMAND = 32863;

// The lock command's two texts.
inline constexpr int IDS_LOCK_POSITION = 19006;   // "位置锁定"
inline constexpr int IDS_UNLOCK_POSITION = 19007; // "取消位置锁定"

// Who may run a command before its own test: E0 is neither a template nor
// print-only mode, E1 not print-only mode.
enum class ModeRule { always, never, E0, E1 };

// What an update sets: the enabled state always; a check (radio) mark and a text
// only when the rule names one.
struct ViewCommandState {
    bool enabled = false;
    std::optional<bool> checked;
    std::optional<std::string> text;
    friend bool operator==(const ViewCommandState&, const ViewCommandState&) = default;
};

// What an update rule and a handler see: the view (its document, selection and
// zoom), the modes and the current tool shape.
struct ViewCommandContext {
    IDocumentView& view;
    ViewModes modes;
    int currentShape = 0;

    CGMDoc* Document() const;
    const std::vector<CDrawObj*>& Selection() const;
};

// Makes the row's command for the view (nullptr: nothing to submit this time).
using ViewCommandFactory = std::unique_ptr<CCommand> (*)(int nameId, int op, IDocumentView& view);
// Runs a command that submits no command object.
using ViewCommandAction = void (*)(const ViewCommandContext& context);
// The row's own rule after the mode and count rules held: may disable, mark, name.
using ViewCommandTest = void (*)(const ViewCommandContext& context, ViewCommandState& state);

template <class T>
std::unique_ptr<CCommand> MakeViewCommand(int nameId, int op, IDocumentView& view)
{
    return std::make_unique<T>(nameId, op, &view);
}
// The factory of a command whose class another part of the editor builds: the row
// stays disabled until the class is named in its place.
std::unique_ptr<CCommand> NotBuilt(int nameId, int op, IDocumentView& view);

struct ViewCommandRow {
    int id = 0;
    int op = 0;                           // 0: the row submits no command object
    ModeRule mode = ModeRule::always;
    int minSelected = 0;                  // n, the number of selected objects
    int maxSelected = -1;                 // -1: any
    ViewCommandTest test = nullptr;       // further rule, marks and texts
    ViewCommandFactory make = nullptr;    // the command to submit
    ViewCommandAction action = nullptr;   // or what to run
    // No factory and no action: the view only updates the command (the document
    // handles it).
    bool UpdateOnly() const { return make == nullptr && action == nullptr; }
};

// Every command of the view, in menu order.
std::span<const ViewCommandRow> ViewCommandRows();
const ViewCommandRow* FindViewCommand(int id);

// The update of one row.
ViewCommandState UpdateViewCommand(const ViewCommandRow& row, const ViewCommandContext& context);
// Tests the row's enable rule again and runs it: submits its command to the
// document's history or runs its action. False when disabled, when the factory made
// nothing or when the command did nothing.
bool RunViewCommand(const ViewCommandRow& row, const ViewCommandContext& context);

// The document window's keys (accelerator table 128): modifier bits and a virtual
// key, for a command id.
inline constexpr int KEYMOD_CTRL = 0x1;
inline constexpr int KEYMOD_ALT = 0x2;
inline constexpr int KEYMOD_SHIFT = 0x4;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_OEM_PLUS = 0xBB;  // the main keyboard's "=" and "+" key
inline constexpr int VK_OEM_MINUS = 0xBD; // the main keyboard's "-" key

struct ViewKey {
    int modifiers = 0;
    int key = 0; // virtual key; letters and digits as their upper-case character
    int command = 0;
};
std::span<const ViewKey> ViewKeys();
// The text of a command's first key as a menu shows it ("Ctrl+Z", "Alt+Enter",
// "Delete"); empty for a command without a key.
std::string MenuKeyText(int command);
// A menu item's text with its command's key after a tab, unless the text names a key
// already or the command has none.
std::string WithMenuKey(int command, std::string label);

} // namespace glyph
