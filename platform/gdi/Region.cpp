#include "platform/gdi/Region.h"

#include <algorithm>
#include <cstdlib>

namespace glyph {

namespace {

struct Box {
    double l, t, r, b;
};

bool Overlaps(const Box& a, const Box& b)
{
    return std::max(a.l, b.l) < std::min(a.r, b.r) && std::max(a.t, b.t) < std::min(a.b, b.b);
}

// Whether the box reaches inside the ellipse with centre (cx, cy) and radii rx, ry.
bool BoxTouchesEllipse(const Box& box, double cx, double cy, double rx, double ry)
{
    if (rx <= 0 || ry <= 0)
        return false;
    const double dx = (std::clamp(cx, box.l, box.r) - cx) / rx;
    const double dy = (std::clamp(cy, box.t, box.b) - cy) / ry;
    return dx * dx + dy * dy < 1.0;
}

double Cross(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Proper crossing of segments pq and uv (touching ends do not count).
bool SegmentsCross(double px, double py, double qx, double qy, double ux, double uy, double vx, double vy)
{
    const double d1 = Cross(ux, uy, vx, vy, px, py), d2 = Cross(ux, uy, vx, vy, qx, qy);
    const double d3 = Cross(px, py, qx, qy, ux, uy), d4 = Cross(px, py, qx, qy, vx, vy);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

CRect Normalised(CRect r)
{
    r.NormalizeRect();
    return r;
}

} // namespace

bool CRgn::CreateRectRgnIndirect(const CRect& r)
{
    DeleteObject();
    m_box = Normalised(r);
    if (m_box.IsRectEmpty()) {
        m_box = CRect();
        return false;
    }
    m_kind = Kind::Rect;
    return true;
}

bool CRgn::CreateRoundRectRgn(const CRect& r, CPoint corner)
{
    if (!CreateRectRgnIndirect(r))
        return false;
    m_rx = std::min(std::abs(corner.x) / 2.0, m_box.Width() / 2.0);
    m_ry = std::min(std::abs(corner.y) / 2.0, m_box.Height() / 2.0);
    if (m_rx > 0 && m_ry > 0)
        m_kind = Kind::RoundRect;
    return true;
}

bool CRgn::CreateEllipticRgnIndirect(const CRect& r)
{
    if (!CreateRectRgnIndirect(r))
        return false;
    m_kind = Kind::Ellipse;
    m_rx = m_box.Width() / 2.0;
    m_ry = m_box.Height() / 2.0;
    return true;
}

bool CRgn::CreatePolygonRgn(std::span<const CPoint> points)
{
    DeleteObject();
    if (points.size() < 3)
        return false;
    CRect box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const CPoint& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    if (box.IsRectEmpty())
        return false;
    m_box = box;
    m_points.assign(points.begin(), points.end());
    m_kind = Kind::Polygon;
    return true;
}

bool CRgn::RectInRegion(const CRect& rect) const
{
    const CRect n = Normalised(rect);
    if (m_kind == Kind::None || n.IsRectEmpty())
        return false;
    const Box test{double(n.left), double(n.top), double(n.right), double(n.bottom)};
    const Box box{double(m_box.left), double(m_box.top), double(m_box.right), double(m_box.bottom)};
    if (!Overlaps(test, box))
        return false;
    switch (m_kind) {
    case Kind::Rect:
        return true;
    case Kind::Ellipse:
        return BoxTouchesEllipse(test, (box.l + box.r) / 2, (box.t + box.b) / 2, m_rx, m_ry);
    case Kind::RoundRect:
        // The cross of two rectangles plus the four corner ellipses.
        return Overlaps(test, {box.l + m_rx, box.t, box.r - m_rx, box.b})
            || Overlaps(test, {box.l, box.t + m_ry, box.r, box.b - m_ry})
            || BoxTouchesEllipse(test, box.l + m_rx, box.t + m_ry, m_rx, m_ry)
            || BoxTouchesEllipse(test, box.r - m_rx, box.t + m_ry, m_rx, m_ry)
            || BoxTouchesEllipse(test, box.l + m_rx, box.b - m_ry, m_rx, m_ry)
            || BoxTouchesEllipse(test, box.r - m_rx, box.b - m_ry, m_rx, m_ry);
    case Kind::Polygon:
        return PolygonTouches(test.l, test.t, test.r, test.b);
    case Kind::None:
        break;
    }
    return false;
}

bool CRgn::PtInRegion(CPoint p) const { return RectInRegion(CRect(p.x, p.y, p.x + 1, p.y + 1)); }

bool CRgn::PolygonContains(double x, double y) const
{
    bool inside = false;
    const std::size_t n = m_points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = m_points[i].x, yi = m_points[i].y, xj = m_points[j].x, yj = m_points[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool CRgn::PolygonTouches(double l, double t, double r, double b) const
{
    for (const CPoint& p : m_points)
        if (p.x > l && p.x < r && p.y > t && p.y < b)
            return true;
    // Points just inside the box's corners and its centre, against the polygon.
    const double e = std::min(r - l, b - t) * 1e-6;
    const double probes[][2] = {{l + e, t + e}, {r - e, t + e}, {l + e, b - e}, {r - e, b - e}, {(l + r) / 2, (t + b) / 2}};
    for (const auto& q : probes)
        if (PolygonContains(q[0], q[1]))
            return true;
    const double edges[][4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
    const std::size_t n = m_points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        for (const auto& s : edges)
            if (SegmentsCross(m_points[j].x, m_points[j].y, m_points[i].x, m_points[i].y, s[0], s[1], s[2], s[3]))
                return true;
    return false;
}

} // namespace glyph
