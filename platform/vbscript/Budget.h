// The memory and time budget of the running script call, per thread. Every string
// and array a script value holds counts its heap bytes here as it is made and gives
// them back as it ends, so the figure is what script values hold now, not what they
// ever made. A call past its bytes raises 7 "Out of memory"; a call past its deadline
// ends with ERR_LIMIT. Outside a call nothing is refused: the host's own values count,
// but only a running call can be stopped.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace glyph::vbs {

// The clock of the time limits: the system's monotonic time as the kernel last
// stored it (a few milliseconds coarse), which costs a fraction of a precise reading.
struct LimitClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<LimitClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

// A clock a host hands in place of LimitClock: a test drives one to decide a limit
// exactly, whatever else the machine is doing.
using LimitClockFn = std::function<LimitClock::time_point()>;

namespace budget {

// Bytes held by script values of this thread (may dip below zero for a value made on
// another thread; that only loosens this thread's check).
inline thread_local std::int64_t t_heldBytes = 0;
// The running call's budget of held bytes; none outside a call.
inline thread_local std::int64_t t_limitBytes = INT64_MAX;
// Work since the clock was last read.
inline thread_local std::size_t t_work = 0;
// Characters or bytes of work between two looks at the clock: tens of microseconds.
inline constexpr std::size_t kWorkPerClock = std::size_t{1} << 16;
// Whether a call is running on this thread.
inline thread_local bool t_inCall = false;
// Values that many more bytes would take the call past its budget: arrays the call
// let go of and that still wait to be taken apart end first; 7 when that is not enough.
void NeedRoom(std::size_t bytes);

inline void Hold(std::size_t bytes) noexcept { t_heldBytes += static_cast<std::int64_t>(bytes); }
inline void Release(std::size_t bytes) noexcept { t_heldBytes -= static_cast<std::int64_t>(bytes); }
// Counts the work of letting go of values (freeing a large string or array takes as
// long as making it). Nothing is refused while values end: the clock is read at the
// next step or the next counted work, before the script does anything more.
inline void AddReleaseWork(std::size_t units) noexcept { t_work += units; }
// Whether enough work piled up since the clock was last read.
inline bool ClockDue() noexcept { return t_work >= kWorkPerClock; }
// The time of the running call's clock (LimitClock outside a call).
LimitClock::time_point Now();

} // namespace budget

// The bytes script values of this thread hold now.
inline std::int64_t HeldBytes() noexcept { return budget::t_heldBytes; }

// The budget of one call for as long as it runs; the budget before it (another
// engine's call further out on this thread, or none) comes back when it ends. The
// deadline is read on `clock` when one is given (it must outlive the call), else on
// LimitClock.
class CallBudget {
public:
    CallBudget(std::size_t bytes, std::chrono::milliseconds time, const LimitClockFn* clock = nullptr);
    ~CallBudget();
    CallBudget(const CallBudget&) = delete;
    CallBudget& operator=(const CallBudget&) = delete;

    // Moves the deadline on by time the call spent waiting for the user.
    static void ExtendDeadline(LimitClock::duration by);

private:
    std::int64_t m_bytes;
    bool m_inCall;
    LimitClock::time_point m_deadline;
    const LimitClockFn* m_clock;
    std::size_t m_work;
};

// Takes apart a slice of the arrays the call let go of, then ends the call
// (ERR_LIMIT) when it is past its deadline.
void CheckClock();
// Counts work done inside one step (characters copied or compared); the clock is read
// once enough has piled up, so a slow step cannot run far past the deadline.
inline void AddWork(std::size_t units)
{
    budget::t_work += units;
    if (budget::t_work >= budget::kWorkPerClock)
        CheckClock();
}
// Raises 7 when values holding that many more bytes would take the call past its
// budget; the bytes also count as work towards the next look at the clock.
inline void CheckRoom(std::size_t bytes)
{
    constexpr std::size_t kHuge = std::size_t{1} << 62;
    if (budget::t_heldBytes > budget::t_limitBytes - static_cast<std::int64_t>(bytes < kHuge ? bytes : kHuge))
        budget::NeedRoom(bytes < kHuge ? bytes : kHuge);
    AddWork(bytes);
}

// An allocator whose blocks count as held by script values.
template <typename T> struct HeldAllocator {
    using value_type = T;
    HeldAllocator() noexcept = default;
    template <typename U> HeldAllocator(const HeldAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        T* p = std::allocator<T>().allocate(n);
        budget::Hold(n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        budget::Release(n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <typename U> bool operator==(const HeldAllocator<U>&) const noexcept { return true; }
};

} // namespace glyph::vbs
