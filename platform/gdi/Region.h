// Regions for hit tests: a rectangle, rounded rectangle, ellipse or polygon
// (alternate filling) in logical units, asked whether a rectangle or a point
// touches it. The shapes are exact, not rasterised, so any unit works.
#pragma once

#include "platform/Geometry.h"

#include <span>
#include <vector>

namespace glyph {

class CRgn {
public:
    CRgn() = default;

    // Each creator replaces the region; false (and an empty region) for an empty shape.
    bool CreateRectRgnIndirect(const CRect& r);
    // `corner` is the width and height of the ellipse that rounds the corners.
    bool CreateRoundRectRgn(const CRect& r, CPoint corner);
    bool CreateEllipticRgnIndirect(const CRect& r);
    bool CreatePolygonRgn(std::span<const CPoint> points);
    void DeleteObject() { *this = CRgn(); }

    bool IsEmpty() const { return m_kind == Kind::None; }
    CRect GetRgnBox() const { return m_box; }
    // True when the rectangle (normalised first) shares area with the region.
    bool RectInRegion(const CRect& r) const;
    bool PtInRegion(CPoint p) const;

private:
    enum class Kind { None, Rect, RoundRect, Ellipse, Polygon };

    bool PolygonTouches(double l, double t, double r, double b) const;
    bool PolygonContains(double x, double y) const;

    Kind m_kind = Kind::None;
    CRect m_box;
    double m_rx = 0;   // corner or ellipse radii
    double m_ry = 0;
    std::vector<CPoint> m_points;
};

} // namespace glyph
