// Printer look-ups over CUPS: the port of a queue (its device URI, never with a user
// name or password in it) and a DEVMODE-shaped record of the queue's defaults, which
// documents carry as their printer settings. Each look-up talks to the scheduler
// within the bounds of a SchedulerConnection; a scheduler that cannot be reached or
// does not answer in time gives what a missing queue gives.
#pragma once

#include "services/DevMode.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct cups_dest_s;

namespace glyph {

class SchedulerConnection;

// Windows paper ids of the sizes that have one; others are user-defined (256).
inline constexpr int DMPAPER_LETTER = 1;
inline constexpr int DMPAPER_LEGAL = 5;
inline constexpr int DMPAPER_A3 = 8;
inline constexpr int DMPAPER_A4 = 9;
inline constexpr int DMPAPER_A5 = 11;
inline constexpr int DMPAPER_B5 = 13;
inline constexpr int DMPAPER_USER = 256;

// The names of the scheduler's queues: local queues first, then those of other
// hosts, each in the scheduler's order (instances left out). Always true.
bool EnumPrinterNames(std::vector<std::string>& names);

// The device URI of the queue with any user name and password taken out of it
// (the port shown to users and stored in documents). Empty when there is no such
// queue or it names no device.
std::string GetPrinterPortName(std::string_view printerName);

// The queue's current defaults as a DEVMODE-shaped record: device name, paper,
// orientation, copies, resolution, colour and duplex. Nothing when there is no such
// queue.
std::optional<CDevMode> GetPrinterDevMode(std::string_view printerName);
// The queue of that name as the scheduler lists it, options and all, over the
// connection; nothing when it has none (free it with cupsFreeDests(1, ...)).
// cupsGetNamedDest is not used: for a name the scheduler lacks it goes on to search
// the network through libcups's default connection, which has no bounds.
cups_dest_s* CopySchedulerDest(SchedulerConnection& connection, std::string_view printerName);

// The same record for a queue that a listing of the scheduler gave, asking the
// connection for its resolution when its options carry none.
CDevMode GetPrinterDevMode(SchedulerConnection& connection, cups_dest_s& dest);

// "scheme://user:password@host/path" -> "scheme://host/path"; other texts unchanged.
std::string StripUriCredentials(std::string_view uri);

// The record for a queue from its default options as CUPS names them ("media",
// "orientation-requested", "copies", "printer-resolution", "print-color-mode",
// "sides").
using PrinterOptions = std::vector<std::pair<std::string, std::string>>;
CDevMode MakeDevModeFromOptions(std::string_view printerName, const PrinterOptions& options);

} // namespace glyph
