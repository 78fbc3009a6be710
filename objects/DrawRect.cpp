#include "objects/DrawRect.h"

#include "services/StringUtil.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawRect, &CDrawObj::classRecord, 0)

namespace {

// A region of the shape kind over the rectangle; empty for an empty rectangle.
CRgn ShapeRegion(const CRect& r, int shape, CSize corner)
{
    CRgn region;
    if (shape == RECTSHAPE_ROUNDED)
        region.CreateRoundRectRgn(r, CPoint{corner.cx, corner.cy});
    else if (shape == RECTSHAPE_ELLIPSE)
        region.CreateEllipticRgnIndirect(r);
    else
        region.CreateRectRgnIndirect(r);
    return region;
}

} // namespace

// ---- stored form ----

void CDrawRect::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        for (int v : {m_nShape, m_nLineWidth, m_nLineStyle, m_nShapeOption, static_cast<int>(m_crLineColor), m_bFill,
                      m_nReserved1, m_nReserved2, static_cast<int>(m_crFillColor), m_sizeCorner.cx, m_sizeCorner.cy})
            WriteInt(ar, v);
        return;
    }
    m_nShape = ReadInt(ar);
    m_nLineWidth = ReadInt(ar);
    m_nLineStyle = ReadInt(ar);
    m_nShapeOption = ReadInt(ar);
    m_crLineColor = static_cast<COLORREF>(ReadInt(ar));
    m_bFill = ReadInt(ar);
    m_nReserved1 = ReadInt(ar);
    m_nReserved2 = ReadInt(ar);
    m_crFillColor = static_cast<COLORREF>(ReadInt(ar));
    // The corner size is one 8-byte block; a short one ends the load.
    m_sizeCorner.cx = ReadInt(ar);
    m_sizeCorner.cy = ReadInt(ar);
}

bool CDrawRect::SetRectFromString(std::string_view text)
{
    CDrawObj::SetRectFromString(text);
    const std::vector<std::string> fields = SplitString(text, ',');
    auto field = [&](std::size_t i) { return i < fields.size() ? AtoI(fields[i]) : 0; };
    m_nShape = field(5);
    m_nLineWidth = field(6);
    m_crLineColor = static_cast<COLORREF>(field(7));
    m_bFill = field(8);
    m_crFillColor = static_cast<COLORREF>(field(9));
    m_sizeCorner = {field(10), field(11)};
    return true;
}

// ---- geometry ----

bool CDrawRect::Intersects(const CRect& rect) const
{
    const CRect outer = m_rect.Normalized();
    CRect inner = outer;
    inner.DeflateRect(m_nLineWidth, m_nLineWidth);
    // A filled shape prints as a plain rectangle on a printer without colour.
    const int shape = m_bFill != 0 && !PrinterHasColours() ? RECTSHAPE_RECTANGLE : m_nShape;
    const CRect test = rect.Normalized();
    if (!ShapeRegion(outer, shape, m_sizeCorner).RectInRegion(test))
        return false;
    if (m_bFill != 0)
        return true;
    // Clicks inside an empty frame pass through.
    const CRgn hole = ShapeRegion(inner, shape, m_sizeCorner);
    return hole.IsEmpty() || !hole.RectInRegion(test);
}

void CDrawRect::MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view)
{
    CRect r = MoveHandleEdge(m_rect, n, point);
    if ((keyFlags & MK_SHIFT) != 0)
        MakeSquareByHandle(r, n); // a square or a circle
    MoveTo(r, view);
}

// ---- drawing ----

void CDrawRect::Paint(CDC& dc, const CRect& r, int lineWidth, CSize corner, bool colours, bool shapes) const
{
    const CPen oldPen = dc.SelectObject(CPen{PS_INSIDEFRAME, lineWidth, colours ? m_crLineColor : kBlack});
    const CBrush oldBrush =
        dc.SelectObject(m_bFill != 0 && colours ? CBrush::Solid(m_crFillColor) : CBrush::Hollow());
    switch (shapes ? m_nShape : RECTSHAPE_RECTANGLE) {
    case RECTSHAPE_ROUNDED:
        dc.RoundRect(r, CPoint{corner.cx, corner.cy});
        break;
    case RECTSHAPE_ELLIPSE:
        dc.Ellipse(r);
        break;
    default:
        dc.Rectangle(r);
        break;
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CDrawRect::Draw(CDC& dc, IObjectView* view)
{
    if (view == nullptr)
        return;
    const bool stock = (m_dwFlags & OBJFLAG_STOCK) != 0;
    Paint(dc, view->DocToLogicalRect(m_rect), ViewDistance(*view, {m_nLineWidth, 0}).cx,
          ViewDistance(*view, m_sizeCorner), stock || PrinterHasColours(), stock || PrinterHasShapes());
}

void CDrawRect::DrawForPrint(CDC& dc, const CLabelNo* /*label*/, CPoint origin, bool /*strokeThinLines*/,
                             int /*clockMode*/)
{
    const CSize dpi = DeviceDpi(&dc, m_pDocument);
    CRect r = MmToDeviceRect(m_rect.Normalized(), dpi);
    r.OffsetRect(origin);
    Paint(dc, r, MmToDots(m_nLineWidth, dpi.cx), MmToDeviceSize(m_sizeCorner, dpi), PrinterHasColours(),
          PrinterHasShapes());
}

CMonoBitmap CDrawRect::CreateMonoBitmap(const CLabelNo* /*label*/, int /*clockMode*/)
{
    const CRect r = GetDeviceRect(nullptr);
    if (r.IsRectEmpty())
        return {};
    const CSize dpi = LabelDpi(m_pDocument);
    // White ground; the fill shows only on colour printers.
    CDC dc = CDC::CreateMono(r.Width(), r.Height());
    Paint(dc, CRect(0, 0, r.Width(), r.Height()), MmToDots(m_nLineWidth, dpi.cx), MmToDeviceSize(m_sizeCorner, dpi),
          PrinterHasColours(), PrinterHasShapes());
    return dc.GetMonoBitmap();
}

// ---- copies ----

std::unique_ptr<CDrawObj> CDrawRect::Clone() const
{
    auto clone = std::make_unique<CDrawRect>(m_rect);
    clone->CopyFrom(*this);
    return clone;
}

void CDrawRect::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    if (const auto* rect = dynamic_cast<const CDrawRect*>(&source)) {
        m_nShape = rect->m_nShape;
        m_nLineWidth = rect->m_nLineWidth;
        m_nLineStyle = rect->m_nLineStyle;
        m_nShapeOption = rect->m_nShapeOption;
        m_crLineColor = rect->m_crLineColor;
        m_bFill = rect->m_bFill;
        m_nReserved1 = rect->m_nReserved1;
        m_nReserved2 = rect->m_nReserved2;
        m_crFillColor = rect->m_crFillColor;
        m_sizeCorner = rect->m_sizeCorner;
    }
}

bool CDrawRect::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* rect = dynamic_cast<const CDrawRect*>(&other);
    return rect != nullptr && CDrawObj::IsEqual(other) && m_nShape == rect->m_nShape &&
           m_nLineWidth == rect->m_nLineWidth && m_nLineStyle == rect->m_nLineStyle &&
           m_nShapeOption == rect->m_nShapeOption && m_crLineColor == rect->m_crLineColor &&
           m_bFill == rect->m_bFill && m_nReserved1 == rect->m_nReserved1 && m_nReserved2 == rect->m_nReserved2 &&
           m_crFillColor == rect->m_crFillColor && m_sizeCorner == rect->m_sizeCorner;
}

} // namespace glyph
