// Every dialog of the program, sheets and the desktop's choosers included, stands
// centred on the window it belongs to each time it is shown. One event filter does
// it for all of them: where GTK or the window manager would put a dialog (the
// screen's corner, after a few openings) is not trusted.
#pragma once

class wxTopLevelWindow;

namespace glyph {

// Installs the filter once for the process; later calls do nothing.
void InstallDialogCentring();

// Centres a shown dialog on its owner now: the window it was opened for, or the
// program's main window when it has none.
void CentreOnOwner(wxTopLevelWindow& dialog);

} // namespace glyph
