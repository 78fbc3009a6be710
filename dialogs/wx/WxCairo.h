// Our device context on the cairo context of a wx paint event (GTK 3), at the
// resolution wx reports for the window's screen.
#pragma once

#include "platform/gdi/DeviceContext.h"

class wxDC;
class wxRect;
class wxWindow;

namespace glyph {

// An invalid context when the wx context has no cairo context.
CDC AttachPaintDC(wxDC& dc, const wxWindow* window);
// The same at a resolution the caller already knows (asking wx for the screen's
// resolution costs a round trip to the display on every paint).
CDC AttachPaintDC(wxDC& dc, int dpiX, int dpiY);
// Copies a colour memory context onto the wx context with its top-left at (x, y),
// only the part given (in the wx context's pixels) when one is; false when the wx
// context has no cairo context.
bool CopyToPaintDC(wxDC& dc, const CDC& image, int x, int y, const wxRect* part = nullptr);
// A colour memory context (white, at the given resolution) to draw in and copy onto
// the wx context with CopyToPaintDC: on an X display its pixels are shared with the
// X server, so a copy is one request instead of a second copy of them made first.
// A plain memory context when the wx context has no cairo context.
CDC CreatePaintPicture(wxDC& dc, int width, int height, int dpiX, int dpiY);

} // namespace glyph
