// Figures of this process from /proc/self/status, for tests that measure memory.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace glyph::test {

// A "Vm...:" line of /proc/self/status, in KiB; 0 when the line is missing.
inline long StatusKb(std::string_view key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key))
            return std::atol(line.c_str() + key.size());
    return 0;
}

} // namespace glyph::test
