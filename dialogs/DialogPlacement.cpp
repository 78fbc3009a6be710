#include "dialogs/DialogPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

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

bool CDialogPlacing::NeedsCentring(const std::optional<CRect>& frame)
{
    const std::optional<CRect> before = std::exchange(m_seen, frame);
    if (!m_centred)
        return true;
    if (!frame)
        return false;
    if (!m_size || frame->Size() != *m_size) {
        m_moves = 0;
        m_arrived = false;
        return true;
    }
    if (m_arrived || !m_origin)
        return false;
    const CSize off = frame->TopLeft() - *m_origin;
    m_arrived = std::abs(off.cx) <= 1 && std::abs(off.cy) <= 1;
    // Seen again where it stood: the window system has not answered the move yet.
    return !m_arrived && frame != before && m_moves < kMovesUntilArrived;
}

void CDialogPlacing::Centred(const std::optional<CRect>& frame, const std::optional<CPoint>& origin)
{
    m_centred = true;
    m_seen = frame;
    m_size = frame ? std::optional<CSize>(frame->Size()) : std::nullopt;
    m_origin = origin;
    ++m_moves;
    m_arrived = !origin; // centred by the toolkit on the screen: nothing to watch
    if (origin && frame) {
        const CSize off = frame->TopLeft() - *origin;
        m_arrived = std::abs(off.cx) <= 1 && std::abs(off.cy) <= 1;
    }
}

} // namespace glyph
