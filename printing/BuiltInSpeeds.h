// The speeds a built-in printer's speed option text offers.
#pragma once

#include <vector>

namespace glyph {

// In 0.1 inch per second: "low-high" and a step, or single values; a leading
// printer-default item "-1" aside.
std::vector<int> BuiltInSpeeds(const char* optionText);

} // namespace glyph
