#include "CupsFixture.h"

#include "support/EndChild.h"
#include "support/RunProgram.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

// The test's own environment, handed to cupsd by posix_spawn.
extern char** environ;

namespace glyph::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// Limits only a scheduler that never starts or never ends reaches: on a busy machine
// a start takes seconds.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(30);

// A loopback socket bound to a port the system chose.
int BindLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // sin_port stays 0, so bind picks a free ephemeral port; getsockname then reads that port back
    // into `port`, which is left untouched on failure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Whether every socket listening on the loopback port belongs to the process: a port
// given up for a scheduler to bind may be taken meanwhile by another test's scheduler,
// which would then answer in its place.
bool OwnsLoopbackListener(pid_t pid, int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds column titles, not a socket.
    std::getline(table, line); // the heading
    std::vector<std::string> inodes;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // The local field is "hexaddress:hexport" and state 0A means LISTEN; for example, port
        // 8080 shows as ":1F90". Only the port is compared, so a listener on any local address
        // counts.
        const std::size_t colon = local.find(':');
        if (state == "0A" && colon != std::string::npos
            && std::stoi(local.substr(colon + 1), nullptr, 16) == port)
            inodes.push_back("socket:[" + inode + "]");
    }
    if (inodes.empty())
        return false;
    std::vector<std::string> owned;
    std::error_code ec;
    // If the process is gone, the directory can't be read, ec is set and the loop runs zero times;
    // any inode found above then makes the result false.
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        if (!linkError)
            owned.push_back(target.string());
    }
    for (const std::string& inode : inodes)
        if (std::find(owned.begin(), owned.end(), inode) == owned.end())
            return false;
    return true;
}

// Keeps "unset" apart from "set to empty", so that RestoreEnv can put either back.
std::optional<std::string> GetEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Truncates any existing file. False when the file could not be opened or the write failed.
bool WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

// If mkdtemp fails, m_folder stays empty; Start and StartOn then refuse with an error, and the
// destructor removes nothing. The folder gets mode 0755 so that backends running as another user
// can reach the spool inside it.
CupsScheduler::CupsScheduler()
{
    std::string pattern = (fs::temp_directory_path() / "glyph-cups-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_folder = pattern;
    // The scheduler runs its backends as another user, who must reach the spool.
    std::error_code ignored;
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                  | fs::perms::others_read | fs::perms::others_exec, ignored);
}

CupsScheduler::~CupsScheduler()
{
    // The scheduler is ended before its configuration, spool and logs are deleted under it.
    Stop();
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

void CupsScheduler::AddQueue(CupsQueueSpec queue) { m_queues.push_back(std::move(queue)); }

void CupsScheduler::SetDefault(std::string name) { m_default = std::move(name); }

std::string CupsScheduler::Server() const { return "127.0.0.1:" + std::to_string(m_port); }

// Returns cupsd's captured stdout and stderr followed by its error_log. A file that cannot be
// opened adds nothing.
std::string CupsScheduler::ErrorLog() const
{
    std::string text;
    for (const char* name : {"cupsd.out", "error_log"}) {
        std::ifstream in(m_folder / name);
        std::stringstream content;
        content << in.rdbuf();
        text += content.str();
    }
    return text;
}

// Opens a fresh connection for each call and asks Get-Job-Attributes for the job's URI. It returns
// the job-state enum, or 0 when there is no connection, no response or no such attribute; IPP job
// states start at 3, so 0 never stands for a real state.
int CupsScheduler::JobState(int jobId) const
{
    http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
    if (http == nullptr)
        return 0;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 ("ipp://localhost/jobs/" + std::to_string(jobId)).c_str());
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* state = response ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr;
    const int value = state ? ippGetInteger(state, 0) : 0;
    ippDelete(response);
    httpClose(http);
    return value;
}

// Rather than polling on a timer, this asks again each time error_log is modified. It returns the
// last state it saw, which fails `reached` if `limit` ran out or if inotify could not be set up;
// in that case the state is asked only once.
int CupsScheduler::WaitForJobState(int jobId, const std::function<bool(int state)>& reached,
                                   std::chrono::seconds limit) const
{
    // The log is watched before the state is first asked, so that no change between
    // the two goes unseen. The scheduler logs each job's changes at LogLevel info.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        inotify_add_watch(watch, (m_folder / "error_log").c_str(), IN_MODIFY);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int state = JobState(jobId);
    while (!reached(state)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Without a watch there is nothing to wake on, so the first answer stands.
        if (watch < 0 || left.count() <= 0)
            break;
        pollfd written{watch, POLLIN, 0};
        // The wait never goes past the deadline. A timeout (0) and an error (-1) both end the
        // loop.
        if (::poll(&written, 1, static_cast<int>(left.count())) <= 0)
            break;
        char events[4096];
        // Drains every queued event, so that the next poll waits for a fresh write; the descriptor
        // is non-blocking, so the read ends with -1 once the queue is empty.
        while (::read(watch, events, sizeof events) > 0) {
        }
        state = JobState(jobId);
    }
    if (watch >= 0)
        ::close(watch);
    return state;
}

// Builds the layout cupsd needs inside the folder: subfolders, then a PPD per queue that has PPD
// text, then cupsd.conf, cups-files.conf and printers.conf. It returns false at the first write
// that fails.
bool CupsScheduler::WriteConfiguration()
{
    const std::string root = m_folder.string();
    for (const char* sub : {"ppd", "spool", "tmp", "cache", "state"})
        fs::create_directories(m_folder / sub);
    // Filters run as another user and write their temporary files here.
    std::error_code ignored;
    // Mode 1777: every user may create files, but the sticky bit keeps each user from deleting the
    // others' files.
    fs::permissions(m_folder / "tmp", fs::perms::all | fs::perms::sticky_bit, ignored);

    std::ostringstream conf;
    // cupsd listens only on the claimed loopback port. LogLevel info makes job changes reach
    // error_log, which WaitForJobState watches, and JobRetryInterval 1 retries failing jobs after
    // one second.
    conf << "Listen 127.0.0.1:" << m_port << "\n"
         << "Browsing No\nBrowseLocalProtocols none\nDefaultAuthType None\n"
         << "LogLevel info\nWebInterface No\nJobRetryInterval 1\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";

    std::ostringstream files;
    files << "ServerRoot " << root << "\n"
          << "RequestRoot " << root << "/spool\n"
          << "TempDir " << root << "/tmp\n"
          << "CacheDir " << root << "/cache\n"
          << "StateDir " << root << "/state\n"
          << "ErrorLog " << root << "/error_log\n"
          << "AccessLog " << root << "/access_log\n"
          << "PageLog " << root << "/page_log\n"
          << "FileDevice Yes\nSandboxing Relaxed\n";

    std::ostringstream printers;
    for (const auto& queue : m_queues) {
        // Only a queue whose name equals m_default becomes DefaultPrinter; if no name matches, the
        // scheduler has no default.
        const char* tag = queue.name == m_default ? "DefaultPrinter" : "Printer";
        printers << "<" << tag << " " << queue.name << ">\n";
        if (!queue.info.empty())
            printers << "Info " << queue.info << "\n";
        if (!queue.makeAndModel.empty())
            printers << "MakeModel " << queue.makeAndModel << "\n";
        printers << "DeviceURI " << queue.deviceUri << "\n"
                 << "State " << (queue.stopped ? "Stopped" : "Idle") << "\n"
                 << "Accepting " << (queue.accepting ? "Yes" : "No") << "\n"
                 << "Shared " << (queue.shared ? "Yes" : "No") << "\n"
                 << "</" << tag << ">\n";
        // A PPD is written as ppd/<name>.ppd. A failed write stops here, before any .conf file is
        // written.
        if (!queue.ppd.empty() && !WriteFile(m_folder / "ppd" / (queue.name + ".ppd"), queue.ppd))
            return false;
    }
    return WriteFile(m_folder / "cupsd.conf", conf.str()) && WriteFile(m_folder / "cups-files.conf", files.str())
        && WriteFile(m_folder / "printers.conf", printers.str());
}

// Does nothing if a scheduler already runs. It retries, on up to 5 fresh ports, only when the last
// attempt failed because another program answered on the port; any other failure returns at once,
// with m_error set.
bool CupsScheduler::Start()
{
    if (m_pid > 0)
        return true;
    if (m_folder.empty()) {
        m_error = "no folder for the scheduler";
        return false;
    }
    // Claim a free port for the scheduler to bind. A program other than the tests may
    // take it meanwhile: the scheduler then starts again on another one.
    for (int attempt = 1;; ++attempt) {
        if (StartOnFreePort())
            return true;
        if (!m_portTaken || attempt == 5)
            return false;
    }
}

// Like Start but on the caller's claim, so a taken port is not retried.
bool CupsScheduler::StartOn(PortClaim claim)
{
    if (m_pid > 0)
        return true;
    if (m_folder.empty()) {
        m_error = "no folder for the scheduler";
        return false;
    }
    return StartOnClaim(std::move(claim));
}

bool CupsScheduler::StartOnFreePort() { return StartOnClaim(PortClaim::Take()); }

bool CupsScheduler::StartOnClaim(PortClaim claim)
{
    // Cleared first, so that a flag left from an earlier attempt cannot make Start retry after an
    // unrelated failure.
    m_portTaken = false;
    m_claim = std::move(claim);
    // The claim is kept in m_claim while the scheduler runs; a port of 0 means the claim holds no
    // port.
    m_port = m_claim.Port();
    if (m_port == 0) {
        m_error = "no free loopback port";
        return false;
    }
    if (!WriteConfiguration()) {
        m_error = "cannot write the scheduler's configuration in " + m_folder.string();
        return false;
    }

    const std::string conf = (m_folder / "cupsd.conf").string();
    const std::string files = (m_folder / "cups-files.conf").string();
    const std::string output = (m_folder / "cupsd.out").string();
    // -f keeps cupsd in the foreground, so m_pid is cupsd itself and waitpid can watch it; -c and
    // -s name the two configuration files.
    std::vector<std::string> args{kCupsd, "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each start truncates cupsd.out, and stderr is duplicated onto it, so ErrorLog sees both
    // streams.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&m_pid, kCupsd, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawn leaves the pid unspecified on failure, so it is reset to mark that nothing
        // runs.
        m_pid = -1;
        m_error = std::string("cannot start ") + kCupsd;
        return false;
    }
    if (!WaitUntilAnswering()) {
        Stop();
        return false;
    }
    // Checked only after cupsd answers, when its socket must already exist: the answer might have
    // come from another test's scheduler holding the same port.
    if (!OwnsLoopbackListener(m_pid, m_port)) {
        m_portTaken = true;
        m_error = "another program took the scheduler's port " + std::to_string(m_port);
        Stop();
        return false;
    }
    // Clients are redirected only once the scheduler is known to be this one.
    PointClientsAtScheduler();
    return true;
}

// Runs lpadmin against this scheduler; -E enables the queue and makes it accept jobs. On failure
// the message carries the scheduler's logs.
bool CupsScheduler::AddPrinterQueue(const std::string& name, const std::string& printerUri, const std::string& model)
{
    if (m_pid <= 0) {
        m_error = "the scheduler does not run";
        return false;
    }
    if (!RunProgram({"/usr/sbin/lpadmin", "-h", Server(), "-p", name, "-v", printerUri, "-m", model, "-E"})) {
        m_error = "lpadmin could not add the queue " + name + " for " + printerUri + " (-m " + model + "):\n" + ErrorLog();
        return false;
    }
    return true;
}

// The short 250 ms connect timeout keeps each pass of the start-up loop brief.
bool CupsScheduler::Answers() const
{
    http_t* http = httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 250, nullptr);
    if (http == nullptr)
        return false;
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
    // Any IPP answer, even "no printers", means the scheduler is up.
    const bool answered = response != nullptr;
    ippDelete(response);
    httpClose(http);
    return answered;
}

// Polls every 100 ms for up to 60 s. Each pass first reaps the child without blocking, so a cupsd
// that died at start fails at once with its log. m_pid is then -1, because the child is already
// reaped and Stop must not signal it.
bool CupsScheduler::WaitUntilAnswering()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "cupsd exited at start:\n" + ErrorLog();
            return false;
        }
        if (Answers())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_error = "cupsd did not answer on " + Server() + ":\n" + ErrorLog();
    return false;
}

// The previous values are saved for RestoreClients. The environment reaches programs this process
// starts, and cupsSetServer reaches its own CUPS calls.
void CupsScheduler::PointClientsAtScheduler()
{
    m_savedServerEnv = GetEnv("CUPS_SERVER");
    m_savedPrinterEnv = GetEnv("PRINTER");
    m_savedLpdestEnv = GetEnv("LPDEST");
    setenv("CUPS_SERVER", Server().c_str(), 1);
    // A default destination named in the environment would hide the scheduler's.
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    cupsSetServer(Server().c_str());
    m_clientsPointed = true;
}

void CupsScheduler::RestoreClients()
{
    // Does nothing unless clients were pointed, so the saved values are put back only once.
    if (!m_clientsPointed)
        return;
    RestoreEnv("CUPS_SERVER", m_savedServerEnv);
    RestoreEnv("PRINTER", m_savedPrinterEnv);
    RestoreEnv("LPDEST", m_savedLpdestEnv);
    // nullptr returns this process's CUPS calls to their default server.
    cupsSetServer(nullptr);
    m_clientsPointed = false;
}

void CupsScheduler::Stop()
{
    // Runs even when no scheduler is running, so a failed start still restores clients.
    RestoreClients();
    if (m_pid <= 0)
        return;
    // A scheduler a test stopped must run again to end.
    kill(m_pid, SIGCONT);
    EndChild(m_pid, kStopTimeout);
    // Gives up the claimed port by replacing the claim with an empty one.
    m_claim = PortClaim();
}

RawJobListener::RawJobListener()
{
    m_socket = BindLoopback(m_port);
    // The thread starts only if bind and listen both succeed; otherwise no job ever arrives.
    if (m_socket >= 0 && listen(m_socket, 8) == 0)
        m_thread = std::thread([this] { Run(); });
}

RawJobListener::~RawJobListener()
{
    // The thread sees the flag within its 100 ms poll and ends.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        close(m_socket);
}

std::string RawJobListener::DeviceUri() const
{
    return "socket://127.0.0.1:" + std::to_string(m_port);
}

// Serves one connection at a time and reads it until the peer closes or an error ends it. The
// bytes then become one job, even when empty or cut short by a stop. The 100 ms poll timeouts let
// the loop check m_stop.
void RawJobListener::Run()
{
    while (!m_stop) {
        pollfd wait{m_socket, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        const int connection = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::string job;
        char buffer[4096];
        while (!m_stop) {
            pollfd data{connection, POLLIN, 0};
            if (poll(&data, 1, 100) <= 0)
                continue;
            const ssize_t got = read(connection, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            job.append(buffer, static_cast<std::size_t>(got));
        }
        close(connection);
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_received.notify_all();
    }
}

std::optional<std::string> RawJobListener::WaitForJob(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Jobs come out oldest first. The result is nullopt if none arrives within `timeout`.
    if (!m_received.wait_for(lock, timeout, [this] { return !m_jobs.empty(); }))
        return std::nullopt;
    std::string job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return job;
}

SilentListener::SilentListener()
{
    m_socket = BindLoopback(m_port);
    if (m_socket >= 0 && listen(m_socket, 8) == 0)
        m_thread = std::thread([this] { Run(); });
}

SilentListener::~SilentListener()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        close(m_socket);
}

std::string SilentListener::Server() const { return "127.0.0.1:" + std::to_string(m_port); }

// Rebuilds the poll list on every pass: entry 0 is the listening socket and entries 1 onwards are
// the connections open when the pass began. A connection accepted during a pass is watched from
// the next pass on.
void SilentListener::Run()
{
    std::vector<int> connections;
    while (!m_stop) {
        std::vector<pollfd> waits{{m_socket, POLLIN, 0}};
        for (const int connection : connections)
            waits.push_back({connection, POLLIN, 0});
        if (poll(waits.data(), waits.size(), 100) <= 0)
            continue;
        if (waits[0].revents & POLLIN) {
            const int connection = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                connections.push_back(connection);
                {
                    std::lock_guard lock(m_mutex);
                    ++m_connections;
                }
                m_accepted.notify_all();
            }
        }
        // Whatever the client sends is read and left unanswered; a client that
        // hangs up is let go.
        char buffer[4096];
        for (std::size_t i = 1; i < waits.size(); ++i) {
            if (!(waits[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (read(waits[i].fd, buffer, sizeof buffer) <= 0) {
                close(waits[i].fd);
                // `waits` keeps the closed descriptor, but the loop reads fds only from `waits`,
                // so removing it here does not disturb the loop.
                std::erase(connections, waits[i].fd);
            }
        }
    }
    for (const int connection : connections)
        close(connection);
}

// The count only grows, since closing a connection does not lower it.
int SilentListener::Connections()
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

// True once any connection has been accepted since construction, including before this call.
bool SilentListener::WaitForConnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_accepted.wait_for(lock, timeout, [this] { return m_connections > 0; });
}

// One connection through the relay: the program's side, the scheduler's side and the
// bytes on their way to each.
struct SchedulerRelay::Pipe {
    // The program's accepted, non-blocking connection; -1 once the pipe has ended.
    int client = -1;
    // The relay's own connection to the scheduler.
    int server = -1;
    // Bytes waiting to be sent while the socket cannot take them yet.
    std::string toServer;
    std::string toClient;
    // Under Rest::hold, the job's bytes beyond `passBytes`, kept until the relay is released.
    std::string held;
    // Counted bytes passed so far; it never exceeds `passBytes`.
    std::size_t passed = 0;
    bool job = false;        // the connection that passed `passBytes`
    bool serverEnded = false; // the scheduler closed its side: the pipe ends once its answer went
    bool answerCame = false;  // the job's connection: the scheduler answered after `passBytes`
    bool closing = false;     // the pipe ends once the bytes to the program went
    bool counting = false;    // its bytes count towards `passBytes` (it passed `countFrom`)
    std::string seen;         // the last bytes passed before it counted: `countFrom` may span reads
};

SchedulerRelay::SchedulerRelay(int schedulerPort, Rules rules) : m_schedulerPort(schedulerPort), m_rules(rules)
{
    m_socket = BindLoopback(m_port);
    // The thread starts only if bind and listen succeed.
    if (m_socket >= 0 && listen(m_socket, 16) == 0)
        m_thread = std::thread([this] { Run(); });
}

SchedulerRelay::~SchedulerRelay()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        close(m_socket);
}

// True once some pipe has passed `passBytes`. The flag is set under m_triggerMutex, so the
// predicate cannot miss a trigger that lands between its check and the wait.
bool SchedulerRelay::WaitTriggered(std::chrono::seconds limit)
{
    std::unique_lock lock(m_triggerMutex);
    return m_triggerSeen.wait_for(lock, limit, [this] { return m_triggered.load(); });
}

std::string SchedulerRelay::Server() const { return "127.0.0.1:" + std::to_string(m_port); }

// Only the first pipe to pass `passBytes` becomes the job. Once the trigger fires, other pipes go
// through the early branch: their bytes pass if othersPass is set and are dropped otherwise. Bytes
// from the job pipe go straight to the Rest rule.
void SchedulerRelay::FromClient(Pipe& pipe, const char* bytes, std::size_t count)
{
    if (!pipe.job && m_triggered) {
        if (m_rules.othersPass)
            pipe.toServer.append(bytes, count);
        return;
    }
    // The mark is searched across read boundaries by keeping the last mark.size()-1 bytes passed.
    // For example, with mark "POST /", seen "ab PO" and this read "ST /x", the window "ab POST /x"
    // finds it at 3. Then through = 3+6-5 = 4, so "ST /" passes uncounted and "x" is the first
    // counted byte.
    if (!pipe.job && !pipe.counting && !m_rules.countFrom.empty()) {
        const std::string& mark = m_rules.countFrom;
        const std::string window = pipe.seen + std::string(bytes, count);
        const std::size_t at = window.find(mark);
        if (at == std::string::npos) {
            pipe.toServer.append(bytes, count);
            pipe.seen = window.substr(window.size() - std::min(window.size(), mark.size() - 1));
            return;
        }
        // The mark ends inside this read: what comes after it counts.
        const std::size_t through = at + mark.size() - pipe.seen.size();
        pipe.toServer.append(bytes, through);
        bytes += through;
        count -= through;
        pipe.counting = true;
    }
    if (!pipe.job) {
        // For example, with passBytes 100, passed 90 and 30 bytes read, 10 pass, the pipe
        // triggers, and the other 20 go to the Rest rule. With passBytes 0, the first counted read
        // triggers at once.
        const std::size_t now = std::min(count, m_rules.passBytes - pipe.passed);
        pipe.toServer.append(bytes, now);
        pipe.passed += now;
        bytes += now;
        count -= now;
        if (pipe.passed < m_rules.passBytes)
            return;
        pipe.job = true;
        {
            const std::lock_guard lock(m_triggerMutex);
            m_triggered = true;
        }
        m_triggerSeen.notify_all();
    }
    switch (m_rules.rest) {
    case Rest::swallow:
        break;
    case Rest::pass:
        pipe.toServer.append(bytes, count);
        break;
    case Rest::hold:
        pipe.held.append(bytes, count);
        break;
    }
}

// One thread owns every pipe and moves bytes in both directions with non-blocking sends.
void SchedulerRelay::Run()
{
    std::vector<std::unique_ptr<Pipe>> pipes;
    // Writes as much as the socket takes now; false when the peer is gone.
    const auto flush = [](int fd, std::string& bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            bytes.erase(0, static_cast<std::size_t>(sent));
        }
        return true;
    };
    while (!m_stop) {
        std::vector<pollfd> waits{{m_socket, POLLIN, 0}};
        for (const auto& pipe : pipes) {
            // Once released, held bytes join the job's outgoing queue. This is checked every pass,
            // so the 50 ms poll timeout bounds how long a release waits.
            if (pipe->job && m_rules.rest == Rest::hold && m_released) {
                pipe->toServer += pipe->held;
                pipe->held.clear();
            }
            // POLLOUT is asked for only when bytes are waiting; otherwise a writable socket would
            // wake poll on every pass.
            waits.push_back({pipe->client, static_cast<short>(POLLIN | (pipe->toClient.empty() ? 0 : POLLOUT)), 0});
            // After the scheduler's end-of-file, its side is no longer read, since it would keep
            // reporting readable.
            waits.push_back({pipe->server,
                             static_cast<short>((pipe->serverEnded ? 0 : POLLIN) | (pipe->toServer.empty() ? 0 : POLLOUT)),
                             0});
        }
        // A quiet moment goes on too: a release is acted on without a byte moving.
        if (poll(waits.data(), waits.size(), 50) < 0)
            continue;
        if (waits[0].revents & POLLIN) {
            const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0) {
                // The scheduler's socket is connected before it is made non-blocking: a
                // stopped scheduler still takes the connection into its backlog.
                const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                address.sin_port = htons(static_cast<std::uint16_t>(m_schedulerPort));
                if (server >= 0 && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                    fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);
                    auto pipe = std::make_unique<Pipe>();
                    pipe->client = client;
                    pipe->server = server;
                    pipes.push_back(std::move(pipe));
                } else {
                    if (server >= 0)
                        close(server);
                    close(client);
                }
            }
        }
        char buffer[65536];
        // Pipe k uses waits[2k+1] for the program's side and waits[2k+2] for the scheduler's side.
        // A pipe accepted during this pass has no entries yet, and the waits.size() bound skips
        // it.
        for (std::size_t i = 0; i + 1 < waits.size() && i / 2 < pipes.size(); i += 2) {
            Pipe& pipe = *pipes[i / 2];
            const pollfd& client = waits[i + 1];
            const pollfd& server = waits[i + 2];
            bool ended = false;
            if (client.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = read(pipe.client, buffer, sizeof buffer);
                // errno is read only when got is negative. EAGAIN means there was nothing to read
                // after all, while end-of-file or any other error ends the pipe.
                if (got > 0)
                    FromClient(pipe, buffer, static_cast<std::size_t>(got));
                else if (got == 0 || errno != EAGAIN)
                    ended = true; // the program hung up
            }
            if (server.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = read(pipe.server, buffer, sizeof buffer);
                if (got > 0) {
                    // Stays true once the scheduler has sent anything on the job's connection.
                    pipe.answerCame = pipe.answerCame || pipe.job;
                    // The scheduler's bytes to the job pipe reach the program only under
                    // Rest::hold after a release. Once the trigger fires, other pipes get the
                    // scheduler's replies only with othersPass.
                    const bool dropped = pipe.job ? m_rules.rest != Rest::hold || !m_released
                                                  : m_triggered && !m_rules.othersPass;
                    if (!dropped)
                        pipe.toClient.append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EAGAIN) {
                    pipe.serverEnded = true;
                }
            }
            // Once released and answered, the job pipe closes after its answer has gone out, and
            // Answer::replace swaps in the replacement text. Under Answer::drop this never
            // happens, and the pipe stays open.
            if (pipe.job && pipe.answerCame && m_rules.answer != Answer::drop && m_released && !pipe.closing) {
                pipe.closing = true;
                if (m_rules.answer == Answer::replace)
                    pipe.toClient = m_rules.replacement;
            }
            // Both sides are flushed every pass, even without POLLOUT; the worst case is that a
            // send reports EAGAIN.
            if (!flush(pipe.server, pipe.toServer) || !flush(pipe.client, pipe.toClient))
                ended = true;
            if (pipe.closing && pipe.toClient.empty())
                ended = true;
            if (pipe.serverEnded && pipe.toClient.empty())
                ended = true;
            // Both ends close together; -1 marks the pipe for removal below.
            if (ended) {
                close(pipe.client);
                close(pipe.server);
                pipe.client = pipe.server = -1;
            }
        }
        std::erase_if(pipes, [](const auto& pipe) { return pipe->client < 0; });
    }
    // On stop, the remaining pipes are closed and their buffered bytes are discarded.
    for (const auto& pipe : pipes) {
        close(pipe->client);
        close(pipe->server);
    }
}

// A queue whose device is `listener`, so that its jobs arrive there as raw bytes; no PPD or model
// is set.
CupsQueueSpec SocketQueue(std::string name, const RawJobListener& listener, std::string info)
{
    CupsQueueSpec queue;
    queue.name = std::move(name);
    queue.info = std::move(info);
    queue.deviceUri = listener.DeviceUri();
    return queue;
}

} // namespace glyph::test
