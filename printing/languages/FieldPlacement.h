// Where a field goes on the printer's label, shared by the languages that place
// fields alike: the origin of a label column, the corner at which a turned field is
// anchored, and the start corrections of EAN/UPC symbols whose digits the printer
// draws itself.
#pragma once

#include "platform/Geometry.h"

namespace glyph {

class CGMDoc;
class CLabelFormat;

// The origin of label column `column` in dots: the fine offset, `leftMargin`
// (0.01 mm) and, for a column above 0, that many label widths and column gaps.
CPoint ColumnOrigin(const CGMDoc& doc, const CLabelFormat& format, int column, int leftMargin);

// The corner of the rectangle at which the field of a rotation begins: top-left,
// bottom-left, bottom-right, top-right for 0-3; (0, 0) for any other value.
CPoint RotatedFieldCorner(const CRect& rect, int rotation);

// Moves the start of an EAN-13, UPC-A, EAN-8 or UPC-E symbol by whole narrow modules
// so that the printer's symbol lies where the editor shows it, and takes the band of
// the printer's digits from the height when it prints them (`readable`). Other
// symbologies stay as they are.
void PlaceEanUpcSymbol(int symbology, int rotation, int narrow, bool readable, int& x, int& y, int& height);

} // namespace glyph
