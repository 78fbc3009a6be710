// Clocks a test hands to the script time limit (ScriptLimits::clock) in place of the
// system's, so that a limit is decided by what the script does and what the test does,
// never by how busy the machine is.
#pragma once

#include "platform/vbscript/Budget.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

namespace glyph::test {

// A clock that moves only when the test moves it, and by `tick` each time the script
// reads it: standing still (no tick) it holds a time limit off altogether; ticking, a
// script that loops ends after limit / tick readings; moved from a hook (a message
// box) it decides exactly when the limit falls. Copies share one time.
class DrivenClock {
public:
    explicit DrivenClock(std::chrono::nanoseconds tick = {}) : m_tick(tick) {}
    vbs::LimitClockFn Fn() const
    {
        return [state = m_state, tick = m_tick] {
            ++state->readings;
            return state->now += tick;
        };
    }
    void Advance(std::chrono::nanoseconds by) { m_state->now += by; }
    // How often the script read the clock.
    long Readings() const { return m_state->readings; }

private:
    struct State {
        vbs::LimitClock::time_point now{};
        long readings = 0;
    };
    std::chrono::nanoseconds m_tick;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The CPU time of the thread that reads it, which stands still while the machine runs
// other work: a limit on this clock ends a script after as much of its own work as it
// does on an idle machine. The clock keeps the longest stretch between two of its
// readings, so a test sees how long the script ran without looking at the clock.
class CpuClock {
public:
    static vbs::LimitClock::time_point ThreadTime()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return vbs::LimitClock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
    vbs::LimitClockFn Fn() const
    {
        return [state = m_state] {
            const vbs::LimitClock::time_point now = ThreadTime();
            if (state->readings++ > 0)
                state->longest = std::max(state->longest, now - state->last);
            state->last = now;
            return now;
        };
    }
    void Clear() { *m_state = {}; }
    long Readings() const { return m_state->readings; }
    // The longest time between two readings, or from the last reading to `end`.
    std::chrono::nanoseconds LongestGap(vbs::LimitClock::time_point end) const
    {
        return m_state->readings == 0 ? std::chrono::nanoseconds{0}
                                      : std::max(m_state->longest, end - m_state->last);
    }

private:
    struct State {
        vbs::LimitClock::time_point last{};
        std::chrono::nanoseconds longest{0};
        long readings = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace glyph::test
