#include "platform/vbscript/Budget.h"

#include "platform/vbscript/Variant.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace glyph::vbs {

namespace {

using budget::t_limitBytes;
using budget::t_work;

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

thread_local LimitClock::time_point t_deadline = LimitClock::time_point::max();

} // namespace

LimitClock::time_point LimitClock::now() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

CallBudget::CallBudget(std::size_t bytes, std::chrono::milliseconds time)
    : m_bytes(t_limitBytes), m_deadline(t_deadline), m_work(t_work)
{
    t_limitBytes = static_cast<std::int64_t>(std::min<std::size_t>(bytes, kNoLimit));
    t_deadline = LimitClock::now() + time;
    t_work = 0;
}

CallBudget::~CallBudget()
{
    t_limitBytes = m_bytes;
    t_deadline = m_deadline;
    t_work = m_work;
}

void CallBudget::ExtendDeadline(LimitClock::duration by)
{
    if (t_deadline != LimitClock::time_point::max())
        t_deadline += by;
}

void budget::OutOfMemory() { Raise(ERR_OUT_OF_MEMORY); }

void CheckClock()
{
    t_work = 0;
    if (LimitClock::now() > t_deadline)
        throw ScriptError{ERR_LIMIT, ErrorText(ERR_LIMIT), true};
}

} // namespace glyph::vbs
