// Time bounds as ratios measured in one run: a small and a large input are timed in
// the same process, each taking its best of a few runs of the thread's own CPU time,
// so that a loaded machine slows neither and only the growth of the cost is tested.
#pragma once

#include <algorithm>
#include <ctime>
#include <functional>
#include <malloc.h>

namespace glyph::test {

inline double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The shortest CPU time of `runs` calls, in seconds, after one call that warms up.
// Freed memory is kept in the process for the measurement, so a large input does not
// pay the kernel's first-touch page faults again on every run while a small one reuses
// warm pages: the ratio then shows the code's growth, not the allocator's.
inline double BestSeconds(int runs, const std::function<void()>& work)
{
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    work();
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = ThreadSeconds();
        work();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

} // namespace glyph::test
