#include "dialogs/DialogPlacement.h"

#include <algorithm>

namespace glyph {

namespace {

// A start on one axis: centred on the owner's span, then kept inside the screen's.
int CentredStart(int ownerStart, int ownerLength, int length, int screenStart, int screenLength)
{
    const int centred = ownerStart + (ownerLength - length) / 2;
    const int last = screenStart + screenLength - length;
    return std::max(screenStart, std::min(centred, last));
}

} // namespace

CPoint CentredDialogOrigin(const CRect& owner, CSize size, const CRect& screen)
{
    return {CentredStart(owner.left, owner.Width(), size.cx, screen.left, screen.Width()),
            CentredStart(owner.top, owner.Height(), size.cy, screen.top, screen.Height())};
}

} // namespace glyph
