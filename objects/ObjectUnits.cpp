/*
 * Picks the resolution an object converts at (the context's, else the label format's, else the
 * default) and scales values from 0.01 mm to device units, horizontal ones by the x resolution and
 * vertical ones by the y.
 */
#include "objects/ObjectUnits.h"

#include "document/Document.h"
#include "platform/gdi/DeviceContext.h"

namespace glyph {

CSize LabelDpi(const CGMDoc* doc)
{
    if (doc == nullptr)
        return {kDefaultLabelDpi, kDefaultLabelDpi};
    const CLabelFormat& format = doc->GetLabelFormat();
    return {format.m_nDpiX, format.m_nDpiY};
}

CSize DeviceDpi(const CDC* dc, const CGMDoc* doc)
{
    if (dc == nullptr)
        return LabelDpi(doc);
    return {dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY)};
}

CPoint MmToDevicePoint(CPoint p, CSize dpi)
{
    return {MmToDots(p.x, dpi.cx), MmToDots(p.y, dpi.cy)};
}

CSize MmToDeviceSize(CSize s, CSize dpi)
{
    return {MmToDots(s.cx, dpi.cx), MmToDots(s.cy, dpi.cy)};
}

CRect MmToDeviceRect(const CRect& r, CSize dpi)
{
    // Each edge rounds on its own, so the width can differ by one from the converted width.
    return {MmToDots(r.left, dpi.cx), MmToDots(r.top, dpi.cy), MmToDots(r.right, dpi.cx),
            MmToDots(r.bottom, dpi.cy)};
}

} // namespace glyph
