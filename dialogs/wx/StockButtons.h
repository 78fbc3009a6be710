// The stock OK, Cancel, Help and Apply buttons that wx makes for a sheet or dialog
// carry no access key: their letters would take those of the pages' own controls,
// and Enter and Escape answer OK and Cancel. The buttons whose texts a dialog names
// itself keep their keys.
#pragma once

#include <string>

class wxButton;
class wxWindow;

namespace glyph {

// The text of a stock button of that id, without an access key: OK in the program's
// own words, the others in the toolkit's.
std::string PlainStockButtonText(int id);

// A button of a stock id whose text is that id's stock text, with or without its
// key, is drawn by GTK as its stock item, key included: this draws the button's own
// text instead when that text has no key.
void ShowTextAsGiven(wxButton& button);

// Gives every stock button under `window` that still shows its stock text the text
// above; call it once the buttons are made, before the window is laid out.
void PlainStockButtons(wxWindow& window);

} // namespace glyph
