// The mapping of this process that holds an address, as /proc/self/smaps shows it,
// for tests that judge memory by what the kernel holds rather than by the program's
// own bookkeeping.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace glyph::test {

struct Mapping {
    bool mapped = false;
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    long rssKb = 0;
    long anonHugePagesKb = 0;
    bool hugePagesAdvised = false;  // VmFlags "hg": madvise(MADV_HUGEPAGE) was given
};

inline Mapping MappingAt(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping found;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.find(':') == std::string::npos) {
            // "start-end perms offset device inode path" opens a mapping's block.
            if (inside)
                break;
            const std::size_t dash = first.find('-');
            const std::uintptr_t start = std::strtoull(first.c_str(), nullptr, 16);
            const std::uintptr_t end = std::strtoull(first.c_str() + dash + 1, nullptr, 16);
            inside = at >= start && at < end;
            if (inside)
                found = {true, start, end};
        } else if (inside) {
            long value = 0;
            if (first == "Rss:" && fields >> value)
                found.rssKb = value;
            else if (first == "AnonHugePages:" && fields >> value)
                found.anonHugePagesKb = value;
            else if (first == "VmFlags:")
                found.hugePagesAdvised = (" " + line + " ").find(" hg ") != std::string::npos;
        }
    }
    return found;
}

// Whether the kernel gives transparent huge pages to a mapping advised for them.
inline bool TransparentHugePagesOn()
{
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(enabled, modes);
    return !modes.empty() && modes.find("[never]") == std::string::npos;
}

} // namespace glyph::test
