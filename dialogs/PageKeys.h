// The keys that turn the pages of a sheet or tabbed dialog wherever the keyboard is
// in it, before any control takes them: Ctrl+PageDown shows the next page, Ctrl+PageUp
// the previous one; past the last page comes the first, before the first the last.
#pragma once

#include <optional>

namespace glyph {

enum class PageKey { Other, PageUp, PageDown };

struct PageKeyPress {
    PageKey key = PageKey::Other;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// The page a key press shows in a sheet of `count` pages showing page `current` (-1
// none): none when the press turns no page (another key, Ctrl with Shift or Alt, no
// Ctrl, a sheet without pages).
std::optional<int> PageAfterKey(const PageKeyPress& press, int current, int count);

} // namespace glyph
