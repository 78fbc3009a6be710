// CDrawBarcode in the editor: drawing from the cached symbol, the selection frame,
// the warning marker, and sizing by handles, which changes the module width, the
// bar height or both and lets the content decide the rectangle.
#include "objects/DrawBarcode.h"

#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "objects/ObjectText.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace glyph {

namespace {

// 1 mm: the lowest bar height sizing allows.
constexpr int kMinimumBarHeight = 100;
// Heights of GS1 DataBar symbols that keep the standard's proportions, in modules,
// by variant.
constexpr int kDataBarModuleHeights[] = {33, 13, 13, 69, 10, 34, 71};

constexpr COLORREF kFrameColor = RGB(255, 0, 0);
constexpr COLORREF kNoPrintFrameColor = RGB(160, 160, 160);

bool IsTurned(int rotation) { return (rotation & 1) != 0; }

// What a handle drag measures, and which corner stays in place while the content
// decides the new size.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

Corner KeptCorner(int handle)
{
    switch (handle) {
    case 1:
        return Corner::BottomRight;
    case 5: case 6:
        return Corner::TopLeft;
    case 7: case 8:
        return Corner::TopRight;
    default: // 2, 3, 4
        return Corner::BottomLeft;
    }
}

CPoint CornerOf(const CRect& r, Corner corner)
{
    switch (corner) {
    case Corner::TopLeft:
        return {r.left, r.top};
    case Corner::TopRight:
        return {r.right, r.top};
    case Corner::BottomRight:
        return {r.right, r.bottom};
    default:
        return {r.left, r.bottom};
    }
}

bool IsCornerHandle(int n) { return n == 1 || n == 3 || n == 5 || n == 7; }
// Handles 2 and 6 move a horizontal edge, 4 and 8 a vertical one.
bool MovesHorizontalEdge(int n) { return n == 2 || n == 6; }

int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// A rectangle from 64-bit edges, held within the int range.
CRect ClampedRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return CRect(ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom));
}

// The editor's symbol rectangle S inside R (0.01 mm), from the display bitmap's size.
// Computed in 64 bits: heights, offsets and positions from a file can be anything.
CRect SymbolRectInEditor(const CDrawBarcode& b, const CRect& r, CSize bitmap)
{
    const bool above = b.m_nTextPosition == BCTEXT_ABOVE;
    const std::int64_t offset = b.m_nSymbolOffset;
    const std::int64_t height = b.m_nHeight;
    switch (b.m_nRotation & 3) {
    case 1: {
        const std::int64_t bottom = r.bottom - offset;
        const std::int64_t left = above ? r.right - height : r.left;
        return ClampedRect(left, bottom - bitmap.cy, left + height, bottom);
    }
    case 2: {
        const std::int64_t right = r.right - offset;
        const std::int64_t top = above ? r.top : r.bottom - height;
        return ClampedRect(right - bitmap.cx, top, right, top + height);
    }
    case 3: {
        const std::int64_t top = r.top + offset;
        const std::int64_t left = above ? r.left : r.right - height;
        return ClampedRect(left, top, left + height, top + bitmap.cy);
    }
    default: {
        const std::int64_t left = r.left + offset;
        const std::int64_t top = above ? r.bottom - height : r.top;
        return ClampedRect(left, top, left + bitmap.cx, top + height);
    }
    }
}

// The editor's text rectangle inside R for a line of tw x th (0.01 mm).
CRect TextRectInEditor(const CDrawBarcode& b, const CRect& r, int tw, int th)
{
    const bool above = b.m_nTextPosition == BCTEXT_ABOVE;
    const int rotation = b.m_nRotation & 3;
    const bool turned = IsTurned(rotation);
    const std::int64_t first = turned ? r.top : r.left;
    const std::int64_t last = turned ? r.bottom : r.right;
    const bool fromFirst = rotation == 0 || rotation == 3;
    std::int64_t start = first;
    std::int64_t end = last;
    switch (b.m_nTextAlign) {
    case BCALIGN_START:
        start = fromFirst ? first : last - tw;
        end = start + tw;
        break;
    case BCALIGN_END:
        start = fromFirst ? last - tw : first;
        end = start + tw;
        break;
    case BCALIGN_SPREAD:
        break;
    default:
        start = first + (last - tw - first) / 2;
        end = start + tw;
        break;
    }
    const std::int64_t near = turned ? r.left : r.top;
    const std::int64_t far = turned ? r.right : r.bottom;
    const bool textNear = above == (rotation == 0 || rotation == 1);
    const std::int64_t crossStart = textNear ? near : near + b.m_nTextGap + b.m_nHeight;
    const std::int64_t crossEnd = textNear ? near + th : far;
    return turned ? ClampedRect(crossStart, start, crossEnd, end) : ClampedRect(start, crossStart, end, crossEnd);
}

} // namespace

// ---- drawing ----

void CDrawBarcode::Draw(CDC& dc, IObjectView* view)
{
    if (view == nullptr)
        return;
    const CRect r = m_rect.Normalized();
    const CMonoBitmap& symbol = GetDisplayBitmap();
    if (symbol.IsEmpty()) {
        // A placeholder, except while the barcode is being drawn.
        if (view->GetCurrentToolShape() == SHAPE_BARCODE)
            return;
        const CRect v = view->DocToLogicalRect(r);
        const CBrush oldBrush = dc.SelectObject(CBrush::Hollow());
        dc.Rectangle(v);
        dc.MoveTo(v.left, v.top);
        dc.LineTo(v.right, v.bottom);
        dc.MoveTo(v.right, v.top);
        dc.LineTo(v.left, v.bottom);
        dc.SelectObject(oldBrush);
        return;
    }

    const CSize bitmap = DotsToMm({symbol.Width(), symbol.Height()});
    BarcodeRects rects;
    rects.whole = view->DocToLogicalRect(r);
    rects.symbol = view->DocToLogicalRect(SymbolRectInEditor(*this, r, bitmap));

    const COLORREF colour = PrinterHasColours() ? m_crColor : kBlack;
    const int oldMode = dc.SetBkMode(m_bTransparent != 0 ? TRANSPARENT : OPAQUE);
    const COLORREF oldText = dc.SetTextColor(colour);
    const COLORREF oldBackground = dc.GetBkColor();

    // Reverse is shown unless a resident font prints it plainly.
    const IDocumentFonts* fonts = m_pDocument != nullptr ? m_pDocument->GetFontCatalog() : nullptr;
    const bool residentFace = fonts != nullptr && fonts->IsPrinterFont(m_strFaceName);
    const bool reverse = (m_nFontStyle & BCSTYLE_REVERSE) != 0 &&
                         (!residentFace || PrinterCapability(PRNCAP_REVERSE_TEXT) != 0);
    COLORREF ink = colour;
    if (reverse) {
        // The block takes the drawing colour, as on the printer.
        dc.FillSolidRect(rects.whole, colour);
        dc.SetBkColor(colour);
        dc.SetBkMode(TRANSPARENT);
        ink = kWhite;
        dc.SetTextColor(ink);
    } else {
        dc.SetBkColor(kWhite);
    }

    std::string readable;
    if (HasTextLine()) {
        readable = GetDisplayReadableText();
        LOGFONT font = GetObjectFont();
        font.lfEscapement = font.lfOrientation = 0;
        const CSize extent = MeasureText(readable, font, m_nCharSpacing);
        rects.text = view->DocToLogicalRect(TextRectInEditor(*this, r, extent.cx, extent.cy));
    }
    if (GetMirrorMode() == 2)
        SwapAcrossReading(rects, m_nRotation);

    DrawSymbolBitmap(dc, symbol, rects.symbol, ink, m_bTransparent != 0);

    if (HasTextLine()) {
        ObjectTextStyle style = TextStyleOf(*this, view, dc);
        style.reverse = reverse;
        DrawTextLine(style, dc, readable, GetObjectFont(), rects.text,
                     m_nTextAlign == BCALIGN_SPREAD ? TEXTFIT_FILL : TEXTFIT_NATURAL, TEXTDOCK_SPREAD);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBackground);
}

void CDrawBarcode::DrawTracker(IObjectView* view, CDC& dc, int state)
{
    if (view != nullptr && (state == TRACKER_SELECTED || state == TRACKER_PRIMARY || state == TRACKER_SELECTED_ALT)) {
        const COLORREF color = (m_dwFlags & OBJFLAG_NOPRINT) != 0 ? kNoPrintFrameColor : kFrameColor;
        const CPen oldPen = dc.SelectObject(CPen{PS_DOT, 1, color});
        const CBrush oldBrush = dc.SelectObject(CBrush::Hollow());
        dc.Rectangle(view->DocToLogicalRect(m_rect));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    CDrawObj::DrawTracker(view, dc, state);
}

int CDrawBarcode::GetWarningIcon() const
{
    // Characters the symbology cannot hold were replaced: the printed data differs
    // from the data given.
    if (m_bDataReplaced || m_bDataUnencodable)
        return BARCODE_WARNING_MARKER;
    if ((m_nTextPosition != BCTEXT_ABOVE && m_nTextPosition != BCTEXT_BELOW) || m_nTextAlign != BCALIGN_SPREAD ||
        m_pDocument == nullptr || m_pDocument->GetLabelFormat().IsDriverMode())
        return -1;
    const IDocumentFonts* fonts = m_pDocument->GetFontCatalog();
    return fonts != nullptr && fonts->IsPrinterFont(m_strFaceName) ? BARCODE_WARNING_MARKER : -1;
}

// ---- sizing ----

int CDrawBarcode::GetMinimumHeight(int module) const
{
    if (m_nSymbology != SYM_DATABAR || m_nDataBarOption4 != 1 || m_nDataBarVariant < 0 ||
        m_nDataBarVariant >= static_cast<int>(std::size(kDataBarModuleHeights)))
        return kMinimumBarHeight;
    const int k = MulDiv(module, 25402, 1000000); // 0.00001 inch to 0.01 mm
    // A module read from a file can be large enough to carry the product past the
    // int range.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{kDataBarModuleHeights[m_nDataBarVariant]} * k, INT_MAX));
}

void CDrawBarcode::RebuildAfterHeightChange()
{
    const bool eanUpcDigits = (m_nSymbology == SYM_EAN13 || m_nSymbology == SYM_UPCA || m_nSymbology == SYM_EAN8 ||
                               m_nSymbology == SYM_UPCE) &&
                              m_nTextPosition != BCTEXT_NONE;
    const bool dataBarByHeight = m_nSymbology == SYM_DATABAR &&
                                 (m_nDataBarVariant == 2 || m_nDataBarVariant == 3 || m_nDataBarVariant == 6);
    if (eanUpcDigits || dataBarByHeight)
        RebuildSymbolBitmap();
}

void CDrawBarcode::Rotate(int turns, int cx, int cy, const CRect* label)
{
    CDrawObj::Rotate(turns, cx, cy, label);
    RecalcRect();
}

void CDrawBarcode::MoveHandleTo(int n, CPoint point, unsigned /*keyFlags*/, IObjectView* view)
{
    if (IsLocked())
        return;
    if (view != nullptr && view->GetCurrentToolShape() == SHAPE_BARCODE) {
        // Being drawn: the handle's corner follows the mouse.
        CRect r = m_rect;
        switch (n) {
        case 3: r.right = point.x; r.top = point.y; break;
        case 5: r.right = point.x; r.bottom = point.y; break;
        case 7: r.left = point.x; r.bottom = point.y; break;
        default: r.left = point.x; r.top = point.y; break;
        }
        MoveTo(r, view);
        return;
    }

    const CRect current = m_rect.Normalized();
    const CRect dragged = MoveHandleEdge(m_rect, n, point).Normalized();
    const bool turned = IsTurned(m_nRotation);
    const bool square2D = !IsLinear();
    const bool fixedHeight =
        square2D || (m_nSymbology == SYM_DATABAR && m_nDataBarVariant == 2 && m_nDataBarOption4 == 1);

    // Which quantities this handle changes.
    bool changesModule = fixedHeight || IsCornerHandle(n) || MovesHorizontalEdge(n) == turned;
    bool changesHeight = !fixedHeight && (IsCornerHandle(n) || MovesHorizontalEdge(n) != turned);

    // Module: scaled by the drag along the reading direction (2D: the smaller
    // ratio, so an edge handle can only shrink them).
    // Extents in 64 bits: a rectangle from a file may span more than the int range.
    const auto width = [](const CRect& r) { return std::int64_t{r.right} - r.left; };
    const auto height = [](const CRect& r) { return std::int64_t{r.bottom} - r.top; };
    const auto ratio = [](std::int64_t now, std::int64_t before) {
        return before == 0 ? 100 : ClampToInt((100 * now + before / 2) / before);
    };
    const int dpiX = SafeLabelDpi().cx;
    int scale = turned ? ratio(height(dragged), height(current)) : ratio(width(dragged), width(current));
    if (square2D)
        scale = std::min(ratio(width(dragged), width(current)), ratio(height(dragged), height(current)));
    const int oldDots = MulDiv(m_nModuleWidth, dpiX, kModuleUnitsPerInch);
    bool moduleChanged = false;
    if (changesModule) {
        const int dots = MulDiv(MulDiv(m_nModuleWidth, scale, 100), dpiX, kModuleUnitsPerInch);
        const bool allowed = dots >= 1 && dots <= PrinterCapability(PRNCAP_MAX_MODULE, GetPrinterSymbology());
        if (allowed && dots != oldDots) {
            m_nModuleWidth = MulDiv(dots, kModuleUnitsPerInch, dpiX);
            moduleChanged = true;
        }
    }

    // Bar height: the drag across the reading direction.
    bool heightChanged = false;
    if (changesHeight) {
        const std::int64_t h = turned ? width(dragged) - width(current) : height(dragged) - height(current);
        const std::int64_t newHeight = m_nHeight + h;
        if (h != 0 && newHeight >= GetMinimumHeight(m_nModuleWidth) && newHeight <= INT_MAX) {
            m_nHeight = static_cast<int>(newHeight);
            heightChanged = true;
        }
    }

    if (moduleChanged) {
        UpdateViews();
        m_rect = dragged;
        RecalcRect();
        const CRect r = m_rect.Normalized();
        const Corner corner = KeptCorner(n);
        const CPoint want = CornerOf(current, corner);
        const CPoint have = CornerOf(r, corner);
        const std::int64_t dx = std::int64_t{want.x} - have.x;
        const std::int64_t dy = std::int64_t{want.y} - have.y;
        m_rect = ClampedRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
        UpdateViews();
    } else if (heightChanged) {
        RebuildAfterHeightChange();
        // Only the bar height changed: the edges along the reading direction stay
        // where they are, even when the drag also moved them.
        CRect r = dragged;
        if (turned) {
            r.top = current.top;
            r.bottom = current.bottom;
        } else {
            r.left = current.left;
            r.right = current.right;
        }
        MoveTo(r, view);
    }
}

} // namespace glyph
