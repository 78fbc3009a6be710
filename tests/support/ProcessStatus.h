// Figures of this process from /proc/self/status and /proc/self/stat, for tests that
// measure memory and CPU time.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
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

// The CPU time a process (this one by default) has used so far, user and system, in
// seconds; a counter the kernel keeps, not the wall clock. -1 when its /proc/PID/stat
// cannot be read.
inline double CpuSeconds(pid_t pid = 0)
{
    std::ifstream stat(pid > 0 ? "/proc/" + std::to_string(pid) + "/stat" : std::string("/proc/self/stat"));
    std::string line;
    std::getline(stat, line);
    // The fields after the program's name, which may hold spaces: the state (3rd)
    // first, user time 14th and system time 15th, in clock ticks.
    const std::size_t name = line.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(name + 1));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {
    }
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system))
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace glyph::test
