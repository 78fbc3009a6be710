// What lies over a window on the screen, as the X server stacks it: a grab that read
// another window's pixels names that window in its failure. Each window is told with
// its X id, place and size, title, class and process, and, for this process's own,
// what GTK and wx made it as. And where the window manager has put a top-level
// window, with a round trip through the window manager that tells when it has done
// what it was asked so far.
#pragma once

#include <gdk/gdk.h>

#include <chrono>
#include <string>

namespace glyph::test::x11 {

// The viewable windows the X server stacks over the window manager's frame of the
// GDK window, overlapping it, bottom first; "nothing" when none does.
std::string WindowsOver(GdkWindow* window);

// Where a top-level window stands, as the X server tells it (not GDK, whose state runs
// ahead of the server's: GDK calls a window viewable as soon as it asked for it to be
// shown).
struct Placement {
    // The window manager has taken the window over and framed it: the window is
    // viewable, in the normal state the manager gives it (WM_STATE), held in a frame of
    // the manager's, and the manager has told the frame's extents (_NET_FRAME_EXTENTS).
    // With no window manager running: the window is viewable.
    bool placed = false;
    // The whole frame on the screen, title bar included (the window alone while it has
    // no frame).
    GdkRectangle frame{};
    // What is still missing, for a failure; empty once placed.
    std::string missing;
};
Placement PlacementOf(GdkWindow* window);

// A round trip through the window manager: returns once it has handled every request
// that reached the X server before the call (a client's move of its window included),
// as its answer to a request for frame extents that follows them shows. True at once
// with no window manager running; false when the manager did not answer within
// `limit`, or answers no such request.
bool SyncWindowManager(GdkDisplay* display, std::chrono::milliseconds limit);

} // namespace glyph::test::x11
