// A clock of the process's CPU time, for benchmarks that compare two sides measured
// in one run on a shared machine: what other processes take must not bend their ratio.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

namespace glyph::bench {

struct ProcessCpuClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ProcessCpuClock, duration>;
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec));
    }
};

} // namespace glyph::bench
