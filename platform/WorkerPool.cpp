/*
 * Runs one job at a time on every worker thread plus the caller. Run publishes the job and bumps
 * m_round under m_mutex; each Work loop wakes on a new round, runs the job once and counts
 * m_running down, while Run waits on m_done for zero.
 */
#include "platform/WorkerPool.h"

#include <algorithm>

namespace glyph {

CWorkerPool::CWorkerPool(int workers)
{
    m_threads.reserve(static_cast<std::size_t>(std::max(workers, 0)));
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this](std::stop_token stop) { Work(stop); });
}

CWorkerPool::~CWorkerPool()
{
    // Stop is requested on all threads before the first join, so no join waits on a worker that is
    // still asleep.
    for (std::jthread& thread : m_threads)
        thread.request_stop();
    m_threads.clear(); // joins
}

void CWorkerPool::Run(const std::function<void()>& job)
{
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        m_running = Workers();
        ++m_round;
    }
    m_wake.notify_all();
    job();
    std::unique_lock lock(m_mutex);
    // m_running counts workers only; the caller's own run already finished above.
    m_done.wait(lock, [&] { return m_running == 0; });
    m_job = nullptr;
}

void CWorkerPool::Work(std::stop_token stop)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void()>* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // This returns false only when stop was requested with no new round, which ends the
            // thread.
            if (!m_wake.wait(lock, stop, [&] { return m_round != seen; }))
                return;
            seen = m_round;
            job = m_job;
        }
        (*job)();
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_done.notify_one();
    }
}

int SpareThreads(int cap)
{
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may give 0, and the -1 then clamps to 0; with 8 threads, a cap of 4
    // gives 4 and a cap of 16 gives 7.
    return std::clamp(hardware - 1, 0, std::max(cap, 0));
}

} // namespace glyph
