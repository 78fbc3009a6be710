// What label objects need of the editing view that shows them. The model defines it;
// the editor's view implements it and tests use fakes, so objects never know a window.
#pragma once

#include "platform/Geometry.h"

namespace glyph {

class CDrawObj;

// Shape ids of the editor's drawing tools.
inline constexpr int SHAPE_SELECT = 0;
inline constexpr int SHAPE_LINE = 1;
inline constexpr int SHAPE_RECT = 2;
inline constexpr int SHAPE_BARCODE = 3;
inline constexpr int SHAPE_PICTURE = 4;
inline constexpr int SHAPE_TEXT = 5;
inline constexpr int SHAPE_ZOOM_IN = 6;
inline constexpr int SHAPE_ZOOM_OUT = 7;
inline constexpr int SHAPE_DATA = 8;
inline constexpr int SHAPE_SLANTED_LINE = 9;
inline constexpr int SHAPE_RFID = 10;

class IObjectView {
public:
    virtual ~IObjectView() = default;
    // A size in client pixels as 0.01 mm at the current zoom.
    virtual CSize ClientToDocSize(CSize pixels) const = 0;
    // A point in 0.01 mm in the view's logical coordinates (zoom and scroll applied).
    virtual CPoint DocToLogical(CPoint point) const = 0;
    // Both corners converted, then normalised.
    virtual CRect DocToLogicalRect(const CRect& rect) const = 0;
    // Invalidates the object's area on screen.
    virtual void InvalObj(CDrawObj* object) = 0;
    // Runs the object property sheet for the selection as one undoable command.
    virtual bool EditObjectProperties(CDrawObj* object) = 0;
    // The shape id of the editor's current drawing tool.
    virtual int GetCurrentToolShape() const = 0;
};

} // namespace glyph
