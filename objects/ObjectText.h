// Text drawing shared by the objects that write text (texts and the human-readable
// lines of barcodes): a line fitted into a rectangle, spread or squeezed along the
// object's reading direction and mirrored as the object asks, and a text written at
// a point. The font is the object's font record, made into a device font through
// the document's font catalogue for the target context. Every target works alike:
// view, printer, PDF and memory contexts.
#pragma once

#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"

#include <string_view>

namespace glyph {

class CDC;
class CDrawObj;
class CGMDoc;
class IObjectView;

// Fit modes of DrawTextLine.
inline constexpr int TEXTFIT_NATURAL = 0;   // spread or squeeze to the rectangle's length
inline constexpr int TEXTFIT_FILL = 3;      // narrow a long text first; a short one placed by the sub-mode

// Sub-modes of TEXTFIT_FILL for a text that fits.
inline constexpr int TEXTDOCK_SPREAD = 0;   // characters spread over the whole length
inline constexpr int TEXTDOCK_START = 1;
inline constexpr int TEXTDOCK_MIDDLE = 2;
inline constexpr int TEXTDOCK_END = 3;

// What the object supplies besides the text.
struct ObjectTextStyle {
    const CGMDoc* doc = nullptr;  // whose font catalogue makes the fonts; none: system fonts
    int zoom = 100;               // the view's zoom in percent; 100 off screen
    int rotation = 0;             // quarter turns counter-clockwise
    int mirror = 0;               // mirror mode of the object flags, 0-3
    bool transparent = false;     // the object's transparency flag
    // The glyphs are light on a block the caller filled (reverse text). Mirrored
    // lines then carry only the glyphs' ink over, whatever the transparency.
    bool reverse = false;
};

// The style of an object: its document, rotation, mirror mode and transparency, and
// the zoom of the view (100 without one).
ObjectTextStyle TextStyleOf(const CDrawObj& object, const IObjectView* view, const CDC& dc);
// The zoom in percent at which the view shows the document on dc.
int ViewZoom(const IObjectView* view, const CDC& dc);

// Writes one line into the rectangle (in dc's logical units) with the context's
// colours and background mode: fit mode TEXTFIT_NATURAL or TEXTFIT_FILL, sub-mode
// TEXTDOCK_* for TEXTFIT_FILL. Nothing is drawn when no font can be made or for
// another fit mode.
void DrawTextLine(const ObjectTextStyle& style, CDC& dc, std::string_view text, const LOGFONT& objectFont,
                  const CRect& rect, int fitMode, int subMode);

// Writes the text with the top-left corner of its (turned) cell at (x, y).
void DrawTextAt(const ObjectTextStyle& style, CDC& dc, std::string_view text, const LOGFONT& objectFont, int x,
                int y);

} // namespace glyph
