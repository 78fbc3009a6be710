// What Escape does in a dialog with one of its lists open. An open drop list, menu or
// pop-up closes alone at Escape, as a person expects, and the dialog stays as it was;
// with nothing open, Escape goes the dialog's way and cancels it. Every other key
// goes its usual way: to the open list (its arrows, Enter, typing) or to the dialog.
#pragma once

namespace glyph {

enum class OpenListKeyRoute {
    AsUsual,   // the key goes on its usual way
    CloseList, // the open list closes; the dialog does not see the key
};

OpenListKeyRoute RouteOfKey(bool escape, bool listOpen);

} // namespace glyph
