// What lies over a window on the screen, as the X server stacks it: a grab that read
// another window's pixels names that window in its failure. Each window is told with
// its X id, place and size, title, class and process, and, for this process's own,
// what GTK and wx made it as.
#pragma once

#include <gdk/gdk.h>

#include <string>

namespace glyph::test::x11 {

// The viewable windows the X server stacks over the window manager's frame of the
// GDK window, overlapping it, bottom first; "nothing" when none does.
std::string WindowsOver(GdkWindow* window);

} // namespace glyph::test::x11
