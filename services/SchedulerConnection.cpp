#include "services/SchedulerConnection.h"

#include <cups/cups.h>

#include <csignal>
#include <mutex>
#include <type_traits>

namespace glyph {

namespace {

// httpConnect2 polls an int for a cancel; a signal handler may write a sig_atomic_t.
static_assert(std::is_same_v<std::sig_atomic_t, int>);
volatile std::sig_atomic_t g_stop = 0;

SchedulerTime (*g_clock)() = nullptr;
SchedulerBounds g_bounds;

std::mutex g_troubleMutex;
SchedulerTrouble g_trouble;

SchedulerTime Now() { return g_clock ? g_clock() : std::chrono::steady_clock::now(); }

std::string ServerName(const std::string& host, int port)
{
    // A local socket is named by its path; its port means nothing.
    if (!host.empty() && host.front() == '/')
        return host;
    return host + ":" + std::to_string(port);
}

double Seconds(std::chrono::milliseconds span) { return std::chrono::duration<double>(span).count(); }

} // namespace

void SetSchedulerClock(SchedulerTime (*clock)()) { g_clock = clock; }

void SetSchedulerBounds(const SchedulerBounds& bounds) { g_bounds = bounds; }

const SchedulerBounds& GetSchedulerBounds() { return g_bounds; }

void RequestSchedulerStop() { g_stop = 1; }

void ClearSchedulerStop() { g_stop = 0; }

bool SchedulerStopRequested() { return g_stop != 0; }

SchedulerTrouble LastSchedulerTrouble()
{
    std::lock_guard lock(g_troubleMutex);
    return g_trouble;
}

void ClearSchedulerTrouble()
{
    std::lock_guard lock(g_troubleMutex);
    g_trouble = {};
}

SchedulerConnection::SchedulerConnection() : SchedulerConnection(cupsServer(), ippPort(), false) {}

SchedulerConnection::SchedulerConnection(const std::string& host, int port, bool encrypted)
    : m_server(ServerName(host, port))
{
    if (SchedulerStopRequested()) {
        Record(SchedulerFault::stopped);
        return;
    }
    const SchedulerTime start = Now();
    const int connectMs = static_cast<int>(g_bounds.connect.count());
    const http_encryption_t encryption = encrypted ? HTTP_ENCRYPTION_ALWAYS : cupsEncryption();
    m_http = httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, connectMs,
                          const_cast<int*>(&g_stop));
    if (m_http == nullptr) {
        if (SchedulerStopRequested())
            Record(SchedulerFault::stopped);
        else
            Record(Now() - start >= g_bounds.connect ? SchedulerFault::silent : SchedulerFault::unreachable);
        return;
    }
    // Every wait for the scheduler comes back to OnTick once a tick.
    httpSetTimeout(m_http, Seconds(g_bounds.tick), &SchedulerConnection::OnTick, this);
    m_requestStart = Now();
}

SchedulerConnection::~SchedulerConnection()
{
    if (m_http)
        httpClose(m_http);
}

void SchedulerConnection::BeginRequest()
{
    m_requestStart = Now();
    if (m_http)
        m_fault = SchedulerFault::none;
}

void SchedulerConnection::SetFinishing(bool finishing) { m_finishing = finishing; }

SchedulerFault SchedulerConnection::Fault() const { return m_fault; }

bool SchedulerConnection::KeepWaiting(SchedulerTime requestStart, SchedulerTime now, bool stop, bool finishing,
                                      SchedulerFault& fault)
{
    if (stop && !finishing) {
        fault = SchedulerFault::stopped;
        return false;
    }
    if (now - requestStart >= g_bounds.answer) {
        fault = SchedulerFault::silent;
        return false;
    }
    return true;
}

int SchedulerConnection::OnTick(http_t* /*http*/, void* self)
{
    auto& connection = *static_cast<SchedulerConnection*>(self);
    SchedulerFault fault = SchedulerFault::none;
    if (KeepWaiting(connection.m_requestStart, Now(), SchedulerStopRequested(), connection.m_finishing, fault))
        return 1;
    connection.Record(fault);
    return 0;
}

void SchedulerConnection::Record(SchedulerFault fault)
{
    m_fault = fault;
    std::lock_guard lock(g_troubleMutex);
    g_trouble = {fault, m_server};
}

} // namespace glyph
