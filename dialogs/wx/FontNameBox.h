// A font-name combo box: the faces of a document's font catalogue, sorted, each with
// the icon of its font type (TrueType, printer font, OpenType); the item data is the
// font type. The object property pages and the format bar use it.
#pragma once

#include "dialogs/FontChoices.h"

#include <wx/bmpcbox.h>

#include <vector>

namespace glyph {

class CFontsEnum;

class CFontNameBox : public wxBitmapComboBox {
public:
    CFontNameBox(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);

    // Empties the list; with a catalogue, lists its faces that pass the filter
    // (FONTFILTER_ALL, _SYSTEM, _PRINTER, _TYPE3).
    void FillFonts(const CFontsEnum* fonts, int filter = FONTFILTER_ALL);
    // Shows exactly these faces with their font types, in this order.
    void SetFaces(const std::vector<std::string>& faces, const std::vector<int>& types);
    // The font type of an item; -1 outside the list.
    int GetFontType(int index) const;

    // A key pressed in the box: the box is read-only and has no text field, whose input
    // method wx would hand the key all the same (a toolkit critical for each key).
    int GTKIMFilterKeypress(GdkEventKey* event) const override;
};

// The icon of a font type (the strip of the data folder's font-type bitmap).
wxBitmap FontTypeIcon(int type);

} // namespace glyph
