// A few threads kept for jobs that split into independent items: a job runs on
// every worker and on the calling thread at once, and returns when all are done.
// The threads live as long as the pool, so that what a worker builds for itself
// (kept in thread_local storage) serves the jobs after it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace glyph {

class CWorkerPool {
public:
    explicit CWorkerPool(int workers);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    int Workers() const { return static_cast<int>(m_threads.size()); }
    // Runs job() on every worker and on this thread; returns when every run ended.
    // Whatever the runs wrote is visible to the caller then. One job at a time.
    void Run(const std::function<void()>& job);

private:
    void Work(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_done;
    const std::function<void()>* m_job = nullptr;
    std::uint64_t m_round = 0;
    int m_running = 0;
    std::vector<std::jthread> m_threads; // last: stopped and joined first
};

// The threads a machine offers to a job besides the calling one, at most `cap`.
int SpareThreads(int cap);

} // namespace glyph
