// What a dialog's Help button answers: no help book ships with the program, so every
// Help button tells so in one message box, captioned with the program's name.
#pragma once

class wxWindow;

namespace glyph {

void ShowNoHelpBook(wxWindow* parent);

} // namespace glyph
