// The small preview of a label format, without its window: a 200 x 200 pixel square
// showing the sheet (driver mode) or a strip of the roll (command mode) to scale,
// with the labels' shape, hole, blocks and numbers, painted through our device
// context. In the Print dialog a click picks the start position and the labels
// before it are grey. The window shows what Paint draws and forwards clicks.
#pragma once

#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"

namespace glyph {

class CDC;
class CLabelFormat;

class CLabelPreviewWnd {
public:
    static constexpr int kSize = 200;

    // Not owned; set by the owner before the layout and kept for the window's life.
    CLabelFormat* m_pLabelFormat = nullptr;
    // Grey the labels before the start position and number the others from 1.
    bool m_bShowStartPosition = false;

    void SetPickMode(bool pick) { m_bPickMode = pick; }
    bool GetPickMode() const { return m_bPickMode; }

    // Recomputes the layout from the label format; owners call it after each change.
    void RecalcLayout();
    // Top-left pixel of a label in the square.
    CPoint GetLabelPos(int index) const;
    int GetScale() const { return m_nScale; }
    // The drawn page in the square.
    CRect GetPageRect() const;
    CSize GetLabelPixels() const { return {m_labelW, m_labelH}; }
    // The number a label of the sheet shows (driver mode); 0 for none.
    int GetLabelNumber(int index) const;

    // Paints the square on the context; `face` fills the area around the page.
    void Paint(CDC& dc, COLORREF face) const;
    // A click at a pixel of the square: in pick mode the label under it becomes the
    // start position. Answers whether the window must be painted again.
    bool OnLButtonDown(CPoint point);

private:
    bool IsDriverMode() const;
    bool HasBlocks() const;
    int Px(long long hundredthsMm) const;
    void DrawLabel(CDC& dc, const CRect& rect, COLORREF fill) const;
    void DrawNumber(CDC& dc, const CRect& rect, int number) const;

    bool m_bPickMode = true;
    int m_nScale = 200;
    int m_labelsPerPage = 1;
    int m_labelW = 0;
    int m_labelH = 0;
    int m_rowGap = 0;
    int m_columnGap = 0;
    int m_left = 0;
    int m_top = 0;
    int m_rightRest = 0;
    int m_bottomRest = 0;
    int m_blockRowGap = 0;
    int m_blockColumnGap = 0;
    int m_hole = 0;
    int m_pageW = 0;
    int m_pageH = 0;
    CPoint m_origin;
};

} // namespace glyph
