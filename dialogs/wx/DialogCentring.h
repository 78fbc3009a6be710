// Every dialog of the program, sheets, message boxes and the desktop's choosers
// included, stands centred with its whole frame on the window it belongs to each
// time it is shown. One event filter does it for wx's dialogs, hooks on GTK's events
// for the dialogs GTK shows itself (message boxes, the colour and font choosers):
// where GTK or the window manager would put a dialog (the screen's corner after a few
// openings, a message box some 20 pixels low) is not trusted.
#pragma once

class wxTopLevelWindow;

namespace glyph {

// Installs the filter and the hooks once for the process; later calls do nothing.
void InstallDialogCentring();

// Centres a shown dialog on its owner now: the window it was opened for, or the
// program's main window when it has none.
void CentreOnOwner(wxTopLevelWindow& dialog);

} // namespace glyph
