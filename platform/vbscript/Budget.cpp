/*
 * Keeps the per-thread budget of the running call. CallBudget saves the thread's limit, call flag,
 * deadline, clock and work counter in its members, installs its own values, and puts the saved
 * ones back in its destructor, so calls nested on one thread stack and unwind in order. NeedRoom
 * and CheckClock read these thread values to decide whether the running call may go on.
 */
#include "platform/vbscript/Budget.h"

#include "platform/vbscript/Variant.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>

namespace glyph::vbs {

namespace {

using budget::t_limitBytes;
using budget::t_work;

// Caps the byte budget so the size_t-to-int64 cast cannot turn negative; for example, SIZE_MAX
// bytes becomes INT64_MAX.
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// The maximum time point means no deadline; ExtendDeadline leaves it there.
thread_local LimitClock::time_point t_deadline = LimitClock::time_point::max();
// The running call's own clock; none: LimitClock.
thread_local const LimitClockFn* t_clock = nullptr;

} // namespace

LimitClock::time_point LimitClock::now() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

// Both a null pointer and an empty std::function fall back to LimitClock.
LimitClock::time_point budget::Now() { return t_clock && *t_clock ? (*t_clock)() : LimitClock::now(); }

CallBudget::CallBudget(std::size_t bytes, std::chrono::milliseconds time, const LimitClockFn* clock)
    : m_bytes(t_limitBytes), m_inCall(budget::t_inCall), m_deadline(t_deadline), m_clock(t_clock), m_work(t_work)
{
    t_limitBytes = static_cast<std::int64_t>(std::min<std::size_t>(bytes, kNoLimit));
    budget::t_inCall = true;
    // The clock must be installed before the deadline is read, so the deadline is measured on the
    // call's own clock.
    t_clock = clock;
    t_deadline = budget::Now() + time;
    t_work = 0;
}

CallBudget::~CallBudget()
{
    // What the call let go of ends with it: the values it made never outlive it.
    ReleaseParkedArrays(SIZE_MAX);
    budget::t_inCall = m_inCall;
    t_limitBytes = m_bytes;
    t_deadline = m_deadline;
    t_clock = m_clock;
    t_work = m_work;
}

void CallBudget::ExtendDeadline(LimitClock::duration by)
{
    // Adding to the maximum time point would overflow, so "no deadline" stays as it is.
    if (t_deadline != LimitClock::time_point::max())
        t_deadline += by;
}

void budget::NeedRoom(std::size_t bytes)
{
    ReleaseParkedArrays(SIZE_MAX);
    // Subtracting from the limit avoids overflowing the sum; CheckRoom has already capped bytes at
    // 2^62.
    if (budget::t_heldBytes > t_limitBytes - static_cast<std::int64_t>(bytes))
        Raise(ERR_OUT_OF_MEMORY);
}

void CheckClock()
{
    ReleaseParkedArrays(kReleaseSliceBytes);
    t_work = 0;
    if (budget::Now() > t_deadline)
        throw ScriptError{ERR_LIMIT, ErrorText(ERR_LIMIT), true};
}

} // namespace glyph::vbs
