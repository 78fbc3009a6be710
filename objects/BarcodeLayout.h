// Where a barcode's symbol and readable line go inside its rectangle on a device:
// along the reading direction by the line's alignment, across it by the line's
// position above or below the symbol, then moved as a whole by the object's anchor.
#pragma once

#include "platform/Geometry.h"

namespace glyph {

class CDC;
class CMonoBitmap;

// Symbol, text line and their union in device units.
struct BarcodeRects {
    CRect whole;
    CRect symbol;
    CRect text;
    friend bool operator==(const BarcodeRects&, const BarcodeRects&) = default;
};

struct BarcodeLayoutInput {
    CRect bounds;       // the object's rectangle on the device
    int gap = 0;        // between symbol and text line
    CSize symbol;       // the symbol's width and height on the device
    CSize text;         // the text line's length and height (0, 0 without one)
    int rotation = 0;   // quarter turns
    int align = 2;      // m_nTextAlign
    bool above = false; // the text line is above the symbol
    int anchorH = 0;    // OBJPROP_ANCHOR_H: 0 left, 1 right, 2 centre
    int anchorV = 0;    // OBJPROP_ANCHOR_V: 0 top, 1 middle, 2 bottom
};

BarcodeRects LayoutBarcode(const BarcodeLayoutInput& in);

// Mirror mode 2: symbol and text change sides across the reading direction inside
// the whole rectangle (reflected, so that the gap between them stays).
void SwapAcrossReading(BarcodeRects& rects, int rotation);

// Stretches a symbol bitmap into r: opaque objects copy it with the context's
// colours; transparent ones keep the ground around the bars, in black with one AND,
// in any other ink (a colour printer, reverse) through a mask.
void DrawSymbolBitmap(CDC& dc, const CMonoBitmap& symbol, const CRect& r, COLORREF ink, bool transparent);

} // namespace glyph
