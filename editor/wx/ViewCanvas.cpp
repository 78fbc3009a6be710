#include "editor/wx/ViewCanvas.h"

#include "editor/ViewPainter.h"
#include "editor/wx/WxCairo.h"
#include "services/AppOptions.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace glyph {

namespace {

// Pixels per scroll-bar arrow step and per wheel notch.
constexpr int kLineStep = 20;

const CDC* RulerCornerStrip()
{
    static const std::optional<CDC> strip = LoadRulerCorner();
    return strip ? &*strip : nullptr;
}

} // namespace

CViewCanvas::CViewCanvas(wxWindow* parent, CEditorView& view) : m_view(view)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
           wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS | wxBORDER_NONE);
    m_view.SetViewWindow(this);
    Bind(wxEVT_PAINT, &CViewCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CViewCanvas::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &CViewCanvas::OnMouseWheel, this);
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CViewCanvas::OnScroll, this);
    SyncWindow();
    m_view.SyncLabel();
    m_view.Geometry().UpdateScrollSizes();
}

void CViewCanvas::SyncWindow()
{
    CViewGeometry& g = m_view.Geometry();
    const wxSize dpi = GetDPI();
    g.SetResolution(dpi.x > 0 ? dpi.x : CDC::kScreenDpi, dpi.y > 0 ? dpi.y : CDC::kScreenDpi);
    const wxSize client = GetClientSize();
    g.SetClientSize({client.x, client.y});
    g.SetScrollBarSize({wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                        wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this)});
}

void CViewCanvas::UpdateScrollBars()
{
    const CViewGeometry& g = m_view.Geometry();
    const CSize total = g.GetTotalSize();
    const CSize client = g.GetClientSize();
    const CPoint pos = g.GetScrollPos();
    SetScrollbar(wxHORIZONTAL, pos.x, client.cx, total.cx);
    SetScrollbar(wxVERTICAL, pos.y, client.cy, total.cy);
}

void CViewCanvas::ZoomTo(int mode, const CRect* rect, int percent)
{
    SyncWindow();
    m_view.ZoomTo(mode, rect, percent);
    UpdateScrollBars();
}

void CViewCanvas::ScrollTo(CPoint pos)
{
    CViewGeometry& g = m_view.Geometry();
    const CPoint old = g.GetScrollPos();
    g.SetScrollPos(pos);
    if (g.GetScrollPos() == old)
        return;
    UpdateScrollBars();
    // GTK cannot move the window's pixels inside a clip rectangle that keeps a ruler
    // band in place, so the whole client is painted again; it is one pass.
    Refresh(false);
}

void CViewCanvas::InvalidateClient(const CRect& rect)
{
    RefreshRect(wxRect(rect.left, rect.top, rect.Width(), rect.Height()), false);
}

void CViewCanvas::InvalidateAll() { Refresh(false); }

void CViewCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CDC dc = AttachPaintDC(paint, this);
    if (!dc.IsValid())
        return;
    const CViewGeometry& g = m_view.Geometry();
    const wxRect box = GetUpdateRegion().GetBox();
    const CPoint scroll = g.GetScrollPos();
    dc.SetWindowOrg(scroll);
    const CRect clip(box.x + scroll.x, box.y + scroll.y, box.x + box.width + scroll.x, box.y + box.height + scroll.y);
    m_view.Paint(dc, clip, AppOptions().m_nUnit, RulerCornerStrip());
}

void CViewCanvas::OnSize(wxSizeEvent& event)
{
    event.Skip();
    SyncWindow();
    if (m_view.Geometry().IsFitWindow()) {
        m_view.ZoomTo(ZOOM_FIT);
        if (m_onFit)
            m_onFit();
    } else {
        m_view.SyncLabel();
        m_view.Geometry().UpdateScrollSizes();
        Refresh(false);
    }
    UpdateScrollBars();
}

void CViewCanvas::OnScroll(wxScrollWinEvent& event)
{
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const CViewGeometry& g = m_view.Geometry();
    const int current = horizontal ? g.GetScrollPos().x : g.GetScrollPos().y;
    const int page = horizontal ? g.GetClientSize().cx : g.GetClientSize().cy;
    const int limit = horizontal ? g.GetScrollLimit().x : g.GetScrollLimit().y;
    int target = current;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = limit;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target = current - kLineStep;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = current + kLineStep;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = current - page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = current + page;
    else
        target = event.GetPosition();
    const CPoint pos = g.GetScrollPos();
    ScrollTo(horizontal ? CPoint{target, pos.y} : CPoint{pos.x, target});
}

void CViewCanvas::OnMouseWheel(wxMouseEvent& event)
{
    const int notches = event.GetWheelRotation() / (event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120);
    const CPoint pos = m_view.Geometry().GetScrollPos();
    const int delta = -notches * kLineStep * 3;
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
        ScrollTo({pos.x - delta, pos.y});
    else
        ScrollTo({pos.x, pos.y + delta});
}

} // namespace glyph
