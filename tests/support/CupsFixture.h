// A private CUPS scheduler for tests, and a listener that receives raw print jobs.
//
//   CupsScheduler cups;
//   RawJobListener printer;
//   cups.AddQueue({.name = "zm400", .info = "Zebra ZM400 (203 dpi)"});  // raw queue
//   cups.AddQueue(SocketQueue("label", printer));                        // jobs reach `printer`
//   cups.SetDefault("zm400");
//   ASSERT_TRUE(cups.Start()) << cups.ErrorText();
//   ... libcups in this thread (and child processes through CUPS_SERVER) now talk
//   ... to the private scheduler; send a raw job to "label", then:
//   auto bytes = printer.WaitForJob();
//
// The scheduler runs cupsd in the foreground on a free loopback port with its own
// configuration folder (no browsing, file: devices allowed). Queues are written into
// its configuration before it starts. The destructor stops it, removes the folder
// and points libcups back at the default server. A queue without a description is
// described by its name. A raw queue with a file: device writes a one-document job
// only when the document is sent with compression=gzip; socket queues have no such
// catch.
#pragma once

#include "support/PortClaim.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace glyph::test {

struct CupsQueueSpec {
    std::string name;
    std::string info;                       // printer-info, the queue's description
    std::string deviceUri = "file:/dev/null";
    std::string ppd;                        // PPD text; empty for a raw queue
    std::string makeAndModel;               // with a PPD: its nick name
    bool accepting = true;
    bool stopped = false;                   // its printer is stopped: jobs wait in the queue
    bool shared = false;                    // offered to other hosts over IPP
};

class CupsScheduler {
public:
    CupsScheduler();
    ~CupsScheduler();
    CupsScheduler(const CupsScheduler&) = delete;
    CupsScheduler& operator=(const CupsScheduler&) = delete;

    // Before Start.
    void AddQueue(CupsQueueSpec queue);
    void SetDefault(std::string name);

    // Starts the scheduler and waits until it answers; points libcups of the calling
    // thread (cupsSetServer) and child processes (CUPS_SERVER) at it. False, with
    // ErrorText, when it does not come up.
    bool Start();
    // Starts it on a port the test claimed before, so that the address can be named
    // while nothing listens there yet. False, with ErrorText, when it does not come up
    // (another program took the port meanwhile included).
    bool StartOn(PortClaim claim);
    void Stop();
    // One request answered by the scheduler now (any IPP answer).
    bool Answers() const;

    // After Start: a queue of the IPP printer at `printerUri` whose PPD is made from
    // the printer's own attributes, as `lpadmin -m <model>` makes it: "everywhere"
    // (the scheduler's IPP Everywhere PPD) or "driverless:<uri>" (cups-filters').
    // False, with ErrorText, when lpadmin fails.
    bool AddPrinterQueue(const std::string& name, const std::string& printerUri,
                         const std::string& model = "everywhere");

    int Port() const { return m_port; }
    std::string Server() const;   // "127.0.0.1:<port>"
    // The cupsd process (to stop it with SIGSTOP); -1 when it does not run. Stop
    // lets a stopped one go on before it ends it.
    pid_t Pid() const { return m_pid; }
    const std::filesystem::path& Folder() const { return m_folder; }
    const std::string& ErrorText() const { return m_error; }
    std::string ErrorLog() const;
    // The state of its job `jobId` (an ipp_jstate_t); 0 when it does not say.
    int JobState(int jobId) const;
    // Waits until its job `jobId` is in a state `reached` takes: the state is asked
    // again each time the scheduler writes its log, where it notes every change of a
    // job's state. `limit` only guards against a scheduler that never gets there. The
    // last state asked (0 when it did not say).
    int WaitForJobState(int jobId, const std::function<bool(int state)>& reached,
                        std::chrono::seconds limit = std::chrono::seconds(120)) const;

private:
    bool WriteConfiguration();
    bool WaitUntilAnswering();
    bool StartOnFreePort();
    bool StartOnClaim(PortClaim claim);
    void PointClientsAtScheduler();
    void RestoreClients();

    std::filesystem::path m_folder;
    std::vector<CupsQueueSpec> m_queues;
    std::string m_default;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_portTaken = false;
    PortClaim m_claim;
    std::string m_error;
    std::optional<std::string> m_savedServerEnv;
    std::optional<std::string> m_savedPrinterEnv;
    std::optional<std::string> m_savedLpdestEnv;
    bool m_clientsPointed = false;
};

// Listens on a free loopback port; every connection's bytes, up to its end, are one job.
class RawJobListener {
public:
    RawJobListener();
    ~RawJobListener();
    RawJobListener(const RawJobListener&) = delete;
    RawJobListener& operator=(const RawJobListener&) = delete;

    int Port() const { return m_port; }
    // The device URI of a socket queue that delivers here.
    std::string DeviceUri() const;
    // The next job received, in arrival order; nothing when none comes in time.
    std::optional<std::string> WaitForJob(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    void Run();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_received;
    std::deque<std::string> m_jobs;
    std::thread m_thread;
};

// A server that accepts connections on a free loopback port, reads what comes and
// never answers: a scheduler that hangs.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int Port() const { return m_port; }
    std::string Server() const; // "127.0.0.1:<port>"
    // True once a connection was accepted (at any time); false when none comes in time.
    bool WaitForConnection(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The connections accepted so far.
    int Connections();

private:
    void Run();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_accepted;
    int m_connections = 0;
    std::thread m_thread;
};

// A relay on a free loopback port in front of a scheduler: a network between the
// program and the scheduler that goes quiet once it has passed part of a job. Each
// connection made to it is passed on to the scheduler, both ways, until one of them
// has passed `passBytes` bytes towards the scheduler (the job's data). From then on
// that connection's further bytes go as `rest` says and the scheduler's answers on
// it are dropped (passed, with `hold`, once released); every other connection, open
// or made later, passes whole (`othersPass`) or is read and left unanswered.
// Instead of dropping the answers of that connection, the relay may close it once
// the scheduler's answer came and the relay was released (`answer`): plainly, or
// after it sent `replacement` in the answer's place. With `countFrom`, a connection's
// bytes count only once it has passed that text towards the scheduler (a job's name:
// the job's own connection), and everything before passes.
class SchedulerRelay {
public:
    enum class Rest {
        swallow, // read and dropped: the scheduler receives no more of the job
        pass,    // passed on: the scheduler receives the whole job, its answers are dropped
        hold,    // kept in the relay until Release, then passed on with the answers
    };
    enum class Answer {
        drop,    // the connection stays open, without an answer
        close,   // the connection is closed where the answer was due
        replace, // `replacement` goes in the answer's place, then the connection is closed
    };
    struct Rules {
        std::size_t passBytes = 0;
        Rest rest = Rest::swallow;
        bool othersPass = false;
        Answer answer = Answer::drop;
        std::string replacement;
        std::string countFrom;
    };
    SchedulerRelay(int schedulerPort, Rules rules);
    ~SchedulerRelay();
    SchedulerRelay(const SchedulerRelay&) = delete;
    SchedulerRelay& operator=(const SchedulerRelay&) = delete;

    int Port() const { return m_port; }
    std::string Server() const; // "127.0.0.1:<port>"
    // With Rest::hold: the bytes held go on to the scheduler, and every later byte.
    // With Answer::close or replace: the connection closes once the answer came.
    void Release() { m_released = true; }
    // A connection has passed `passBytes` towards the scheduler.
    bool Triggered() const { return m_triggered; }
    // Waits until one has; false when none did within `limit` (a guard, not a measure).
    bool WaitTriggered(std::chrono::seconds limit = std::chrono::seconds(120));

private:
    struct Pipe;
    void Run();
    void FromClient(Pipe& pipe, const char* bytes, std::size_t count);

    int m_socket = -1;
    int m_port = 0;
    int m_schedulerPort = 0;
    Rules m_rules;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_released = false;
    std::atomic<bool> m_triggered = false;
    std::mutex m_triggerMutex;
    std::condition_variable m_triggerSeen;
    std::thread m_thread;
};

// A raw queue whose jobs reach the listener.
CupsQueueSpec SocketQueue(std::string name, const RawJobListener& listener, std::string info = {});

} // namespace glyph::test
