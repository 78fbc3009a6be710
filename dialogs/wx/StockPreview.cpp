/*
 * Draws a scaled preview of a label format's page and its label grid into a borderless window. The
 * constructor binds OnPaint, and OnPaint redraws everything from the format's current values. The
 * window keeps a reference to the format, so the format must outlive it.
 */
#include "dialogs/wx/StockPreview.h"

#include "document/LabelFormat.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>

namespace glyph {

namespace {

// A grid of more labels than this is drawn as its first labels only.
constexpr int kMaxDrawnLabels = 4096;

} // namespace

CStockPreview::CStockPreview(wxWindow* parent, wxWindowID id, const CLabelFormat& format, const wxPoint& position,
                             const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_NONE), m_format(format)
{
    // The paint handler clears and fills the whole client area itself, so no separate background
    // erase is wanted before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CStockPreview::OnPaint, this);
}

void CStockPreview::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
    dc.Clear();
    const wxSize area = GetClientSize();
    // A page of zero or negative size counts as one unit, so the scale below never divides by
    // zero.
    const double width = std::max(m_format.m_sizePage.cx, 1);
    const double height = std::max(m_format.m_sizePage.cy, 1);
    // The page keeps 4 pixels of margin on each side. For example, a 408×308 area and a 2100×2970
    // page give min(400/2100, 300/2970) ≈ 0.101, the height fitting.
    const double scale = std::min((area.x - 8) / width, (area.y - 8) / height);
    // This holds when the client area is 8 pixels or less across or down; nothing but the cleared
    // background is drawn then.
    if (scale <= 0)
        return;
    const double left = (area.x - width * scale) / 2;
    const double top = (area.y - height * scale) / 2;
    dc.SetPen(wxPen(wxColour(96, 96, 96)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(wxRound(left), wxRound(top), wxRound(width * scale), wxRound(height * scale));

    // The clip is the page rectangle plus one pixel, so labels that reach past the page are cut at
    // its edge.
    dc.SetClippingRegion(wxRound(left), wxRound(top), wxRound(width * scale) + 1, wxRound(height * scale) + 1);
    dc.SetPen(wxPen(wxColour(48, 96, 192)));
    dc.SetBrush(wxBrush(wxColour(220, 232, 250)));
    const int labels = std::min(m_format.GetLabelsPerPage(), kMaxDrawnLabels);
    // Each label is at least one pixel, so tiny labels on a large page still show.
    const int labelWidth = std::max(wxRound(m_format.m_sizeLabel.cx * scale), 1);
    const int labelHeight = std::max(wxRound(m_format.m_sizeLabel.cy * scale), 1);
    for (int i = 0; i < labels; ++i) {
        const CPoint origin = m_format.GetLabelOrigin(i);
        const int x = wxRound(left + origin.x * scale);
        const int y = wxRound(top + origin.y * scale);
        switch (m_format.m_nShape) {
        // Shape 1 gets corners of a sixth of the label's shorter side, shape 2 an ellipse, and any
        // other value a plain rectangle.
        case 1: dc.DrawRoundedRectangle(x, y, labelWidth, labelHeight, std::min(labelWidth, labelHeight) / 6.0); break;
        case 2: dc.DrawEllipse(x, y, labelWidth, labelHeight); break;
        default: dc.DrawRectangle(x, y, labelWidth, labelHeight); break;
        }
    }
}

} // namespace glyph
