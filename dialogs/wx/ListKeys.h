// The keys of an open list that wx draws itself (a wxComboCtrl of any kind: the
// owner-drawn wxOwnerDrawnComboBox, and any later one), held to the rule of
// dialogs/OpenListKeys.h in every window of the program.
//
// wx hands each key to the char hooks of the windows that hold the focused control
// (the page, the dialog) before the control or its pop-up sees it, and a dialog
// cancels itself at Escape there: Escape on such an open list would throw the whole
// dialog away. The lists GTK draws (wxChoice, wxComboBox, wxBitmapComboBox) and the
// pop-up menus take the keyboard themselves while they are open, and no key reaches
// wx until they close.
#pragma once

namespace glyph {

// Installs the event filter once for the process; later calls do nothing. While a
// wxComboCtrl's pop-up is open, Escape on it or its pop-up closes the pop-up and goes
// no further; other keys go their usual way.
void InstallListKeys();

} // namespace glyph
