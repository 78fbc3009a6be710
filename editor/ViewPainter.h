// Painting of the editing view on any device context: the backing, the label's
// shape and hole, the document's objects with their selection marks, and the two
// rulers with their corner cell. The window's paint handler draws through it on its
// cairo context; tests and benchmarks draw into an image.
#pragma once

#include "platform/Geometry.h"
#include "platform/gdi/DeviceContext.h"

#include <optional>
#include <string>

namespace glyph {

class CDrawObj;
class CGMDoc;
class CViewGeometry;
class IDocumentView;
class IObjectView;

// The ruler corner strip: four cells of kRulerBand x kRulerBand side by side, cell n
// for display rotation n.
inline constexpr int kRulerCornerCells = 4;
inline constexpr const char* kRulerCornerFile = "bitmaps/ruler_corner.png";

// The corner strip from the program's data folder (or the given file); nothing when
// it is missing or not of the strip's size.
std::optional<CDC> LoadRulerCorner(const std::string& path = {});

struct ViewPaintContext {
    const CGMDoc* document = nullptr;
    IDocumentView* view = nullptr;         // the objects' view (selection marks, conversions)
    const CViewGeometry* geometry = nullptr;
    int unit = 0;                          // rulers: 1 inches, any other millimetres
    const CDC* rulerCorner = nullptr;      // the corner strip; none draws a blank corner
    std::optional<CRect> rubberBand;       // a drag's net or zoom rectangle (0.01 mm)
};

// Whether a repaint of the clip box (logical pixels) may leave the object out:
// only when nothing it and its tracker draw can reach the box. Handles, the warning
// marker and the remark box stay within `margin` pixels across the object's text
// direction; text may run beyond the rectangle along it, so only a box wholly above
// or below a level object (left or right of a turned one) is left out. A turned
// object with a remark, a group and a circular text are always drawn.
bool ObjectOutsideClip(const CDrawObj& object, const IObjectView& view, const CRect& clip, int margin);

// Paints the clip box (logical pixels) of the view. The context's window origin is
// the scroll position, so that logical pixels of the scroll area land on the window.
void PaintView(CDC& dc, const CRect& clip, const ViewPaintContext& context);
// The rulers along the top and left edges of the window at the scroll position.
void DrawRulers(CDC& dc, const ViewPaintContext& context);

} // namespace glyph
