// What the printer catalogue learns about the queues of the CUPS scheduler that
// libcups talks to (the default server, or the one set with cupsSetServer).
#pragma once

#include "services/DevMode.h"
#include "services/SchedulerConnection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

struct CupsQueueInfo {
    std::string name;
    std::string makeAndModel;        // printer-make-and-model
    // A queue forwarding to a printer of another server whose description tells no
    // printer language: that printer's make-and-model (or, when it is a raw queue,
    // its description), asked of that server; else empty.
    std::string forwardedTo;
    std::string info;                // printer-info: the description the administrator gave it
    std::string deviceUri;           // without user name and password
    bool remote = false;             // a queue of another server
    int dpiX = 0;                    // the queue's default resolution; 0 when it reports none
    int dpiY = 0;
    std::vector<std::string> media;  // media-supported keywords, in the queue's order
    std::optional<CDevMode> devMode; // the queue's defaults as a settings block
    // A queue taken for a printer language whose printer, asked at the device URI,
    // lists the formats it takes and raw data is none of them.
    bool printerRefusesRawData = false;
};

// The scheduler's queues in its order (instances left out), each asked within the
// bounds of a SchedulerConnection. Empty when the scheduler cannot be reached, does
// not answer in time or a stop was requested; `trouble`, when given, then says which
// and where (a fault of none: the scheduler answered).
std::vector<CupsQueueInfo> ReadCupsQueues(SchedulerTrouble* trouble = nullptr);

// Name of the default destination (the user's choice, else the scheduler's);
// empty when there is none or the scheduler does not answer.
std::string DefaultCupsQueue();

// A make-and-model that tells nothing of the printer: a queue without a driver of
// its own (empty, "Local Raw Printer", or "Remote Printer" for one that forwards to
// another server's printer).
bool IsRawMakeAndModel(std::string_view makeAndModel);

// The name the queue's printer language is told from: a queue with a driver of its
// own is known by its driver (its make-and-model); a raw queue by its description,
// or, when that tells no language and the queue forwards to another server's
// printer, by that printer.
std::string QueueDriverName(const CupsQueueInfo& queue);

} // namespace glyph
