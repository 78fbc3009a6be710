// Geometry of CDrawObj: handles 1-8 clockwise from the top-left corner, hit tests,
// rectangle tests, moving and sizing, quarter turns about a point, device
// rectangles, and the selection tracker with its warning marker and remark box.
#include "objects/DrawObj.h"

#include "services/AppOptions.h"
#include "services/StringUtil.h"
#include "document/Document.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "objects/WarningMarkers.h"
#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cstdlib>

namespace glyph {

namespace {

// Cursor of handles 1-8.
constexpr int kHandleCursors[8] = {IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE,
                                   IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};

// Half size of a handle's hit square, in client pixels.
constexpr int kHandleHitPixels = 3;
// The handle's position for the hit square lies this far outside the rectangle.
constexpr int kHandleHitOffset = 3;

constexpr COLORREF kPrimaryHandleColor = RGB(0, 0, 255);
constexpr COLORREF kRemarkBoxColor = RGB(255, 255, 180);

} // namespace

bool CDrawObj::SetRectFromString(std::string_view text)
{
    const std::vector<std::string> fields = SplitString(text, ',');
    auto field = [&](std::size_t i) { return i < fields.size() ? AtoI(fields[i]) : 0; };
    m_rect.SetRect(field(1), field(2), field(3), field(4));
    return true;
}

CRect CDrawObj::GetDeviceRect(const CDC* dc, const CLabelNo* /*label*/) const
{
    return MmToDeviceRect(m_rect.Normalized(), DeviceDpi(dc, m_pDocument));
}

CPoint CDrawObj::GetHandle(int n, int dx, int dy) const
{
    const int left = m_rect.left - dx;
    const int right = m_rect.right + dx;
    const int top = m_rect.top - dy;
    const int bottom = m_rect.bottom + dy;
    const int centerX = m_rect.left + (m_rect.right - m_rect.left) / 2;
    const int centerY = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
    switch (n) {
    case 2:
        return {centerX, top};
    case 3:
        return {right, top};
    case 4:
        return {right, centerY};
    case 5:
        return {right, bottom};
    case 6:
        return {centerX, bottom};
    case 7:
        return {left, bottom};
    case 8:
        return {left, centerY};
    default:
        return {left, top};
    }
}

int CDrawObj::GetHandleCursor(int n) const
{
    return kHandleCursors[(n >= 1 && n <= 8 ? n : 1) - 1];
}

CRect CDrawObj::GetHandleRect(int n, const IObjectView* view) const
{
    const CPoint p = GetHandle(n, kHandleHitOffset, kHandleHitOffset);
    const CSize half = view != nullptr ? view->ClientToDocSize({kHandleHitPixels, kHandleHitPixels}) : CSize{};
    return {p.x - half.cx, p.y - half.cy, p.x + half.cx, p.y + half.cy};
}

int CDrawObj::HitTest(CPoint point, const IObjectView* view, bool selected) const
{
    if (AppOptions().m_bDontSelectNoPrintObjects && (m_dwFlags & OBJFLAG_NOPRINT) != 0)
        return 0;
    if (selected) {
        for (int n = 1; n <= GetHandleCount(); ++n) {
            if (GetHandleRect(n, view).PtInRect(point))
                return n;
        }
        return 0;
    }
    return m_rect.PtInRect(point) ? 1 : 0;
}

bool CDrawObj::Intersects(const CRect& rect) const
{
    CRect overlap;
    return overlap.IntersectRect(m_rect.Normalized(), rect.Normalized());
}

CRect CDrawObj::IntersectRect(const CRect& rect) const
{
    CRect own = m_rect.Normalized();
    if (own.Height() == 0)
        own.bottom += 1;
    if (own.Width() == 0)
        own.right += 1;
    CRect overlap;
    overlap.IntersectRect(own, rect.Normalized());
    return overlap;
}

bool CDrawObj::IsInsideRect(const CRect& rect) const
{
    const CRect own = m_rect.Normalized();
    CRect overlap;
    overlap.IntersectRect(own, rect.Normalized());
    return overlap == own;
}

CRect CDrawObj::MoveHandleEdge(CRect r, int n, CPoint point)
{
    switch (n) {
    case 2:
        r.top = point.y;
        break;
    case 3:
        r.right = point.x;
        r.top = point.y;
        break;
    case 4:
        r.right = point.x;
        break;
    case 5:
        r.right = point.x;
        r.bottom = point.y;
        break;
    case 6:
        r.bottom = point.y;
        break;
    case 7:
        r.left = point.x;
        r.bottom = point.y;
        break;
    case 8:
        r.left = point.x;
        break;
    default:
        r.left = point.x;
        r.top = point.y;
        break;
    }
    return r;
}

void CDrawObj::MakeSquareByHandle(CRect& r, int n)
{
    const int height = r.Height();
    if (std::abs(r.Width()) == std::abs(height))
        return;
    // The width takes the height's length and keeps its own direction.
    const int width = r.Width() < 0 ? -std::abs(height) : std::abs(height);
    if (n == 1 || n == 7)
        r.left = r.right - width;
    else if (n == 3 || n == 5)
        r.right = r.left + width;
}

void CDrawObj::MoveHandleTo(int n, CPoint point, unsigned /*keyFlags*/, IObjectView* view)
{
    MoveTo(MoveHandleEdge(m_rect, n, point), view);
}

void CDrawObj::InvalidateArea(IObjectView* view)
{
    if (view != nullptr)
        view->InvalObj(this);
    else
        UpdateViews();
}

void CDrawObj::MoveTo(const CRect& rect, IObjectView* view)
{
    if (rect == m_rect || IsLocked())
        return;
    InvalidateArea(view);
    m_rect = rect;
    InvalidateArea(view);
}

void CDrawObj::Rotate(int turns, int cx, int cy, const CRect* label)
{
    const CRect r = m_rect;
    switch (turns) {
    case 1: // (x, y) -> (cx + (y - cy), cy - (x - cx))
        m_rect.SetRect(r.top + cx - cy, cx + cy - r.right, r.bottom + cx - cy, cx + cy - r.left);
        break;
    case 2:
        m_rect.SetRect(2 * cx - r.right, 2 * cy - r.bottom, 2 * cx - r.left, 2 * cy - r.top);
        break;
    case 3: // (x, y) -> (cx - (y - cy), cy + (x - cx))
        m_rect.SetRect(cx + cy - r.bottom, r.left + cy - cx, cx + cy - r.top, r.right + cy - cx);
        break;
    default:
        break;
    }
    m_nRotation = (((m_nRotation + turns) % 4) + 4) % 4;
    if (label != nullptr && (turns == 1 || turns == 3)) {
        // Keeps the turned objects inside the label of the new orientation.
        m_rect.NormalizeRect();
        const int d = (label->Width() - label->Height()) / 2;
        m_rect.OffsetRect(turns == 1 ? -d : d, turns == 1 ? -d : d);
    }
}

CSize CDrawObj::ViewDistance(const IObjectView& view, CSize length)
{
    const CPoint origin = view.DocToLogical({0, 0});
    return view.DocToLogical({length.cx, length.cy}) - origin;
}

void CDrawObj::DrawTracker(IObjectView* view, CDC& dc, int state)
{
    if (view == nullptr)
        return;
    if (state == TRACKER_SELECTED || state == TRACKER_SELECTED_ALT || state == TRACKER_PRIMARY) {
        for (int n = 1; n <= GetHandleCount(); ++n) {
            const CPoint p = view->DocToLogical(GetHandle(n, 0, 0));
            if (state == TRACKER_PRIMARY)
                dc.FillSolidRect(CRect(p.x - 3, p.y - 3, p.x + 3, p.y + 3), kPrimaryHandleColor);
            else
                dc.PatBlt(p.x - 3, p.y - 3, 7, 7, DSTINVERT);
        }
    }
    if (m_pDocument == nullptr || !m_pDocument->GetShowObjectInfo())
        return;

    const CRect logical = view->DocToLogicalRect(m_rect);
    const int marker = GetWarningIcon();
    if (marker >= 0)
        DrawWarningIcon(dc, logical.left, logical.top, marker);

    if (state != TRACKER_SELECTED && state != TRACKER_SELECTED_ALT && state != TRACKER_PRIMARY)
        return;
    const std::string& stored = m_strRemark;
    // The first line, up to a line break of either kind (the General page stores line
    // feeds, a file may hold carriage returns).
    const std::string remark = stored.substr(0, stored.find_first_of("\r\n"));
    if (remark.empty())
        return;
    const CFont oldFont = dc.SelectObject(CFont::GetStockFont(DEFAULT_GUI_FONT));
    const CPen oldPen = dc.SelectObject(CPen{PS_SOLID, 1, kBlack});
    const CBrush oldBrush = dc.SelectObject(CBrush::Solid(kRemarkBoxColor));
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    const CSize extent = dc.GetTextExtent(remark);
    CRect box(logical.left + (marker >= 0 ? kWarningMarkerWidth : 0), logical.top, 0, 0);
    box.right = box.left + extent.cx + 6;
    box.bottom = box.top + extent.cy + 6;
    // A long remark on a narrow object keeps to the object's right edge.
    if (extent.cx > logical.Width() + 6 && CodePageLength(remark) > 8)
        box.right = logical.right;
    dc.Rectangle(box);
    CRect inside = box;
    inside.DeflateRect(3, 3);
    dc.DrawText(remark, inside, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);

    dc.SetBkMode(oldMode);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

void CDrawObj::DrawWarningIcon(CDC& dc, int x, int y, int n)
{
    const CDC* strip = WarningMarkerStrip();
    const CDC* mask = WarningMarkerMask();
    if (strip == nullptr || mask == nullptr || n < 0 || n >= kWarningMarkerCount)
        return;
    // Strip XOR, mask AND, strip XOR: where the mask is white the target stays.
    const int sx = kWarningMarkerWidth * n;
    dc.BitBlt(x, y, kWarningMarkerWidth, kWarningMarkerHeight, *strip, sx, 0, SRCINVERT);
    dc.BitBlt(x, y, kWarningMarkerWidth, kWarningMarkerHeight, *mask, sx, 0, SRCAND);
    dc.BitBlt(x, y, kWarningMarkerWidth, kWarningMarkerHeight, *strip, sx, 0, SRCINVERT);
}

} // namespace glyph
