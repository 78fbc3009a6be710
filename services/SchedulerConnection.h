// A connection to a CUPS scheduler (or to a print server's IPP printer) whose every
// wait has a bound. libcups's shared default connection waits for a silent
// scheduler for minutes and no signal ends the wait, so nothing in the program
// talks to the scheduler through it: each caller opens one of these and hands its
// http_t to libcups.
//
// The bounds: the connection is made within `connect`; each request (a listing of
// the queues, a queue's attributes, the creation of a job, a block of a job's data,
// the end of its document) gets its answer within `answer`, measured from
// BeginRequest on the scheduler clock. A request that runs out of time fails, and
// the connection's fault says the scheduler is silent. A stop (Ctrl+C, SIGTERM:
// RequestSchedulerStop) ends a wait within a tick, unless the connection is
// finishing a job, whose data must reach the scheduler whole so that the labels
// already written print. After a stop the connection makes no new connection for
// the rest of a libcups call in progress: its later requests fail at once (a
// connection keeps only the one address it reached, and the stop takes it away).
//
// While a wait lasts, the wait hook (set by the windows) runs once a tick: the
// windows paint and take their input, and the user's Cancel ends the wait as a stop
// does, for connections that are not finishing a job. The connection is made in a
// thread of its own while a hook is set, so that the hook runs while it is made too
// (libcups looks only at its cancel flag then).
#pragma once

#include <chrono>
#include <functional>
#include <string>

typedef struct _http_s http_t;

namespace glyph {

enum class SchedulerFault {
    none,
    unreachable, // nothing listens there: the connection is refused or the host unknown
    silent,      // it accepted, or took long to accept, and did not answer in time
    stopped,     // a stop was requested while waiting
    closed,      // it closed or reset the connection under a request (it went away)
};

struct SchedulerBounds {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds answer{10000};
    // How often a wait looks at the clock and for a stop.
    std::chrono::milliseconds tick{200};
};

using SchedulerTime = std::chrono::steady_clock::time_point;
// The clock the bounds are measured on; nullptr puts back the steady clock.
void SetSchedulerClock(SchedulerTime (*clock)());
void SetSchedulerBounds(const SchedulerBounds& bounds);
const SchedulerBounds& GetSchedulerBounds();

// Async-signal-safe: ends the waits of every connection that is not finishing a job.
void RequestSchedulerStop();
void ClearSchedulerStop();
bool SchedulerStopRequested();

// Runs once a tick of every wait for the scheduler on the calling thread, and
// answers true when the user asked to stop the job that waits. It is not run again
// from inside itself. An empty hook removes it.
using SchedulerWaitHook = std::function<bool()>;
void SetSchedulerWaitHook(SchedulerWaitHook hook);

// The last fault of any connection in this process and the server it concerned
// ("host:port", or the path of a local socket); none after ClearSchedulerTrouble.
struct SchedulerTrouble {
    SchedulerFault fault = SchedulerFault::none;
    std::string server;
};
SchedulerTrouble LastSchedulerTrouble();
void ClearSchedulerTrouble();

class SchedulerConnection {
public:
    // To the scheduler libcups is pointed at (cupsSetServer, CUPS_SERVER, the
    // client configuration).
    SchedulerConnection();
    // To another server; `encrypted` for ipps and https.
    SchedulerConnection(const std::string& host, int port, bool encrypted = false);
    // To the scheduler libcups is pointed at, finishing a job from the start (the
    // cancel of a job, the question how far it got): the user's Cancel does not end
    // it, nor its connecting.
    struct FinishingJob {};
    explicit SchedulerConnection(FinishingJob);
    ~SchedulerConnection();
    SchedulerConnection(const SchedulerConnection&) = delete;
    SchedulerConnection& operator=(const SchedulerConnection&) = delete;

    // Nothing when the connection could not be made (Fault() says why).
    http_t* Http() const { return m_http; }
    const std::string& Server() const { return m_server; }

    // Starts the clock of the next request and forgets the fault of the last one.
    void BeginRequest();
    // While finishing a job a stop does not end the waits.
    void SetFinishing(bool finishing);
    // Why the connection or its last request failed; none when nothing failed (a
    // refusal the scheduler answered is no fault of the connection).
    SchedulerFault Fault() const;
    // Why the request just made failed: Fault() when its bound or a stop ended it;
    // closed when the connection broke under it (a send or a read failed, the
    // scheduler ended the stream, or libcups got no answer at all: `unanswered`);
    // none when the scheduler answered and refused.
    SchedulerFault FaultOfFailedRequest(bool unanswered) const;

    // The decision of one tick of a wait for an answer, on the scheduler clock:
    // true to go on waiting.
    static bool KeepWaiting(SchedulerTime requestStart, SchedulerTime now, bool stop, bool finishing,
                            SchedulerFault& fault);

private:
    SchedulerConnection(const std::string& host, int port, bool encrypted, bool finishing);
    static int OnTick(http_t* http, void* self);
    // Hands the socket and peer a stop ends to the connection's stop slot (none
    // while finishing a job).
    void UpdateStopSlot();
    void Record(SchedulerFault fault) const;

    http_t* m_http = nullptr;
    std::string m_server;
    SchedulerTime m_requestStart{};
    bool m_finishing = false;
    mutable SchedulerFault m_fault = SchedulerFault::none;
    int m_stopSlot = -1; // none when every slot was taken: a stop then ends its waits at a tick
};

} // namespace glyph
