// Whether a display is there to show windows on: a display named in the environment
// (DISPLAY for X, WAYLAND_DISPLAY for Wayland) whose server answers a connection.
#pragma once

#include <string>

namespace glyph {

// True when an X server or Wayland compositor named by the environment accepts a
// connection on its socket.
bool DisplayAvailable();
// The socket path (unix) or "host:port" (TCP) of an X display name; empty when the
// name cannot be read.
std::string XDisplaySocket(const std::string& displayName);

} // namespace glyph
