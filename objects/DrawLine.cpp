#include "objects/DrawLine.h"

#include "services/StringUtil.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawLine, &CDrawObj::classRecord, 0)

namespace {

// Base handles of line handles 1 and 2, by direction.
constexpr int kLineHandles[4][2] = {
    {2, 6}, // vertical: top and bottom centre
    {8, 4}, // horizontal: left and right middle
    {1, 5}, // first diagonal
    {3, 7}, // other diagonal
};

// Below this many view units a straight line is drawn as one pen stroke.
constexpr int kThinViewLine = 4;
// Below this width (1 mm) a straight line may print as a pen stroke.
constexpr int kThinPrintLine = 100;

// The longest diagonal a band is made for (about 10 km in 0.01 mm): twice it must
// still be an int.
constexpr double kLongestBand = 1 << 30;

} // namespace

CLineBand CLineBand::Make(const CRect& n, int width, bool rising)
{
    CLineBand band;
    // Measured in 64 bits: corners from a damaged file may lie further apart than an
    // int reaches. Such a line has no band rather than one of wrapped figures.
    const double w = static_cast<double>(static_cast<std::int64_t>(n.right) - n.left);
    const double h = static_cast<double>(static_cast<std::int64_t>(n.bottom) - n.top);
    const double diagonal = std::sqrt(w * w + h * h);
    if (diagonal >= kLongestBand)
        return band;
    const int length = static_cast<int>(diagonal);
    if (length == 0)
        return band;
    band.dx = MulDiv(n.Height(), width, 2 * length);
    band.dy = MulDiv(n.Width(), width, 2 * length);
    const int dx = band.dx;
    const int dy = band.dy;
    if (rising)
        band.points = {CPoint{n.left - dx, n.bottom - dy}, CPoint{n.right - dx, n.top - dy},
                       CPoint{n.right + dx, n.top + dy}, CPoint{n.left + dx, n.bottom + dy},
                       CPoint{n.left - dx, n.bottom - dy}};
    else
        band.points = {CPoint{n.left + dx, n.top - dy}, CPoint{n.right + dx, n.bottom - dy},
                       CPoint{n.right - dx, n.bottom + dy}, CPoint{n.left - dx, n.top + dy},
                       CPoint{n.left + dx, n.top - dy}};
    band.empty = false;
    return band;
}

// ---- stored form ----

void CDrawLine::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        WriteInt(ar, m_nDirection);
        WriteInt(ar, m_nLineWidth);
        WriteInt(ar, m_nLineStyle);
        ar << static_cast<std::uint32_t>(m_crColor);
        return;
    }
    m_nDirection = ReadInt(ar);
    m_nLineWidth = ReadInt(ar);
    m_nLineStyle = ReadInt(ar);
    std::uint32_t color;
    ar >> color;
    m_crColor = color;
    // A direction no drawing knows is taken as the default.
    if (m_nDirection < LINEDIR_VERTICAL || m_nDirection > LINEDIR_OTHER_DIAGONAL)
        m_nDirection = LINEDIR_HORIZONTAL;
    m_nLineWidth = std::max(m_nLineWidth, 1);
    // Summed in 64 bits: figures from a damaged file must not wrap past the int range.
    auto edge = [this](int from) {
        return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(from) + m_nLineWidth, INT_MAX));
    };
    if (IsVertical())
        m_rect.right = edge(m_rect.left);
    else if (IsHorizontal())
        m_rect.bottom = edge(m_rect.top);
}

bool CDrawLine::SetRectFromString(std::string_view text)
{
    CDrawObj::SetRectFromString(text);
    const std::vector<std::string> fields = SplitString(text, ',');
    auto field = [&](std::size_t i) { return i < fields.size() ? AtoI(fields[i]) : 0; };
    m_nDirection = field(5);
    m_nLineWidth = field(6);
    m_crColor = static_cast<COLORREF>(field(7));
    return true;
}

// ---- geometry ----

int CDrawLine::MapHandle(int n) const
{
    const int direction = IsSlanted() || IsVertical() ? m_nDirection : LINEDIR_HORIZONTAL;
    return kLineHandles[direction][n == 2 ? 1 : 0];
}

CPoint CDrawLine::GetHandle(int n, int dx, int dy) const
{
    return CDrawObj::GetHandle(MapHandle(n), dx, dy);
}

int CDrawLine::GetHandleCursor(int n) const
{
    return CDrawObj::GetHandleCursor(MapHandle(n));
}

CLineBand CDrawLine::Band() const
{
    return CLineBand::Make(m_rect.Normalized(), m_nLineWidth, IsSlanted() && DrawsRising());
}

CRect CDrawLine::GetRect() const
{
    CRect r = m_rect.Normalized();
    const CLineBand band = Band();
    r.InflateRect(band.dx, band.dy);
    return r;
}

CRect CDrawLine::GetDeviceRect(const CDC* dc, const CLabelNo* /*label*/) const
{
    const CSize dpi = DeviceDpi(dc, m_pDocument);
    const CRect n = m_rect.Normalized();
    CRect r = MmToDeviceRect(n, dpi);
    const CSize size = MmToDeviceSize(n.Size(), dpi);
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    if (IsSlanted()) {
        const CLineBand band = CLineBand::Make(r, MmToDots(m_nLineWidth, dpi.cx), DrawsRising());
        r.InflateRect(band.dx, band.dy);
    }
    return r;
}

void CDrawLine::Rotate(int turns, int cx, int cy, const CRect* label)
{
    const bool quarter = turns == 1 || turns == 3;
    const bool slanted = IsSlanted();
    // The slope after the turn: a quarter turn makes a rising line fall and back.
    const bool rising = slanted && (DrawsRising() != quarter);
    if (quarter)
        m_nDirection ^= 1; // 0 <-> 1, 2 <-> 3
    CDrawObj::Rotate(turns, cx, cy, label);
    // With a label rectangle the base normalises the corners, which flips the
    // diagonal of a line stored with one axis reversed: choose the one that keeps
    // the line's slope.
    if (slanted && DrawsRising() != rising)
        m_nDirection ^= 1;
}

bool CDrawLine::Intersects(const CRect& rect) const
{
    const CLineBand band = Band();
    if (band.empty)
        return false;
    CRgn region;
    if (!region.CreatePolygonRgn(band.points))
        return false;
    return region.RectInRegion(rect.Normalized());
}

void CDrawLine::MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view)
{
    if (IsLocked())
        return;
    const int handle = MapHandle(n);
    CRect r = MoveHandleEdge(m_rect, handle, point);
    if (!IsSlanted()) {
        // While the line is being drawn, the drag decides between vertical and horizontal.
        if (view != nullptr && view->GetCurrentToolShape() == SHAPE_LINE) {
            if (std::abs(point.x - r.left) < std::abs(point.y - r.top)) {
                m_nDirection = LINEDIR_VERTICAL;
                r.right = r.left + m_nLineWidth;
            } else {
                m_nDirection = LINEDIR_HORIZONTAL;
                r.bottom = r.top + m_nLineWidth;
            }
        }
    } else if ((keyFlags & MK_SHIFT) != 0) {
        MakeSquareByHandle(r, handle); // 45 degrees
    }
    MoveTo(r, view);
}

// ---- drawing ----

void CDrawLine::Paint(CDC& dc, const CRect& n, int width, COLORREF color, bool stroke) const
{
    const CPen oldPen = dc.SelectObject(CPen::Null());
    const CBrush oldBrush = dc.SelectObject(CBrush::Solid(color));
    if (IsSlanted()) {
        const CLineBand band = CLineBand::Make(n, width, DrawsRising());
        if (!band.empty)
            dc.Polygon(band.points);
    } else if (stroke) {
        // A pen as thick as the bar along its centre line.
        const int thickness = IsVertical() ? n.Width() : n.Height();
        dc.SelectObject(CPen{PS_SOLID, thickness, color});
        if (IsVertical()) {
            const int x = n.left + n.Width() / 2;
            dc.MoveTo(x, n.top);
            dc.LineTo(x, n.bottom);
        } else {
            const int y = n.top + n.Height() / 2;
            dc.MoveTo(n.left, y);
            dc.LineTo(n.right, y);
        }
    } else {
        dc.FillSolidRect(n, color);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CDrawLine::Draw(CDC& dc, IObjectView* view)
{
    if (view == nullptr)
        return;
    const bool colours = (m_dwFlags & OBJFLAG_STOCK) != 0 || PrinterHasColours();
    const CRect r = view->DocToLogicalRect(m_rect);
    const int thickness = IsVertical() ? r.Width() : r.Height();
    Paint(dc, r, ViewDistance(*view, {m_nLineWidth, 0}).cx, colours ? m_crColor : kBlack,
          !IsSlanted() && thickness < kThinViewLine);
}

void CDrawLine::DrawForPrint(CDC& dc, const CLabelNo* /*label*/, CPoint origin, bool strokeThinLines,
                             int /*clockMode*/)
{
    const CSize dpi = DeviceDpi(&dc, m_pDocument);
    CRect r = MmToDeviceRect(m_rect.Normalized(), dpi);
    r.OffsetRect(origin);
    Paint(dc, r, MmToDots(m_nLineWidth, dpi.cx), PrinterHasColours() ? m_crColor : kBlack,
          strokeThinLines && m_nLineWidth < kThinPrintLine);
}

CMonoBitmap CDrawLine::CreateMonoBitmap(const CLabelNo* /*label*/, int /*clockMode*/)
{
    const CRect r = GetDeviceRect(nullptr);
    CMonoBitmap bitmap(r.Width(), r.Height());
    if (bitmap.IsEmpty())
        return bitmap;
    if (!IsSlanted()) {
        bitmap.Clear(true);
        return bitmap;
    }
    // The band of the rectangle placed with its corner at (dx, dy).
    const CSize dpi = LabelDpi(m_pDocument);
    const CRect n = m_rect.Normalized();
    const CSize size = MmToDeviceSize(n.Size(), dpi);
    const int width = MmToDots(m_nLineWidth, dpi.cx);
    const CLineBand outer = CLineBand::Make(CRect(0, 0, size.cx, size.cy), width, DrawsRising());
    CDC dc = CDC::CreateMono(bitmap.Width(), bitmap.Height());
    Paint(dc, CRect(CPoint{outer.dx, outer.dy}, size), width, kBlack, false);
    return dc.GetMonoBitmap();
}

// ---- copies ----

std::unique_ptr<CDrawObj> CDrawLine::Clone() const
{
    auto clone = std::make_unique<CDrawLine>(m_rect);
    clone->CopyFrom(*this);
    return clone;
}

void CDrawLine::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    if (const auto* line = dynamic_cast<const CDrawLine*>(&source)) {
        m_nDirection = line->m_nDirection;
        m_nLineWidth = line->m_nLineWidth;
        m_nLineStyle = line->m_nLineStyle;
        m_crColor = line->m_crColor;
    }
}

bool CDrawLine::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* line = dynamic_cast<const CDrawLine*>(&other);
    return line != nullptr && CDrawObj::IsEqual(other) && m_nDirection == line->m_nDirection &&
           m_nLineWidth == line->m_nLineWidth && m_nLineStyle == line->m_nLineStyle && m_crColor == line->m_crColor;
}

} // namespace glyph
