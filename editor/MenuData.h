// The program's two menu bars as data: the main frame's own bar, shown while no
// document is open, and the document bar. Each item's text is the string of its
// command id (a pop-up's the string of its title id); the shell builds the windows'
// menus from these and trims them with the document type's deletions.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Command ids of the shell.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// The File menu's recent-file entries take the ids from this one on.
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_DEFAULT_HELP = 57671;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_FILE_CLOSE_ALL = 32772;
inline constexpr int ID_FILE_SAVE_AS_TEMPLATE = 32773;
inline constexpr int ID_DOC_REMARK = 32774;
inline constexpr int ID_VIEW_ALIGNBAR = 32814;
inline constexpr int ID_VIEW_FORMATBAR = 32815;
inline constexpr int ID_VIEW_DATABASEBAR = 32816;
inline constexpr int ID_VIEW_OBJECT_INFO = 32817;
inline constexpr int ID_SYSTEM_OPTIONS = 32860;
inline constexpr int ID_HELP_WEB = 32921;
// Titles of the pop-ups that the object menus and the context menu share.
inline constexpr int IDS_MENU_ALIGN = 19108;
inline constexpr int IDS_MENU_SIZE = 19109;
inline constexpr int IDS_MENU_ROTATE = 19110;
inline constexpr int IDS_MENU_LABEL_ROTATION = 19111;
inline constexpr int IDS_MENU_ORDER = 19112;

// The Window menu lists the open documents from this id on.
inline constexpr int ID_WINDOW_FIRST_CHILD = 0xFF00;

struct MenuEntry {
    int id = 0;                     // command id; 0 for a separator or a pop-up
    int textId = 0;                 // a pop-up's title string; commands use their id
    std::vector<MenuEntry> items;   // a pop-up's entries

    bool IsSeparator() const { return id == 0 && textId == 0; }
    bool IsPopup() const { return id == 0 && textId != 0; }
};
using MenuBar = std::vector<MenuEntry>;

// Whether a command's update handler sets a check or radio mark on its items: such
// commands are check items in every menu (the bar toggles, the zoom tools, the label
// rotations, the drawing tools, the object information).
bool IsMarkedCommand(int id);

// A command's string: "prompt\ntip" gives the status-bar prompt and the short text
// that is the tool tip and the menu text; a string without a line feed is the menu
// text alone, with no prompt.
struct CommandText {
    std::string label;
    std::string prompt;
};
CommandText SplitCommandText(std::string_view text);

// The main frame's bar (no document open) and the document bar, as loaded.
MenuBar FrameMenuBar();
MenuBar DocumentMenuBar();
// The bar less the entries the document type trims (DocumentMenuDeletions).
MenuBar TrimMenuBar(MenuBar bar);
// Index of the Window menu in a bar from DocumentMenuBar, trimmed or not.
int WindowMenuIndex(const MenuBar& bar);

// The buttons of the four bars, in order, as command ids (0 is a separator): the
// standard bar (file and edit commands, then the drawing tools), the format bar's
// buttons after its two combos, the alignment bar and the database bar. A button
// runs the command of the menu item with its id and is enabled exactly when that
// item is.
std::span<const int> StandardBarCommands();
std::span<const int> FormatBarCommands();
std::span<const int> AlignBarCommands();
std::span<const int> DatabaseBarCommands();

} // namespace glyph
