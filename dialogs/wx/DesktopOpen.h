// Hands a file or a web address to the desktop's opener without waiting for it: the
// opener may wait for the program it starts (a viewer, a browser) to end, and the
// windows go on meanwhile.
#pragma once

#include "platform/DesktopOpener.h"

#include <functional>
#include <string>

namespace glyph {

// `done` runs on the window thread with the opener's result once the opener has
// ended, or at once when it cannot be started.
void OpenWithDesktop(const std::string& target, std::function<void(const OpenerResult&)> done);

} // namespace glyph
