/*
 * Holds the process-wide stop check in an atomic, so any thread can swap it or call it without a
 * lock.
 */
#include "platform/image/PictureStop.h"

#include <atomic>

namespace glyph {
namespace {

std::atomic<PictureStopCheck> g_check{nullptr};

} // namespace

PictureStopCheck SetPictureStopCheck(PictureStopCheck check) { return g_check.exchange(check); }

bool PictureStopRequested()
{
    const PictureStopCheck check = g_check.load();
    return check != nullptr && check();
}

} // namespace glyph
