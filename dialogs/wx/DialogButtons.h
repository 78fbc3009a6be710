// The row of buttons at the foot of a dialog, in the desktop's order. GTK's standard
// button sizer puts the affirmative button (OK, Export, Print) at the right end,
// Cancel before it and an alternative that also ends the dialog (New, Preview) before
// Cancel; Help stands at the left end, and the buttons that work inside the dialog
// without ending it (the previous and next page of a list) follow Help there. Every
// dialog with buttons of its own lays them through this row, so each kind of button
// has the same place in all of them.
#pragma once

#include <vector>

class wxButton;
class wxSizer;

namespace glyph {

enum class ButtonPlace { affirmative, alternative, cancel, help, inside };

struct PlacedButton {
    wxButton* button = nullptr;
    ButtonPlace place = ButtonPlace::inside;
};

// Lays the buttons (children of one dialog) in one row in the order above and returns
// the row for the dialog's sizer. The affirmative button becomes the default, which
// Enter presses, and the keyboard's tab order among the buttons follows the row.
// `buttons` holds at most one affirmative, one alternative and one Cancel; the
// buttons of one left-hand place keep the order given.
wxSizer* MakeButtonRow(const std::vector<PlacedButton>& buttons);

} // namespace glyph
