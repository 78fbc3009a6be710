// Where a key pressed in a dialog goes while one of its lists is open. An open drop
// list, menu or pop-up has every key until it closes, as a person expects: Escape
// closes it alone, the arrows and Enter choose in it, and the dialog's own keys
// (Escape cancelling it, the keys that turn its pages or move to a caption's control)
// wait until it has closed. With nothing open, keys go the dialog's way: a second
// Escape cancels the dialog.
#pragma once

namespace glyph {

enum class OpenListKeyRoute {
    Dialog,    // nothing open: the dialog and its pages have the key first
    List,      // the open list takes the key as its own
    CloseList, // the open list closes; the dialog stays as it was
};

OpenListKeyRoute RouteOfKey(bool escape, bool listOpen);

} // namespace glyph
