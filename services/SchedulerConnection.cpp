#include "services/SchedulerConnection.h"

#include <cups/cups.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace glyph {

namespace {

// httpConnect2 polls an int for a cancel; a signal handler may write a sig_atomic_t.
static_assert(std::is_same_v<std::sig_atomic_t, int>);
volatile std::sig_atomic_t g_stop = 0;

SchedulerTime (*g_clock)() = nullptr;
SchedulerBounds g_bounds;

SchedulerWaitHook g_waitHook;
std::thread::id g_waitHookThread;
bool g_inWaitHook = false;

bool HasWaitHookHere() { return g_waitHook && std::this_thread::get_id() == g_waitHookThread; }

// The hook once, on its own thread and not from inside itself: true when the user
// asked to stop.
bool RunWaitHook()
{
    if (!HasWaitHookHere() || g_inWaitHook)
        return false;
    g_inWaitHook = true;
    struct Leave {
        ~Leave() { g_inWaitHook = false; }
    } leave;
    return g_waitHook();
}

std::mutex g_troubleMutex;
SchedulerTrouble g_trouble;

// The open connections a stop ends, readable from a signal handler: each slot holds
// a connection's socket and its peer's address while it is not finishing a job.
struct StopSlot {
    std::atomic<int> socket{-1};
    std::atomic<http_addr_t*> peer{nullptr};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<http_addr_t*>::is_always_lock_free);
constexpr std::size_t kStopSlots = 16;
StopSlot g_stopSlots[kStopSlots];
std::atomic<bool> g_slotTaken[kStopSlots];

// Async-signal-safe: libcups's next request of a call in progress, which would
// connect again and wait a second for its "100 Continue" without coming back to a
// tick, fails at once (the peer's address has no family), and then a wait for the
// socket's answer ends at once (the socket reads its end). The address goes first:
// the read that ends gives the request up, and libcups may connect again for the
// next one before this handler runs on.
void EndConnectionsForStop()
{
    for (StopSlot& slot : g_stopSlots) {
        if (http_addr_t* peer = slot.peer.load())
            peer->addr.sa_family = AF_UNSPEC;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        const int socket = slot.socket.load();
        if (socket >= 0)
            ::shutdown(socket, SHUT_RD);
    }
}

SchedulerTime Now() { return g_clock ? g_clock() : std::chrono::steady_clock::now(); }

std::string ServerName(const std::string& host, int port)
{
    // A local socket is named by its path; its port means nothing.
    if (!host.empty() && host.front() == '/')
        return host;
    return host + ":" + std::to_string(port);
}

// A connection whose list of addresses holds only the one it connected to. libcups
// connects again within a call (after a "Connection: close", or for the request
// after one that failed) to any address of the connection's list, and a stop takes
// away only the address it connected to: a name with several addresses ("localhost":
// ::1 and 127.0.0.1) would connect again to another. The addresses are tried one
// after the other, each within its share of what is left of `connectMs`. libcups
// gives a connection up once `*cancel` is not 0.
http_t* ConnectToOneAddress(const std::string& host, int port, http_encryption_t encryption, int connectMs,
                            int* cancel)
{
    const auto cancelled = [cancel] { return g_stop != 0 || *static_cast<volatile int*>(cancel) != 0; };
    std::unique_ptr<http_addrlist_t, void (*)(http_addrlist_t*)> addresses(
        httpAddrGetList(host.c_str(), AF_UNSPEC, std::to_string(port).c_str()), &httpAddrFreeList);
    int left = 0;
    for (const http_addrlist_t* address = addresses.get(); address; address = address->next)
        ++left;
    const auto begun = std::chrono::steady_clock::now();
    for (const http_addrlist_t* address = addresses.get(); address && !cancelled(); address = address->next, --left) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
        const int remaining = connectMs - static_cast<int>(spent.count());
        if (remaining <= 0)
            break;
        http_addrlist_t one = *address;
        one.next = nullptr;
        if (http_t* http = httpConnect2(host.c_str(), port, &one, AF_UNSPEC, encryption, 1,
                                        std::max(1, remaining / left), cancel))
            return http;
    }
    return nullptr;
}

// The connection made as ConnectToOneAddress makes it. With a wait hook on this
// thread, it is made in a thread of its own while this one runs the hook once a tick:
// a stop, or the user's Cancel of a connection that is not finishing a job, sets the
// flag libcups looks at (`userStopped` tells the Cancel).
http_t* Connect(const std::string& host, int port, http_encryption_t encryption, int connectMs, bool finishing,
                bool& userStopped)
{
    userStopped = false;
    if (!HasWaitHookHere())
        return ConnectToOneAddress(host, port, encryption, connectMs, const_cast<int*>(&g_stop));
    int cancel = 0;
    auto connected = std::async(std::launch::async,
                                [&] { return ConnectToOneAddress(host, port, encryption, connectMs, &cancel); });
    while (connected.wait_for(g_bounds.tick) != std::future_status::ready) {
        userStopped = userStopped || (RunWaitHook() && !finishing);
        if (userStopped || SchedulerStopRequested())
            *static_cast<volatile int*>(&cancel) = 1;
    }
    return connected.get();
}

double Seconds(std::chrono::milliseconds span) { return std::chrono::duration<double>(span).count(); }

} // namespace

void SetSchedulerClock(SchedulerTime (*clock)()) { g_clock = clock; }

void SetSchedulerBounds(const SchedulerBounds& bounds) { g_bounds = bounds; }

void SetSchedulerWaitHook(SchedulerWaitHook hook)
{
    g_waitHook = std::move(hook);
    g_waitHookThread = std::this_thread::get_id();
}

const SchedulerBounds& GetSchedulerBounds() { return g_bounds; }

void RequestSchedulerStop()
{
    // The connections are ended before the stop shows: a wait that sees the stop and
    // gives its request up finds no way to connect again.
    EndConnectionsForStop();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    g_stop = 1;
}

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

SchedulerConnection::SchedulerConnection(FinishingJob) : SchedulerConnection(cupsServer(), ippPort(), false, true) {}

SchedulerConnection::SchedulerConnection(const std::string& host, int port, bool encrypted)
    : SchedulerConnection(host, port, encrypted, false)
{
}

SchedulerConnection::SchedulerConnection(const std::string& host, int port, bool encrypted, bool finishing)
    : m_server(ServerName(host, port)), m_finishing(finishing)
{
    if (SchedulerStopRequested()) {
        Record(SchedulerFault::stopped);
        return;
    }
    const SchedulerTime start = Now();
    const int connectMs = static_cast<int>(g_bounds.connect.count());
    const http_encryption_t encryption = encrypted ? HTTP_ENCRYPTION_ALWAYS : cupsEncryption();
    bool userStopped = false;
    m_http = Connect(host, port, encryption, connectMs, finishing, userStopped);
    if (m_http == nullptr) {
        if (SchedulerStopRequested() || userStopped)
            Record(SchedulerFault::stopped);
        else
            Record(Now() - start >= g_bounds.connect ? SchedulerFault::silent : SchedulerFault::unreachable);
        return;
    }
    // Every wait for the scheduler comes back to OnTick once a tick.
    httpSetTimeout(m_http, Seconds(g_bounds.tick), &SchedulerConnection::OnTick, this);
    m_requestStart = Now();
    for (std::size_t i = 0; i < kStopSlots && m_stopSlot < 0; ++i)
        if (!g_slotTaken[i].exchange(true))
            m_stopSlot = static_cast<int>(i);
    UpdateStopSlot();
    // A stop that came while connecting.
    if (SchedulerStopRequested())
        EndConnectionsForStop();
}

SchedulerConnection::~SchedulerConnection()
{
    if (m_stopSlot >= 0) {
        StopSlot& slot = g_stopSlots[m_stopSlot];
        slot.socket = -1;
        slot.peer = nullptr;
        g_slotTaken[m_stopSlot] = false;
    }
    if (m_http)
        httpClose(m_http);
}

void SchedulerConnection::UpdateStopSlot()
{
    if (m_stopSlot < 0 || m_http == nullptr)
        return;
    // libcups may have connected again since (a "Connection: close"): its socket and
    // peer now.
    StopSlot& slot = g_stopSlots[m_stopSlot];
    slot.socket = -1;
    slot.peer = m_finishing ? nullptr : httpGetAddress(m_http);
    slot.socket = m_finishing ? -1 : httpGetFd(m_http);
}

void SchedulerConnection::BeginRequest()
{
    m_requestStart = Now();
    if (m_http)
        m_fault = SchedulerFault::none;
    UpdateStopSlot();
}

void SchedulerConnection::SetFinishing(bool finishing)
{
    m_finishing = finishing;
    UpdateStopSlot();
}

SchedulerFault SchedulerConnection::Fault() const
{
    // A stop may end a wait without a tick (the socket read its end): the stop is
    // the fault then.
    if (m_fault == SchedulerFault::none && m_http && !m_finishing && SchedulerStopRequested())
        Record(SchedulerFault::stopped);
    return m_fault;
}

SchedulerFault SchedulerConnection::FaultOfFailedRequest(bool unanswered) const
{
    const SchedulerFault fault = Fault();
    if (fault != SchedulerFault::none || m_http == nullptr)
        return fault;
    // libcups keeps the system's error of a send or read that failed; the end of the
    // stream where an answer was due counts as one (EPIPE). A scheduler killed early
    // in a send leaves no error there, only a request without any answer.
    if (httpError(m_http) != 0 || unanswered)
        Record(SchedulerFault::closed);
    return m_fault;
}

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

int SchedulerConnection::OnTick(http_t* http, void* self)
{
    auto& connection = *static_cast<SchedulerConnection*>(self);
    SchedulerFault fault = SchedulerFault::none;
    // The windows paint and take input while the scheduler is awaited; the user's
    // Cancel ends the wait as a stop does.
    const bool userStop = RunWaitHook();
    if (KeepWaiting(connection.m_requestStart, Now(), SchedulerStopRequested() || userStop, connection.m_finishing,
                    fault))
        return 1;
    // A stop that found no slot of this connection (all taken, or taken while it
    // was handed over): no later request of the call connects again either.
    if (fault == SchedulerFault::stopped)
        if (http_addr_t* peer = httpGetAddress(http))
            peer->addr.sa_family = AF_UNSPEC;
    connection.Record(fault);
    return 0;
}

void SchedulerConnection::Record(SchedulerFault fault) const
{
    m_fault = fault;
    std::lock_guard lock(g_troubleMutex);
    g_trouble = {fault, m_server};
}

} // namespace glyph
