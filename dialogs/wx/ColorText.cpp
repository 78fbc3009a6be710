#include "dialogs/wx/ColorText.h"

#include "dialogs/ColorTextLayout.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace glyph {

CColorText::CColorText(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                       const wxSize& size, long style)
{
    // Nothing is erased: what the parent drew stays behind the text.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, style | wxBORDER_NONE);
    SetLabel(label);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &CColorText::OnPaint, this);
}

void CColorText::SetTextColor(COLORREF colour, bool redraw)
{
    m_crText = colour;
    if (redraw)
        Refresh(true);
}

wxSize CColorText::DoGetBestSize() const
{
    wxClientDC dc(const_cast<CColorText*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(GetLabel());
}

void CColorText::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxString text = GetLabel();
    if (text.empty())
        return;
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxColour(m_crText & 0xFF, (m_crText >> 8) & 0xFF, (m_crText >> 16) & 0xFF));
    const wxSize client = GetClientSize();
    const int width = dc.GetTextExtent(text).x;
    dc.DrawText(text, ColorTextX(0, client.x, width, HasFlag(wxALIGN_CENTRE_HORIZONTAL)), 0);
}

} // namespace glyph
