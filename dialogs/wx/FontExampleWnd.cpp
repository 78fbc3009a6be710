#include "dialogs/wx/FontExampleWnd.h"

#include "dialogs/FontSample.h"
#include "dialogs/wx/WxCairo.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace glyph {

CFontExampleWnd::CFontExampleWnd(wxWindow* parent, wxWindowID id, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN);
    Bind(wxEVT_PAINT, &CFontExampleWnd::OnPaint, this);
}

void CFontExampleWnd::SetSampleFont(const LOGFONT& font, int spacing)
{
    CFont made;
    if (!made.CreateFontIndirect(font))
        return;
    m_font = made;
    m_nSpacing = spacing;
    Refresh(false);
    Update();
}

void CFontExampleWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    const wxSize size = GetClientSize();
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour fore = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    paint.SetBackground(wxBrush(back));
    paint.Clear();
    if (m_font.IsNull())
        return;
    CDC dc = AttachPaintDC(paint, this);
    if (!dc.IsValid())
        return;
    DrawFontSample(dc, CRect(0, 0, size.x, size.y), m_font, m_nSpacing, RGB(fore.Red(), fore.Green(), fore.Blue()));
}

} // namespace glyph
