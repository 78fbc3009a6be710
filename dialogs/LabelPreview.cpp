#include "dialogs/LabelPreview.h"

#include "document/LabelFormat.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace glyph {

namespace {

constexpr COLORREF kLabelWhite = RGB(255, 255, 255);
constexpr COLORREF kBeforeStart = RGB(160, 160, 160);
constexpr COLORREF kPageGrey = RGB(235, 235, 235);
// The rounded label's corner ellipse in pixels.
constexpr int kRoundCorner = 6;
// Room a number needs beside its text in a label.
constexpr int kNumberMarginX = 4;
constexpr int kNumberMarginY = 2;
// The numbers' fixed-pitch font, in pixels.
constexpr int kNumberFontHeight = 12;
constexpr const char* kNumberFace = "Monospace";

int AtLeastOne(int value) { return std::max(1, value); }

} // namespace

bool CLabelPreviewWnd::IsDriverMode() const { return m_pLabelFormat && m_pLabelFormat->IsDriverMode(); }

bool CLabelPreviewWnd::HasBlocks() const { return IsDriverMode() && m_pLabelFormat->m_blockInfo.m_bBlocks != 0; }

int CLabelPreviewWnd::Px(long long v) const
{
    return static_cast<int>(std::llround(static_cast<double>(v) / m_nScale));
}

void CLabelPreviewWnd::RecalcLayout()
{
    if (!m_pLabelFormat)
        return;
    const CLabelFormat& f = *m_pLabelFormat;
    const bool driver = IsDriverMode();
    const long long pageW = f.m_sizePage.cx;
    const long long pageH = f.m_sizePage.cy;
    const long long labelW = f.m_sizeLabel.cx;
    const long long labelH = f.m_sizeLabel.cy;
    const int scaleDown = static_cast<int>(driver ? pageH / kSize : labelH / (kSize / 2));
    m_nScale = std::max({scaleDown, static_cast<int>(pageW / kSize), 1});

    const long long rows = AtLeastOne(f.m_nRows);
    const long long columns = AtLeastOne(f.m_nColumns);
    m_labelsPerPage = f.GetLabelsPerPage();
    m_labelW = Px(labelW);
    m_labelH = Px(labelH);
    m_rowGap = Px(f.m_nRowGap);
    m_columnGap = Px(f.m_nColumnGap);
    m_left = Px(f.m_rectMargins.left);
    m_top = Px(f.m_rectMargins.top);
    m_hole = Px(f.m_nHoleSize);
    m_blockRowGap = Px(f.m_blockInfo.m_nBlockRowGap);
    m_blockColumnGap = Px(f.m_blockInfo.m_nBlockColumnGap);

    if (!HasBlocks()) {
        m_rightRest = Px(pageW + f.m_nColumnGap - (labelW + f.m_nColumnGap) * columns - f.m_rectMargins.left);
        m_bottomRest = Px(pageH + f.m_nRowGap - (labelH + f.m_nRowGap) * rows - f.m_rectMargins.top);
        m_pageW = static_cast<int>((m_columnGap + m_labelW) * columns + m_rightRest + m_left - m_columnGap);
        m_pageH = driver ? static_cast<int>((m_rowGap + m_labelH) * rows + m_bottomRest + m_top - m_rowGap) : kSize;
    } else {
        const long long br = (rows - 1) / AtLeastOne(f.m_blockInfo.m_nBlockRows);
        const long long bc = (columns - 1) / AtLeastOne(f.m_blockInfo.m_nBlockColumns);
        m_rightRest = Px(pageW - (columns - bc - 1) * f.m_nColumnGap - bc * f.m_blockInfo.m_nBlockColumnGap
                         - columns * labelW - f.m_rectMargins.left);
        m_bottomRest = Px(pageH - (rows - br - 1) * f.m_nRowGap - br * f.m_blockInfo.m_nBlockRowGap - rows * labelH
                          - f.m_rectMargins.top);
        m_pageW = static_cast<int>(m_labelW * columns + (columns - bc - 1) * m_columnGap + bc * m_blockColumnGap
                                   + m_rightRest + m_left);
        m_pageH = static_cast<int>(m_bottomRest + br * m_blockRowGap + (rows - br - 1) * m_rowGap + rows * m_labelH
                                   + m_top);
    }
    m_pageW = std::min(m_pageW, kSize);
    m_pageH = std::min(m_pageH, kSize);
    m_origin = {(kSize - m_pageW) / 2, (kSize - m_pageH) / 2};
}

CRect CLabelPreviewWnd::GetPageRect() const
{
    return {m_origin.x, m_origin.y, m_origin.x + m_pageW, m_origin.y + m_pageH};
}

CPoint CLabelPreviewWnd::GetLabelPos(int index) const
{
    if (!m_pLabelFormat)
        return m_origin;
    const CLabelFormat& f = *m_pLabelFormat;
    const CPoint cell = f.GetLabelCell(index);
    const long long c = cell.x;
    const long long r = cell.y;
    if (!HasBlocks())
        return {static_cast<int>(m_origin.x + m_left + c * (m_labelW + m_columnGap)),
                static_cast<int>(m_origin.y + m_top + r * (m_labelH + m_rowGap))};
    const long long columns = AtLeastOne(f.m_nColumns);
    const long long rows = AtLeastOne(f.m_nRows);
    const long long q = AtLeastOne(f.m_blockInfo.m_nBlockColumns);
    const long long p = AtLeastOne(f.m_blockInfo.m_nBlockRows);
    const bool fromRight = f.m_nStartCorner == 1 || f.m_nStartCorner == 2;
    const bool fromBottom = f.m_nStartCorner == 2 || f.m_nStartCorner == 3;
    const long long kc = fromRight ? (columns - 1) / q - (columns - 1 - c) / q : c / q;
    const long long kr = fromBottom ? (rows - 1) / p - (rows - 1 - r) / p : r / p;
    return {static_cast<int>(m_origin.x + m_left + c * m_labelW + kc * m_blockColumnGap + (c - kc) * m_columnGap),
            static_cast<int>(m_origin.y + m_top + r * m_labelH + kr * m_blockRowGap + (r - kr) * m_rowGap)};
}

int CLabelPreviewWnd::GetLabelNumber(int index) const
{
    if (!m_pLabelFormat)
        return 0;
    if (!m_bShowStartPosition)
        return index + 1;
    const int start = m_pLabelFormat->m_nStartPosition;
    return index < start ? 0 : index - start + 1;
}

void CLabelPreviewWnd::DrawLabel(CDC& dc, const CRect& rect, COLORREF fill) const
{
    dc.SelectObject(CBrush::Solid(fill));
    switch (m_pLabelFormat->m_nShape) {
    case 1:
        dc.RoundRect(rect, CPoint{kRoundCorner, kRoundCorner});
        break;
    case 2:
        dc.Ellipse(rect);
        break;
    default:
        dc.Rectangle(rect);
        break;
    }
    const int kind = m_pLabelFormat->m_nHoleKind;
    if ((kind == 1 || kind == 2) && m_hole > 0 && m_hole < rect.Width() && m_hole < rect.Height()) {
        const int left = rect.left + (rect.Width() - m_hole) / 2;
        const int top = rect.top + (rect.Height() - m_hole) / 2;
        const CRect hole(left, top, left + m_hole, top + m_hole);
        dc.SelectObject(CBrush::Solid(kPageGrey));
        if (kind == 1)
            dc.Ellipse(hole);
        else
            dc.Rectangle(hole);
    }
}

void CLabelPreviewWnd::DrawNumber(CDC& dc, const CRect& rect, int number) const
{
    if (number <= 0)
        return;
    const std::string text = std::to_string(number);
    const CSize extent = dc.GetTextExtent(text);
    if (extent.cx + kNumberMarginX > rect.Width() || extent.cy + kNumberMarginY > rect.Height())
        return;
    dc.TextOut(rect.left + (rect.Width() - extent.cx) / 2, rect.top + (rect.Height() - extent.cy) / 2, text);
}

void CLabelPreviewWnd::Paint(CDC& dc, COLORREF face) const
{
    if (!m_pLabelFormat)
        return;
    const CLabelFormat& f = *m_pLabelFormat;
    const CRect page = GetPageRect();
    dc.SelectObject(CPen{});
    dc.SelectObject(CBrush::Solid(kPageGrey));
    dc.Rectangle(page);
    LOGFONT lf;
    lf.lfHeight = kNumberFontHeight;
    lf.lfFaceName = kNumberFace;
    CFont font;
    font.CreateFontIndirect(lf);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);

    if (IsDriverMode()) {
        for (int i = m_labelsPerPage - 1; i >= 0; --i) {
            const CPoint at = GetLabelPos(i);
            const CRect rect(at.x, at.y, at.x + m_labelW, at.y + m_labelH);
            const bool before = m_bShowStartPosition && i < f.m_nStartPosition;
            DrawLabel(dc, rect, before ? kBeforeStart : kLabelWhite);
            DrawNumber(dc, rect, GetLabelNumber(i));
        }
    } else {
        const int columns = AtLeastOne(f.m_nColumns);
        const int pitch = std::max(1, m_labelH + m_rowGap);
        int rows = kSize / pitch + 1;
        if (rows * m_labelH + (rows - 1) * m_rowGap - kSize < m_labelH / 2)
            ++rows;
        const int shift = (rows * pitch - m_rowGap - kSize) / 2;
        for (int m = 0; m < rows; ++m) {
            const int y = m * pitch - shift;
            for (int o = 0; o < columns; ++o) {
                const int x = m_origin.x + m_left + o * (m_labelW + m_columnGap);
                const CRect rect(x, y, x + m_labelW, y + m_labelH);
                DrawLabel(dc, rect, kLabelWhite);
                if (m >= 1 && m <= rows - 2)
                    DrawNumber(dc, rect, f.m_nDirection == 1 ? m * columns - o : (m - 1) * columns + o + 1);
            }
        }
    }

    // Around the page: the bands beside it always, above and below it on a sheet.
    dc.FillSolidRect(CRect(0, 0, page.left, kSize), face);
    dc.FillSolidRect(CRect(page.right, 0, kSize, kSize), face);
    if (IsDriverMode()) {
        dc.FillSolidRect(CRect(page.left, 0, page.right, page.top), face);
        dc.FillSolidRect(CRect(page.left, page.bottom, page.right, kSize), face);
    }
    dc.SelectObject(CBrush::Hollow());
    dc.SelectObject(CPen{});
    dc.Rectangle(page);
}

bool CLabelPreviewWnd::OnLButtonDown(CPoint point)
{
    if (!m_bPickMode || !m_pLabelFormat)
        return false;
    for (int i = 0; i < m_labelsPerPage; ++i) {
        const CPoint at = GetLabelPos(i);
        if (point.x >= at.x && point.x < at.x + m_labelW && point.y >= at.y && point.y < at.y + m_labelH) {
            m_pLabelFormat->m_nStartPosition = i;
            break;
        }
    }
    return true;
}

} // namespace glyph
