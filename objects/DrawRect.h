// A rectangle, rounded rectangle or ellipse (kind 5) with an outline and an optional
// fill. Colours reach the output only where the printer prints colour (or, in the
// editor, for the stock's background shapes); rounded and elliptic shapes only where
// the printer draws them, else they come out as plain rectangles.
#pragma once

#include "objects/DrawObj.h"

namespace glyph {

inline constexpr int RECTSHAPE_RECTANGLE = 0;
inline constexpr int RECTSHAPE_ROUNDED = 1;
inline constexpr int RECTSHAPE_ELLIPSE = 2;

class CDrawRect : public CDrawObj {
    GLYPH_DECLARE_SERIAL(CDrawRect)

public:
    CDrawRect() { m_nKind = OBJKIND_RECT; }
    explicit CDrawRect(const CRect& rect) : CDrawObj(rect) { m_nKind = OBJKIND_RECT; }

    void Serialize(CArchive& ar) override;
    bool SetRectFromString(std::string_view text) override;
    int GetDataVariability() override { return VARIABILITY_FIXED; }
    CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int clockMode = 0) override;
    void Draw(CDC& dc, IObjectView* view) override;
    void DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines,
                      int clockMode = 0) override;
    // A filled shape is hit anywhere on it; an empty frame only on its outline.
    bool Intersects(const CRect& rect) const override;
    void MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view) override;
    using CDrawObj::Clone;
    std::unique_ptr<CDrawObj> Clone() const override;
    void CopyFrom(const CDrawObj& source) override;
    bool IsEqual(const CDrawObj& other) const override;

    int m_nShape = RECTSHAPE_RECTANGLE;
    int m_nLineWidth = 30;   // outline, 0.01 mm
    int m_nLineStyle = 0;    // kept for the shape page; the outline is always solid
    int m_nShapeOption = 0;  // kept for the shape page
    COLORREF m_crLineColor = RGB(0, 0, 0);
    int m_bFill = 0;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    COLORREF m_crFillColor = RGB(255, 255, 255);
    CSize m_sizeCorner{200, 200}; // the rounding ellipse, 0.01 mm

private:
    // Draws the shape into r with the outline width, the colour rule and the shape
    // rule already decided.
    void Paint(CDC& dc, const CRect& r, int lineWidth, CSize corner, bool colours, bool shapes) const;
};

} // namespace glyph
