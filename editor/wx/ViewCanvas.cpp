#include "editor/wx/ViewCanvas.h"

#include "dialogs/wx/WxCairo.h"
#include "editor/DrawTool.h"
#include "editor/ViewPainter.h"
#include "objects/DrawObj.h"
#include "services/AppOptions.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <tuple>

#ifdef __WXGTK3__
#include <glib-object.h>
#endif

namespace glyph {

namespace {

// Pixels per scroll-bar arrow step and per wheel notch.
constexpr int kLineStep = 20;

// The room the kept picture has beyond the client on the right and at the bottom: the
// window manager's adjustments of a window just shown (a maximised window losing its
// borders) then find the picture big enough.
constexpr int kPictureSpare = 32;

const CDC* RulerCornerStrip()
{
    static const std::optional<CDC> strip = LoadRulerCorner();
    return strip ? &*strip : nullptr;
}

// The tools' key flags of a mouse event.
unsigned KeyFlags(const wxMouseEvent& event)
{
    return (event.ShiftDown() ? MK_SHIFT : 0u) | (event.ControlDown() ? MK_CONTROL : 0u);
}

CPoint ClientPoint(const wxMouseEvent& event) { return {event.GetX(), event.GetY()}; }

wxStockCursor StockCursor(ViewCursor cursor)
{
    switch (cursor) {
    case ViewCursor::move: return wxCURSOR_SIZING;
    case ViewCursor::locked: return wxCURSOR_NO_ENTRY;
    case ViewCursor::sizeNWSE: return wxCURSOR_SIZENWSE;
    case ViewCursor::sizeNESW: return wxCURSOR_SIZENESW;
    case ViewCursor::sizeWE: return wxCURSOR_SIZEWE;
    case ViewCursor::sizeNS: return wxCURSOR_SIZENS;
    case ViewCursor::zoomIn:
    case ViewCursor::zoomOut: return wxCURSOR_MAGNIFIER;
    case ViewCursor::data: return wxCURSOR_HAND;
    case ViewCursor::cross: return wxCURSOR_CROSS;
    case ViewCursor::arrow: break;
    }
    return wxCURSOR_ARROW;
}

} // namespace

CViewCanvas::CViewCanvas(wxWindow* parent, CEditorView& view) : m_view(view)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The view fills its frame: made at the frame's size, it is never laid out at the
    // toolkit's default 20 x 20 pixels, where its scroll bars would get less room than
    // GTK can draw them in.
    Create(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
           wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS | wxBORDER_NONE);
    UseClassicScrollBars();
    m_view.SetViewWindow(this);
    Bind(wxEVT_PAINT, &CViewCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &CViewCanvas::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &CViewCanvas::OnMouseWheel, this);
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(type, &CViewCanvas::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CViewCanvas::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CViewCanvas::OnKeyDown, this);
    Bind(wxEVT_CONTEXT_MENU, &CViewCanvas::OnContextMenu, this);
    for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                            wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                            wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CViewCanvas::OnScroll, this);
    SyncWindow();
    m_view.SyncLabel();
    m_view.Geometry().UpdateScrollSizes();
}

void CViewCanvas::UseClassicScrollBars()
{
#ifdef __WXGTK3__
    // The scroll bars stay on the screen beside the label, as the window asks. GTK's
    // overlay scroll bars would instead fade in over the label whenever the scroll
    // range or position changes (as each open and zoom does) and fade out again a
    // second and a half later, repainting the whole view at every frame of the fade.
    GObject* scrolled = G_OBJECT(GetHandle());
    if (scrolled != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(scrolled), "overlay-scrolling"))
        g_object_set(scrolled, "overlay-scrolling", FALSE, nullptr);
#endif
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
    m_view.CEditorView::ZoomTo(mode, rect, percent); // the view's own zoom: a derived view may send its ZoomTo here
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
    const CRect r = rect.Normalized();
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
}

void CViewCanvas::InvalidateAll() { Refresh(false); }

void CViewCanvas::CaptureMouse()
{
    if (!HasCapture())
        wxWindow::CaptureMouse();
}

void CViewCanvas::ReleaseMouse()
{
    if (HasCapture())
        wxWindow::ReleaseMouse();
}

void CViewCanvas::ShowCursor(int cursorId)
{
    if (cursorId == m_nCursor)
        return;
    m_nCursor = cursorId;
    SetCursor(wxCursor(StockCursor(CursorOfId(cursorId))));
}

void CViewCanvas::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    const CPoint point = ClientPoint(event);
    const unsigned flags = KeyFlags(event);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        SetFocus();
        if (const int command = m_view.OnButtonDown(flags, point); command != 0 && m_onCommand)
            m_onCommand(command);
    } else if (type == wxEVT_LEFT_DCLICK) {
        m_view.OnDoubleClick(flags, point);
    } else if (type == wxEVT_LEFT_UP) {
        m_view.OnButtonUp(flags, point);
    } else {
        // Outside a drag the pointer shows the arrow unless the tool asks for its own.
        if (!m_view.HasCapture())
            m_view.SetCursor(0);
        const std::string tip = m_view.OnMouseMove(flags, point);
        if (tip != m_tip) {
            m_tip = tip;
            if (tip.empty())
                UnsetToolTip();
            else
                SetToolTip(wxString::FromUTF8(tip));
        }
        if (m_onPointer)
            m_onPointer(point);
    }
}

void CViewCanvas::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The drag ends as a button up at its last point would end it.
    m_view.OnCaptureLost();
}

void CViewCanvas::OnKeyDown(wxKeyEvent& event)
{
    int key = 0;
    switch (event.GetKeyCode()) {
    case WXK_LEFT: key = VK_LEFT; break;
    case WXK_UP: key = VK_UP; break;
    case WXK_RIGHT: key = VK_RIGHT; break;
    case WXK_DOWN: key = VK_DOWN; break;
    default: event.Skip(); return;
    }
    // The view keeps every arrow key, moved or swallowed: handed on, GTK's own
    // handling of an arrow moves the keyboard focus to the next window, and the next
    // press would no longer reach the view.
    m_view.OnKeyDown(key);
}

void CViewCanvas::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition();
    // A menu asked for by keyboard comes without a position: show it at the pointer.
    point = point == wxDefaultPosition ? ScreenToClient(wxGetMousePosition()) : ScreenToClient(point);
    if (m_onContextMenu)
        m_onContextMenu(point);
}

void CViewCanvas::Refresh(bool eraseBackground, const wxRect* rect)
{
    // An empty rectangle asks for nothing; one of negative size would reach the
    // window system's regions, which refuse it.
    if (rect && (rect->width <= 0 || rect->height <= 0))
        return;
    if (rect)
        m_stale.Union(*rect);
    else
        m_stale = wxRegion(wxRect(wxPoint(0, 0), GetClientSize()));
    wxWindow::Refresh(eraseBackground, rect);
}

CDC CViewCanvas::NewPicture(const CDC& dc, wxDC& paint, wxSize client)
{
    // Kept where the X server reads it from: every paint copies it to the window.
    return CreatePaintPicture(paint, client.x + kPictureSpare, client.y + kPictureSpare, dc.GetDeviceCaps(LOGPIXELSX),
                              dc.GetDeviceCaps(LOGPIXELSY));
}

void CViewCanvas::ResetPictureState()
{
    m_picture.SelectObject(CPen());
    m_picture.SelectObject(CBrush());
    m_picture.SelectObject(CFont());
    m_picture.SetBkMode(OPAQUE);
    m_picture.SetBkColor(kWhite);
    m_picture.SetTextColor(kBlack);
    m_picture.SetViewportOrg({0, 0});
    m_picture.SetWindowOrg({0, 0});
    m_picture.MoveTo(0, 0);
}

void CViewCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    const CViewGeometry& g = m_view.Geometry();
    // The geometry holds the screen's resolution since the window was last sized.
    CDC dc = AttachPaintDC(paint, g.GetDpi().x, g.GetDpi().y);
    if (!dc.IsValid())
        return;
    const wxRect box = GetUpdateRegion().GetBox();
    if (box.IsEmpty())
        return;
    const CPoint scroll = g.GetScrollPos();
    const wxSize client = GetClientSize();
    const wxRect whole(wxPoint(0, 0), client);
    // The kept picture is used again while it is big enough, not far too big, and of
    // the screen's resolution.
    const bool roomy = m_picture.IsValid() && m_picture.Width() >= client.x && m_picture.Height() >= client.y &&
                       m_picture.Width() <= client.x + 2 * kPictureSpare &&
                       m_picture.Height() <= client.y + 2 * kPictureSpare &&
                       m_picture.GetDeviceCaps(LOGPIXELSX) == dc.GetDeviceCaps(LOGPIXELSX) &&
                       m_picture.GetDeviceCaps(LOGPIXELSY) == dc.GetDeviceCaps(LOGPIXELSY);
    // The kept picture serves while the window keeps its scroll position; a new size
    // keeps what it shows where the two sizes overlap, unless all of it is stale.
    if (m_picture.IsValid() && m_pictureScroll == scroll && m_pictureSize != client &&
        m_stale.Contains(whole) != wxInRegion) {
        const wxSize kept(std::min(client.x, m_pictureSize.x), std::min(client.y, m_pictureSize.y));
        bool keeps = roomy;
        if (!keeps) {
            CDC resized = NewPicture(dc, paint, client);
            if (resized.IsValid()) {
                resized.BitBlt(0, 0, kept.x, kept.y, m_picture, 0, 0, SRCCOPY);
                m_picture = std::move(resized);
                keeps = true;
            }
        }
        if (keeps) {
            m_pictureSize = client;
            wxRegion uncovered(whole);
            uncovered.Subtract(wxRect(wxPoint(0, 0), kept));
            m_stale.Union(uncovered);
            m_stale.Intersect(whole);
        }
    }
    if (!m_picture.IsValid() || m_pictureScroll != scroll || m_pictureSize != client) {
        if (!roomy)
            m_picture = NewPicture(dc, paint, client);
        m_pictureScroll = scroll;
        m_pictureSize = client;
        m_stale = wxRegion(whole);
    }
    // What is stale in the damaged box is drawn in memory and put into the picture:
    // the objects' raster operations then work on pixels in memory instead of
    // reading them back from the X server.
    wxRegion redraw(m_stale);
    redraw.Intersect(box);
    const wxRect part = redraw.GetBox();
    if (m_picture.IsValid() && part == whole) {
        // The whole client is drawn again (the first paint, a new zoom): straight into
        // the picture, in the state of a new memory context, without a second picture
        // of the window's size to draw in and copy over.
        ResetPictureState();
        m_picture.SetWindowOrg({scroll.x, scroll.y});
        m_view.Paint(m_picture, CRect(scroll.x, scroll.y, scroll.x + client.x, scroll.y + client.y),
                     AppOptions().m_nUnit, RulerCornerStrip());
        m_picture.SetWindowOrg({0, 0});
        m_stale.Clear();
    } else if (m_picture.IsValid() && !part.IsEmpty()) {
        CDC image = dc.CreateCompatibleDC(part.width, part.height);
        if (image.IsValid()) {
            const CRect clip(part.x + scroll.x, part.y + scroll.y, part.x + part.width + scroll.x,
                             part.y + part.height + scroll.y);
            image.SetWindowOrg(clip.TopLeft());
            m_view.Paint(image, clip, AppOptions().m_nUnit, RulerCornerStrip());
            image.SetWindowOrg({0, 0});
            m_picture.BitBlt(part.x, part.y, part.width, part.height, image, 0, 0, SRCCOPY);
            m_stale.Subtract(part);
        } else {
            m_picture = CDC();
        }
    }
    if (m_picture.IsValid() && CopyToPaintDC(paint, m_picture, 0, 0, &box))
        return;
    // Without memory for the picture it is drawn straight onto the window.
    m_picture = CDC();
    const CRect clip(box.x + scroll.x, box.y + scroll.y, box.x + box.width + scroll.x, box.y + box.height + scroll.y);
    dc.SetWindowOrg(scroll);
    m_view.Paint(dc, clip, AppOptions().m_nUnit, RulerCornerStrip());
}

void CViewCanvas::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const CViewGeometry& g = m_view.Geometry();
    const auto mapping = [&g] { return std::tuple(g.GetZoom(), g.GetOrigin(), g.GetScrollPos(), g.GetDpi()); };
    const auto before = mapping();
    const wxRegion stale = m_stale;
    Relayout();
    // A new size that leaves the label where it was on the screen (as the window
    // manager's maximising after the first paint often does) leaves the kept picture
    // right where it covers the client: only the rest is drawn.
    if (mapping() == before)
        m_stale = stale;
}

void CViewCanvas::Relayout()
{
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
