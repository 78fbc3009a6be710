// The document type trims the shared menu of entries that this build does not
// offer: the password and login entries of the options menu, the container-object
// entries of the edit menu and one help entry. The shell applies the deletions to
// its menu bar in the order given.
#pragma once

#include <vector>

namespace glyph {

inline constexpr int ID_OPTIONS_PASSWORD = 32863;
inline constexpr int ID_EDIT_CONTAINER_OBJECT = 57872;
inline constexpr int ID_HELP_TRIMMED = 32922;

// The menu bar as the item ids of each menu, left to right (separators as 0).
using MenuBarIds = std::vector<std::vector<int>>;

struct MenuItemDeletion {
    int menu;       // index in the menu bar
    int position;   // item position in that menu at the time of the deletion
    friend bool operator==(const MenuItemDeletion&, const MenuItemDeletion&) = default;
};

// The deletions, in order, for the menu bar.
std::vector<MenuItemDeletion> DocumentMenuDeletions(const MenuBarIds& menus);
// Applies the deletions to the ids (what the shell does to its menu bar).
void ApplyMenuDeletions(MenuBarIds& menus, const std::vector<MenuItemDeletion>& deletions);

} // namespace glyph
