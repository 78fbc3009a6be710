// Streams a buffered job to the port of a built-in printer, with the progress of the
// transfer and its Cancel.
#pragma once

#include "platform/ports/OutputPort.h"
#include "printing/PortSettings.h"

#include <cstdint>
#include <span>

namespace glyph {

// The device of a port: COMn is /dev/ttyS(n-1), LPTn /dev/lp(n-1); network and USB
// ports and other kinds name no device.
PortDevice MakePortDevice(const PORTSETTINGS& settings);

// Sends the bytes through the port, showing the progress; a PORTERR_ code.
int SendToPort(const PORTSETTINGS& settings, std::span<const std::uint8_t> bytes);

} // namespace glyph
