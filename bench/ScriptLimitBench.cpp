// How close to its time limit a script whose single steps are slow stops, on the
// thread's CPU time (the scripts are tests/support/SlowScripts.h). The host reads the
// clock as the work inside a step piles up; what it does not count shows here as a
// long stretch between two readings.
//
// BM_ScriptTimeLimitOverrun: each script under a 500 ms limit. "overrun_pct" is the
// largest run past the limit over the scripts, in per cent of it (the target is 10 or
// less); "longest_gap_ms" the longest CPU time between two readings of the clock (the
// target is a tenth of the limit, 50 ms). A busy machine stretches both: run it alone.
#include "platform/vbscript/Interpreter.h"
#include "support/LimitClocks.h"
#include "support/SlowScripts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

using namespace glyph;

void BM_ScriptTimeLimitOverrun(benchmark::State& state)
{
    const auto limit = std::chrono::milliseconds(500);
    std::chrono::nanoseconds overrun{0}, gap{0};
    for (auto _ : state) {
        for (const char* code : test::kSlowStepScripts) {
            test::CpuClock clock;
            vbs::ScriptLimits limits;
            limits.time = limit;
            limits.clock = clock.Fn();
            limits.steps = INT64_MAX;
            vbs::Interpreter in({}, limits);
            vbs::ScriptFailure failure;
            const auto start = test::CpuClock::ThreadTime();
            in.AddCode(code, &failure);
            const auto end = test::CpuClock::ThreadTime();
            if (failure.number != vbs::ERR_LIMIT)
                state.SkipWithError(code);
            overrun = std::max(overrun, end - start - limit);
            gap = std::max(gap, clock.LongestGap(end));
        }
    }
    state.counters["overrun_pct"] = 100.0 * std::chrono::duration<double>(overrun) / limit;
    state.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(gap).count();
}
BENCHMARK(BM_ScriptTimeLimitOverrun)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
