// A static text drawn in a colour of its own on the parent's background, in the
// system's default GUI font, in one line and cut by the window where it is wider.
// The label-setup sheet's status line switches it between black and red.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <wx/control.h>

namespace glyph {

class CColorText : public wxControl {
public:
    // wxALIGN_CENTRE_HORIZONTAL in the style centres the text.
    CColorText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);

    // The colour of the text; with `redraw` the control repaints at once, else at its
    // next repaint.
    void SetTextColor(COLORREF colour, bool redraw);
    COLORREF GetTextColor() const { return m_crText; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    COLORREF m_crText = 0;
};

} // namespace glyph
