// Where a dialog stands when it is shown: centred on the window it belongs to, and
// whole on that window's screen.
#pragma once

#include "platform/Geometry.h"

namespace glyph {

// The top-left corner of a dialog of `size` centred on `owner` (screen coordinates),
// moved inside `screen` (the work area of the owner's display) where it would reach
// past an edge; a dialog larger than the screen keeps its top-left corner on it.
CPoint CentredDialogOrigin(const CRect& owner, CSize size, const CRect& screen);

} // namespace glyph
