#include "document/DocumentMenu.h"

namespace glyph {

namespace {

bool ItemIs(const MenuBarIds& menus, std::size_t menu, std::size_t position, int id)
{
    return menu < menus.size() && position < menus[menu].size() && menus[menu][position] == id;
}

} // namespace

std::vector<MenuItemDeletion> DocumentMenuDeletions(const MenuBarIds& menus)
{
    std::vector<MenuItemDeletion> deletions;
    const std::size_t count = menus.size();
    // The options menu, third from the end: password and login with their separator.
    if (count >= 3 && ItemIs(menus, count - 3, 3, ID_OPTIONS_PASSWORD)) {
        for (int position : {3, 2, 1})
            deletions.push_back({static_cast<int>(count - 3), position});
    }
    // The edit menu: the container-object entries and their separator.
    if (count > 5 && ItemIs(menus, 1, 14, ID_EDIT_CONTAINER_OBJECT)) {
        for (int position : {14, 13, 12, 11})
            deletions.push_back({1, position});
    }
    // The help menu.
    if (count >= 1 && menus[count - 1].size() > 3 && ItemIs(menus, count - 1, 3, ID_HELP_TRIMMED))
        deletions.push_back({static_cast<int>(count - 1), 3});
    return deletions;
}

void ApplyMenuDeletions(MenuBarIds& menus, const std::vector<MenuItemDeletion>& deletions)
{
    for (const MenuItemDeletion& d : deletions) {
        if (d.menu < 0 || static_cast<std::size_t>(d.menu) >= menus.size())
            continue;
        auto& items = menus[static_cast<std::size_t>(d.menu)];
        if (d.position >= 0 && static_cast<std::size_t>(d.position) < items.size())
            items.erase(items.begin() + d.position);
    }
}

} // namespace glyph
