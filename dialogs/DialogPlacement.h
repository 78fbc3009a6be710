// Where a dialog stands when it is shown: centred on the window it belongs to, and
// whole on that window's screen.
#pragma once

#include "platform/Geometry.h"

#include <optional>

namespace glyph {

// The top-left corner of a dialog of `size` centred on `owner` (screen coordinates),
// moved inside `screen` (the work area of the owner's display) where it would reach
// past an edge; a dialog larger than the screen keeps its top-left corner on it.
CPoint CentredDialogOrigin(const CRect& owner, CSize size, const CRect& screen);

// When a dialog on the screen is to be centred, from where its frame is seen to stand
// (each time the window system reports it) and where it was sent: when it comes up;
// again whenever its frame changes size (the window manager has put its title bar
// around it, a row appeared); and, until the frame is seen where it was sent, each
// time it is seen somewhere else: a window manager that frames a window late places it
// itself after the first move, at the screen's corner. Such moves are bounded, in case
// a window manager keeps the frame elsewhere for good. A move of the user's after the
// dialog arrived changes no size and is left alone.
class CDialogPlacing {
public:
    // Whether the dialog is to be centred now, its frame seen at `frame` (none while
    // the window system has not put it on the screen).
    bool NeedsCentring(const std::optional<CRect>& frame);
    // The dialog was just centred, its frame being `frame`: sent to `origin`, or placed
    // with nothing to watch (none).
    void Centred(const std::optional<CRect>& frame, const std::optional<CPoint>& origin);

    static constexpr int kMovesUntilArrived = 8;

private:
    bool m_centred = false;
    std::optional<CSize> m_size;   // the frame's size when it was last centred
    std::optional<CRect> m_seen;   // the frame as last seen
    std::optional<CPoint> m_origin; // where its top-left corner was sent
    bool m_arrived = false;
    int m_moves = 0; // since the size last changed
};

} // namespace glyph
