// What the printer catalogue learns about the queues of the CUPS scheduler that
// libcups talks to (the default server, or the one set with cupsSetServer).
#pragma once

#include "services/DevMode.h"

#include <optional>
#include <string>
#include <vector>

namespace glyph {

struct CupsQueueInfo {
    std::string name;
    std::string makeAndModel;        // printer-make-and-model
    std::string info;                // printer-info: the description the administrator gave it
    std::string deviceUri;           // without user name and password
    bool remote = false;             // a queue of another server
    int dpiX = 0;                    // the queue's default resolution; 0 when it reports none
    int dpiY = 0;
    std::vector<std::string> media;  // media-supported keywords, in the queue's order
    std::optional<CDevMode> devMode; // the queue's defaults as a settings block
};

// The scheduler's queues in its order (instances left out); empty when it cannot
// be reached.
std::vector<CupsQueueInfo> ReadCupsQueues();

// Name of the default destination (the user's choice, else the scheduler's);
// empty when there is none.
std::string DefaultCupsQueue();

} // namespace glyph
