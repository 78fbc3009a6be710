// Conversions between 0.01 mm and device units for objects: 25.402 mm per inch with
// MulDiv rounding, the same rule as the document's conversions. An object outside a
// document converts at the resolution a new label format has.
#pragma once

#include "platform/Geometry.h"

#include <algorithm>

namespace glyph {

class CDC;
class CGMDoc;

inline constexpr int kDefaultLabelDpi = 600;

// Resolutions read from a file are held below this so that dpi x 10 stays an int.
inline constexpr int kMaxUnitDpi = 100000;
inline int MmToDots(int v, int dpi) { return MulDiv(v, std::min(dpi, kMaxUnitDpi) * 10, 25402); }
inline int DotsToMm(int v, int dpi) { return MulDiv(v, 25402, std::min(dpi, kMaxUnitDpi) * 10); }

// (dpiX, dpiY) of the document's label format, or the default without a document.
CSize LabelDpi(const CGMDoc* doc);
// The context's pixels per inch, or the label's resolution without a context.
CSize DeviceDpi(const CDC* dc, const CGMDoc* doc);

CPoint MmToDevicePoint(CPoint p, CSize dpi);
CSize MmToDeviceSize(CSize s, CSize dpi);
CRect MmToDeviceRect(const CRect& r, CSize dpi);

} // namespace glyph
