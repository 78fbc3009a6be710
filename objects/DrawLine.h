// A straight bar of a given width (kind 4): vertical (direction 0), horizontal (1) or
// slanted along a diagonal of its normalised rectangle. Direction 2 runs from the
// first stored corner (left, top) to the second (right, bottom), direction 3 along
// the other diagonal; so the order of the stored corners is part of the line: with
// both axes in order 2 falls and 3 rises, and one reversed axis swaps the two.
#pragma once

#include "objects/DrawObj.h"

#include <array>

namespace glyph {

inline constexpr int LINEDIR_VERTICAL = 0;
inline constexpr int LINEDIR_HORIZONTAL = 1;
inline constexpr int LINEDIR_FIRST_DIAGONAL = 2;
inline constexpr int LINEDIR_OTHER_DIAGONAL = 3;

// The filled outline of a slanted bar: the diagonal of a normalised rectangle moved
// by (dx, dy) to both sides, as a closed polygon (first point repeated).
struct CLineBand {
    int dx = 0;
    int dy = 0;
    std::array<CPoint, 5> points{};
    bool empty = true; // a line of no length has no band

    static CLineBand Make(const CRect& normalized, int width, bool rising);
};

class CDrawLine : public CDrawObj {
    GLYPH_DECLARE_SERIAL(CDrawLine)

public:
    CDrawLine() { m_nKind = OBJKIND_LINE; }
    explicit CDrawLine(const CRect& rect) : CDrawObj(rect) { m_nKind = OBJKIND_LINE; }

    bool IsHorizontal() const { return m_nDirection == LINEDIR_HORIZONTAL; }
    bool IsVertical() const { return m_nDirection == LINEDIR_VERTICAL; }
    bool IsSlanted() const { return m_nDirection == LINEDIR_FIRST_DIAGONAL || m_nDirection == LINEDIR_OTHER_DIAGONAL; }
    // Exactly one axis of the stored corners is reversed: the first-to-second diagonal rises.
    bool IsRising() const { return (m_rect.left > m_rect.right) != (m_rect.top > m_rect.bottom); }
    // The drawn slanted line rises from left to right.
    bool DrawsRising() const { return (m_nDirection == LINEDIR_FIRST_DIAGONAL) == IsRising(); }

    void Serialize(CArchive& ar) override;
    bool SetRectFromString(std::string_view text) override;
    CRect GetDeviceRect(const CDC* dc, const CLabelNo* label = nullptr) const override;
    void Rotate(int turns, int cx, int cy, const CRect* label) override;
    int GetDataVariability() override { return VARIABILITY_FIXED; }
    CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int clockMode = 0) override;
    void Draw(CDC& dc, IObjectView* view) override;
    void DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines,
                      int clockMode = 0) override;
    bool Intersects(const CRect& rect) const override;
    CPoint GetHandle(int n, int dx = 0, int dy = 0) const override;
    int GetHandleCount() const override { return 2; }
    int GetHandleCursor(int n) const override;
    void MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view) override;
    CRect GetRect() const override;
    using CDrawObj::Clone;
    std::unique_ptr<CDrawObj> Clone() const override;
    void CopyFrom(const CDrawObj& source) override;
    bool IsEqual(const CDrawObj& other) const override;

    int m_nDirection = LINEDIR_HORIZONTAL;
    int m_nLineWidth = 30; // 0.01 mm
    int m_nLineStyle = 0;  // kept for the shape page; every drawing is solid
    COLORREF m_crColor = RGB(0, 0, 0);

private:
    // The base handle that line handle n (1 or 2) stands for.
    int MapHandle(int n) const;
    // The band of the normalised rectangle in its own units (0.01 mm).
    CLineBand Band() const;
    // Fills a slanted band or a straight bar in device or view units.
    void Paint(CDC& dc, const CRect& normalized, int width, COLORREF color, bool stroke) const;
};

} // namespace glyph
