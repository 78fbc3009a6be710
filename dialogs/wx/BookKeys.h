// The pages of a sheet or tabbed dialog turned by keys: Ctrl+PageDown and Ctrl+PageUp
// go through every page, both ways, wherever the keyboard is in the dialog.
#pragma once

class wxBookCtrlBase;
class wxWindow;

namespace glyph {

// Makes Ctrl+PageDown and Ctrl+PageUp turn the pages of `book` (dialogs/PageKeys.h)
// from any control of `dialog`, the window that holds it, before the control sees
// the key: GTK's notebook takes them only as they pass through it on their way up
// from the focused control, after the control had them (a list takes them to move
// its selection) and never while nothing has the focus.
//
// And the keyboard stays in the dialog as the pages change. GTK gives the focus to
// the first control of a page shown by key before the sheet shows that page's state;
// a page that then disables that control (one whose controls are all disabled) would
// leave the dialog with no focus at all, where no key reaches the dialog or the
// notebook. Once the sheet has shown a new page, a focus so lost goes to the page's
// first control that takes the keyboard, or to the tabs when it has none.
//
// Call it once for each book of a dialog.
void TurnPagesByKeys(wxWindow& dialog, wxBookCtrlBase& book);

} // namespace glyph
