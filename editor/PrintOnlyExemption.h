// Print-only mode follows the document in front: the application's exemption
// (CAppOptions::m_bPrintOnlyLifted) is copied from the document of the active view
// whenever a view is activated or deactivated, and before a print.
#pragma once

namespace glyph {

class CGMDoc;

// How a view's activation changed.
enum class ViewActivation {
    activated,
    deactivated, // another view, window or program took the focus
    closing,     // the view's window closes
};

// The document whose exemption holds after a view's activation changed: the view's
// own when it is activated; when it is deactivated, `otherActive` (the document of
// the view that became active first) or else still its own, since it stays in front
// while the focus is in another window or program; when it closes, `otherActive` or
// none.
const CGMDoc* DocumentInFront(ViewActivation change, const CGMDoc* own, const CGMDoc* otherActive);

// Copies the exemption of `front` into the application's options; none in front
// lifts nothing. True when print-only mode (CAppOptions::IsPrintOnlyMode) changed
// with it: the titles that carry its tag are rebuilt.
bool FollowPrintOnlyExemption(const CGMDoc* front);

} // namespace glyph
