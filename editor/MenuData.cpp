#include "editor/MenuData.h"

#include "document/DocumentMenu.h"

#include <algorithm>
#include <iterator>

namespace glyph {

namespace {

// Pop-up title strings.
constexpr int IDS_MENU_FILE = 19100;
constexpr int IDS_MENU_EDIT = 19101;
constexpr int IDS_MENU_VIEW = 19102;
constexpr int IDS_MENU_ARRANGE = 19103;
constexpr int IDS_MENU_DATABASE = 19104;
constexpr int IDS_MENU_OPTIONS = 19105;
constexpr int IDS_MENU_WINDOW = 19106;
constexpr int IDS_MENU_HELP = 19107;

// Container-object entries the edit menu carries before it is trimmed.
constexpr int ID_OLE_INSERT_NEW = 57856;
constexpr int ID_OLE_EDIT_LINKS = 57857;
constexpr int ID_OPTIONS_LOGIN = 32862;

// Commands whose update handlers mark their items.
constexpr int kMarkedCommands[] = {
    ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_ALIGNBAR, ID_VIEW_FORMATBAR, ID_VIEW_DATABASEBAR,
    32800, 32801, 32802, 32803, 32804, 32805, 32806, 32807, 32810, 32947, // the drawing tools
    32811, 32813,                                                         // zoom out, zoom in
    32924, 32925, 32926, 32927,                                           // the label's display rotation
    ID_VIEW_OBJECT_INFO,
};

const MenuEntry kSeparator{};

// The bars' buttons; 0 is a separator.
constexpr int kStandardBar[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, 57635, 57634, 57637, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0,
    ID_FILE_PRINT, 0, ID_APP_ABOUT, 0,
    32800, 32802, 32801, 32803, 32804, 32805, 32806, 32810, 32807, 32947, // the drawing tools
};
constexpr int kFormatBar[] = {32870, 32871, 32872, 32878, 32873, 0, 32874, 32875, 32876,
                              32877, 0,     32830, 32831, 0,     32769};
constexpr int kAlignBar[] = {32836, 32837, 32838, 32839, 32845, 32846, 0, 32852, 32853,
                             0,     32842, 32843, 32844, 0,     32840, 32841};
constexpr int kDatabaseBar[] = {32861, 0, 32901, 32902, 32903, 32904, 0, 32900, 32906};

MenuEntry Popup(int titleId, std::vector<MenuEntry> items) { return {0, titleId, std::move(items)}; }
MenuEntry Command(int id) { return {id, id, {}}; }

std::vector<MenuEntry> Commands(std::initializer_list<int> ids)
{
    std::vector<MenuEntry> items;
    for (const int id : ids)
        items.push_back(id == 0 ? kSeparator : Command(id));
    return items;
}

MenuEntry OptionsMenu()
{
    return Popup(IDS_MENU_OPTIONS, Commands({ID_SYSTEM_OPTIONS, 0, ID_OPTIONS_LOGIN, ID_OPTIONS_PASSWORD}));
}

MenuEntry HelpMenu()
{
    return Popup(IDS_MENU_HELP, Commands({ID_HELP_FINDER, 0, ID_HELP_WEB, ID_HELP_TRIMMED, 0, ID_APP_ABOUT}));
}

MenuBarIds ItemIds(const MenuBar& bar)
{
    MenuBarIds ids;
    for (const MenuEntry& menu : bar) {
        auto& row = ids.emplace_back();
        for (const MenuEntry& item : menu.items)
            row.push_back(item.id);
    }
    return ids;
}

} // namespace

bool IsMarkedCommand(int id)
{
    return std::find(std::begin(kMarkedCommands), std::end(kMarkedCommands), id) != std::end(kMarkedCommands);
}

CommandText SplitCommandText(std::string_view text)
{
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos)
        return {std::string(text), {}};
    return {std::string(text.substr(lineFeed + 1)), std::string(text.substr(0, lineFeed))};
}

MenuBar FrameMenuBar()
{
    return {
        Popup(IDS_MENU_FILE, Commands({ID_FILE_NEW, ID_FILE_OPEN, 0, ID_FILE_PRINT_SETUP, 0, ID_APP_EXIT})),
        OptionsMenu(),
        Popup(IDS_MENU_VIEW, Commands({ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})),
        HelpMenu(),
    };
}

MenuBar DocumentMenuBar()
{
    std::vector<MenuEntry> view = Commands({ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_FORMATBAR, ID_VIEW_ALIGNBAR,
                                            ID_VIEW_DATABASEBAR, 0, 32813, 32811, 32812, 0});
    view.push_back(Popup(IDS_MENU_LABEL_ROTATION, Commands({32924, 32925, 32926, 32927})));
    view.push_back(kSeparator);
    view.push_back(Command(ID_VIEW_OBJECT_INFO));

    std::vector<MenuEntry> arrange = Commands({32830, 32831, 32850, 0});
    arrange.push_back(Popup(IDS_MENU_ALIGN, Commands({32836, 32837, 32838, 32839, 32846, 32845, 0, 32852, 32853,
                                                      32930, 32931, 32932, 32933})));
    arrange.push_back(Popup(IDS_MENU_SIZE, Commands({32842, 32843, 32844, 0, 32840, 32841})));
    arrange.push_back(Popup(IDS_MENU_ROTATE, Commands({32847, 32848, 32849})));
    arrange.push_back(Popup(IDS_MENU_ORDER, Commands({32834, 32833, 32832, 32835})));

    return {
        Popup(IDS_MENU_FILE, Commands({ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_CLOSE_ALL, ID_FILE_SAVE,
                                       ID_FILE_SAVE_AS, ID_FILE_SAVE_AS_TEMPLATE, 0, 32770, ID_DOC_REMARK, 0,
                                       ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, 0, ID_APP_EXIT})),
        Popup(IDS_MENU_EDIT, Commands({ID_EDIT_UNDO, ID_EDIT_REDO, 0, 57635, 57634, 57637, 57632, 57642, 0, 32769,
                                       32910, 0, ID_OLE_INSERT_NEW, ID_OLE_EDIT_LINKS, ID_EDIT_CONTAINER_OBJECT})),
        Popup(IDS_MENU_VIEW, std::move(view)),
        Popup(IDS_MENU_ARRANGE, std::move(arrange)),
        Popup(IDS_MENU_DATABASE, Commands({32861, 32907, 0, 32900, 32901, 32902, 32903, 32904, 32906, 0, 32938})),
        OptionsMenu(),
        Popup(IDS_MENU_WINDOW, {}),
        HelpMenu(),
    };
}

MenuBar TrimMenuBar(MenuBar bar)
{
    for (const MenuItemDeletion& d : DocumentMenuDeletions(ItemIds(bar))) {
        auto& items = bar[static_cast<std::size_t>(d.menu)].items;
        items.erase(items.begin() + d.position);
    }
    return bar;
}

int WindowMenuIndex(const MenuBar& bar)
{
    for (std::size_t i = 0; i < bar.size(); ++i)
        if (bar[i].textId == IDS_MENU_WINDOW)
            return static_cast<int>(i);
    return -1;
}

std::span<const int> StandardBarCommands() { return kStandardBar; }
std::span<const int> FormatBarCommands() { return kFormatBar; }
std::span<const int> AlignBarCommands() { return kAlignBar; }
std::span<const int> DatabaseBarCommands() { return kDatabaseBar; }

} // namespace glyph
