#include "dialogs/wx/LabelPreviewPanel.h"

#include "dialogs/wx/WxCairo.h"
#include "platform/gdi/DeviceContext.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace glyph {

CLabelPreviewPanel::CLabelPreviewPanel(wxWindow* parent, wxWindowID id, CLabelPreviewWnd& preview)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(CLabelPreviewWnd::kSize, CLabelPreviewWnd::kSize)),
      m_preview(preview)
{
    SetMinSize(wxSize(CLabelPreviewWnd::kSize, CLabelPreviewWnd::kSize));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        CDC image = CDC::CreateColor(CLabelPreviewWnd::kSize, CLabelPreviewWnd::kSize);
        m_preview.Paint(image, RGB(face.Red(), face.Green(), face.Blue()));
        CopyToPaintDC(dc, image, 0, 0);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (m_preview.OnLButtonDown(CPoint{event.GetX(), event.GetY()}))
            Refresh();
        event.Skip();
    });
}

} // namespace glyph
