// What a scheduler queue offers for its jobs, as its settings dialog lists it: the
// papers with their sizes, the resolutions, colour, two-sided printing and the
// largest number of copies, with the queue's current defaults as a settings block.
#pragma once

#include "services/DevMode.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph {

struct QueuePaper {
    std::string keyword;  // the media name a job asks for ("iso_a5_148x210mm")
    std::string name;     // shown to the user ("A5")
    int width = 0;        // hundredths of a millimetre, upright
    int length = 0;
};

struct QueueCapabilities {
    std::vector<QueuePaper> papers;
    std::vector<std::pair<int, int>> resolutions;  // dpi across, down
    bool color = false;                            // prints in colour
    bool twoSided = false;                         // prints on both sides
    int maxCopies = 1;
    std::string defaultPaper;                      // keyword of the queue's default paper
    CDevMode defaults;                             // the queue's defaults
};

// Nothing when the scheduler has no such queue (any longer).
std::optional<QueueCapabilities> ReadQueueCapabilities(std::string_view queueName);

} // namespace glyph
