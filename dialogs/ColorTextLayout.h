// Where the coloured status text starts: centred text may start left of the client
// area when it is wider than the control, and is then cut by the window.
#pragma once

namespace glyph {

inline int ColorTextX(int clientLeft, int clientWidth, int textWidth, bool centred)
{
    return centred ? clientLeft + (clientWidth - textWidth) / 2 : 0;
}

} // namespace glyph
