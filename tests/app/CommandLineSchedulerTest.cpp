// The program printing from its command line against schedulers that do not answer,
// signals while it waits or prints, and a queue that forwards to a print server:
// each judged by the exit status, the messages on stderr and what the printer (a
// listener of the test, behind one or two private schedulers) received.
#include "app/Startup.h"
#include "DriverTestDocument.h"
#include "ZplRenderJudge.h"
#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "platform/Settings.h"
#include "printing/OutputFailure.h"
#include "printing/PrintDocumentFile.h"
#include "services/MessageText.h"
#include "support/CupsFixture.h"
#include "support/PortClaim.h"
#include "support/ProgramChild.h"
#include "support/ZXingDecode.h"

#include <cups/cups.h>

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace glyph {
namespace {

using namespace std::chrono_literals;

// The program in a child of its own, without a display, its user folders in `home`
// and libcups pointed at `server`; stderr is gathered while it runs, and the test
// may signal it.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::string& home, const std::string& server)
    {
        // The scheduler is the test's; no printer the user named elsewhere stands in.
        std::vector<std::string> env =
            test::ChildEnvironment(home, {"CUPS_SERVER=" + server}, {"PRINTER=", "LPDEST="});
        const std::vector<char*> envp = test::ExecList(env);
        std::vector<std::string> args{GLYPH_BUILD_DIR "/glyphmill"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        const std::vector<char*> argv = test::ExecList(args);

        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        m_reader = std::thread([this, fd = pipeFds[0]] {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                std::lock_guard lock(m_mutex);
                m_errorText.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
        });
    }
    ~Child()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_reader.joinable())
            m_reader.join();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) const { ::kill(m_pid, signal); }

    // The exit status once the program ended (-1 when a signal ended it); nothing
    // when it is still running after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_status && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                m_reader.join();
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return m_status;
    }
    std::string ErrorText()
    {
        std::lock_guard lock(m_mutex);
        return m_errorText;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::thread m_reader;
    std::mutex m_mutex;
    std::string m_errorText;
};

// An outer limit for the program's end; the bounds it keeps are far below it.
constexpr auto kProgramEnds = 90s;

// The settings of the child: the built-in texts, as in this test.
void UseBuiltInTexts(const std::string& home)
{
    CSettingsStore store;
    store.SetPath(home + "/config/Glyphmill/Glyphmill.ini");
    store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 0);
}

// A ZPL label for the queue, with a Code 128 of the text.
std::string SaveZplLabel(const test::TempFolder& home, const std::string& queue, const std::string& text)
{
    const std::string path = home / "label.gmd";
    test::DriverDocument job(PL_ZPL, 203);
    job.doc.GetLabelFormat().m_strPrinterName = queue;
    job.doc.GetLabelFormat().m_nQuantity = 1;
    job.AddBarcode(SYM_CODE128, CRect(300, 300, 4500, 1800), text);
    EXPECT_TRUE(OnSaveDocument(job.doc, path));
    return path;
}

std::string Said(int messageId, const std::vector<MessageArg>& args)
{
    return "Glyphmill: " + LoadMessageText(messageId, args);
}

// The number that the stop message gives, or nothing when stderr has no such line.
std::optional<int> LabelsSaidSent(const std::string& errorText)
{
    const std::string pattern = Said(IDS_PRINT_STOPPED, {std::string("\x01")});
    const std::string before = pattern.substr(0, pattern.find('\x01'));
    const auto at = errorText.find(before);
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoi(errorText.c_str() + at + before.size());
}

// The labels a ZPL stream orders: the sum of its ^PQ quantities.
int OrderedLabels(const std::string& stream)
{
    int labels = 0;
    for (auto at = stream.find("^PQ"); at != std::string::npos; at = stream.find("^PQ", at + 3))
        labels += std::atoi(stream.c_str() + at + 3);
    return labels;
}

// Whether a connection to the loopback port is taken (by a listening socket, even
// of a stopped process) rather than refused.
bool TakesConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool taken = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return taken;
}

// A scheduler that accepts and does not answer (a scheduler stopped with SIGSTOP once
// it answered, or a server that never replies) ends the print within its bound: the
// message names it, the status is 1, and no picture printer stands in for the
// printer that could not be listed. A scheduler that refuses the connection (nothing
// listens there) is no scheduler at all: the labels go to the picture printer, and
// stderr says so.
TEST(CommandLineScheduler, ASchedulerThatDoesNotAnswerEndsThePrintWithItsMessage)
{
    test::TempFolder home;
    UseBuiltInTexts(home.Path());
    const std::string path = SaveZplLabel(home, "label", "GLYPH-1");
    const std::string fallback = LoadMessageText(IDS_PICTURE_FALLBACK, {std::string("label"), std::string()});
    const std::string fallbackStart = fallback.substr(0, fallback.find("%2"));
    enum class Server { stoppedCupsd, neverReplies, refuses };
    for (const Server kind : {Server::stoppedCupsd, Server::neverReplies, Server::refuses}) {
        SCOPED_TRACE(kind == Server::stoppedCupsd   ? "a stopped scheduler"
                     : kind == Server::neverReplies ? "a server that never replies"
                                                    : "a connection refused");
        test::CupsScheduler cups;
        test::RawJobListener printer;
        test::SilentListener silent;
        const test::PortClaim closed = test::PortClaim::Take();
        ASSERT_NE(closed.Port(), 0);
        std::string server = silent.Server();
        if (kind == Server::stoppedCupsd) {
            cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
            ASSERT_TRUE(cups.Start()) << cups.ErrorText();
            // Stopped only once it answers: stopped before it listens, it would refuse
            // the connection, which is the case of no scheduler.
            ASSERT_TRUE(cups.Answers()) << cups.ErrorLog();
            ASSERT_EQ(::kill(cups.Pid(), SIGSTOP), 0);
            ASSERT_TRUE(TakesConnections(cups.Port()));
            server = cups.Server();
        } else if (kind == Server::refuses) {
            server = "127.0.0.1:" + std::to_string(closed.Port());
        }
        Child child({"/p", path}, home.Path(), server);
        ASSERT_TRUE(child.Started());
        const std::optional<int> status = child.Wait(kProgramEnds);
        ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
        const bool silentOne = kind != Server::refuses;
        EXPECT_EQ(*status, silentOne ? 1 : 0) << child.ErrorText();
        EXPECT_EQ(child.ErrorText().find(Said(IDS_SCHEDULER_SILENT, {server})) != std::string::npos, silentOne)
            << child.ErrorText();
        EXPECT_EQ(child.ErrorText().find(fallbackStart) != std::string::npos, !silentOne) << child.ErrorText();
    }
}

// A scheduler that answers but lists no printer is no silent one: the labels go to
// the picture printer, as when no scheduler runs at all.
TEST(CommandLineScheduler, AnAnsweringSchedulerWithoutPrintersLeavesThePicturePrinter)
{
    test::CupsScheduler cups;
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    test::TempFolder home;
    UseBuiltInTexts(home.Path());
    const std::string path = SaveZplLabel(home, "warehouse", "GLYPH-3");
    Child child({"/p", path}, home.Path(), cups.Server());
    ASSERT_TRUE(child.Started());
    const std::optional<int> status = child.Wait(kProgramEnds);
    ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
    EXPECT_EQ(*status, 0) << child.ErrorText();
    const std::string fallback = Said(IDS_PICTURE_FALLBACK, {std::string("warehouse"), std::string()});
    EXPECT_NE(child.ErrorText().find(fallback), std::string::npos) << child.ErrorText();
}

// Ctrl+C or SIGTERM while the program waits for a scheduler that does not answer
// ends it then, with the stop message (no label went out) and 128 + the signal;
// a wait that ran to its bound would end with the silent scheduler's message.
TEST(CommandLineScheduler, CtrlCOrSigtermEndsTheWaitForTheScheduler)
{
    test::TempFolder home;
    UseBuiltInTexts(home.Path());
    const std::string path = SaveZplLabel(home, "label", "GLYPH-2");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        test::SilentListener silent;
        Child child({"/p", path}, home.Path(), silent.Server());
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(silent.WaitForConnection()) << child.ErrorText();
        child.Signal(signal);
        const std::optional<int> status = child.Wait(kProgramEnds);
        ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
        EXPECT_EQ(*status, kStoppedExitBase + signal) << child.ErrorText();
        EXPECT_EQ(LabelsSaidSent(child.ErrorText()), 0) << child.ErrorText();
        EXPECT_EQ(child.ErrorText().find(Said(IDS_SCHEDULER_SILENT, {silent.Server()})), std::string::npos)
            << child.ErrorText();
    }
}

// True once the scheduler holds some bytes of a job's document in its spool.
bool SpoolHoldsData(const std::filesystem::path& spool)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(spool, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.front() != 'c' && entry.file_size(ec) > 0)
            return true;
    }
    return false;
}

// Waits until the scheduler holds bytes of a job's document: the spool folder is
// looked at again each time a file in it is made or written (inotify), the outer
// limit only ending a wait for a job that never comes.
bool WaitUntilSpoolHoldsData(const test::CupsScheduler& cups)
{
    const std::filesystem::path spool = cups.Folder() / "spool";
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0)
        return false;
    if (::inotify_add_watch(watch, spool.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(watch);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kProgramEnds;
    while (!SpoolHoldsData(spool)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    ::close(watch);
    return SpoolHoldsData(spool);
}

// A ZPL label for the queue whose serial, in a system face, the program draws: each
// label is a batch of its own.
std::string SaveSerialLabels(const test::TempFolder& home, const std::string& queue, int copies)
{
    const std::string path = home / "serials.gmd";
    test::DriverDocument job(PL_ZPL, 203);
    job.doc.GetLabelFormat().m_strPrinterName = queue;
    job.doc.GetLabelFormat().m_nCopies = copies;
    job.AddSerialText(CRect(300, 300, 4500, 1200), "Liberation Sans", "000001");
    EXPECT_TRUE(OnSaveDocument(job.doc, path));
    return path;
}

// A scheduler of the test's own (not started) with the raw socket queue "label" of a
// ZM400, and a home whose settings choose the built-in texts.
struct LabelQueue {
    LabelQueue()
    {
        cups.AddQueue(test::SocketQueue("label", printer, "Zebra ZM400 (203 dpi)"));
        UseBuiltInTexts(home.Path());
    }
    test::CupsScheduler cups;
    test::RawJobListener printer;
    test::TempFolder home;
};

// Ctrl+C in a 100,000-label job: the labels written before it go to the printer
// and stderr says how many; the printer receives exactly that many. With three copies
// of each label, each copy its own batch, the stop falls part-way through a label's
// copies as often as not: the count is of the copies that went out.
TEST(CommandLineScheduler, AStoppedLongPrintSaysHowManyLabelsWentToThePrinter)
{
    for (const int copies : {1, 3}) {
        SCOPED_TRACE(std::to_string(copies) + " copies");
        LabelQueue queue;
        auto& [cups, printer, home] = queue;
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        const std::string path = SaveSerialLabels(home, "label", copies);
        Child child({"/p", path, "-q100000"}, home.Path(), cups.Server());
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(WaitUntilSpoolHoldsData(cups)) << child.ErrorText();
        child.Signal(SIGINT);
        const std::optional<int> status = child.Wait(kProgramEnds);
        ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
        EXPECT_EQ(*status, kStoppedExitBase + SIGINT) << child.ErrorText();
        const std::optional<int> said = LabelsSaidSent(child.ErrorText());
        ASSERT_TRUE(said.has_value()) << child.ErrorText();
        EXPECT_GT(*said, 0);
        EXPECT_LT(*said, 100000 * copies);
        const auto job = printer.WaitForJob(kProgramEnds);
        ASSERT_TRUE(job.has_value()) << cups.ErrorLog();
        EXPECT_EQ(OrderedLabels(*job), *said) << "the printer receives the labels said";
    }
}

// The scheduler goes away part-way through a 100,000-label job: killed, it closes the
// connection; stopped (SIGSTOP), it no longer answers, and the job's wait for it ends
// at the connection's own bound. Either way the job never reached its end at the
// scheduler, so nothing prints: besides message 11006, stderr names the print system
// and what happened to it and says that no job reached the printer (the printer, behind
// the killed scheduler, received none); the status is 1. The silent scheduler is told
// once, not again as one that does not answer.
TEST(CommandLineScheduler, ASchedulerThatGoesAwayMidJobIsNamedWithWhatReachedThePrinter)
{
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(signal == SIGKILL ? "a killed scheduler" : "a stopped scheduler");
        LabelQueue queue;
        auto& [cups, printer, home] = queue;
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        const std::string path = SaveSerialLabels(home, "label", 1);
        Child child({"/p", path, "-q100000"}, home.Path(), cups.Server());
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(WaitUntilSpoolHoldsData(cups)) << child.ErrorText();
        ASSERT_EQ(::kill(cups.Pid(), signal), 0);
        const std::optional<int> status = child.Wait(kProgramEnds);
        ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
        const std::string said = child.ErrorText();
        EXPECT_EQ(*status, 1) << said;
        EXPECT_NE(said.find(Said(MSG_PRINTER_FAILED, {})), std::string::npos) << said;
        const int what = signal == SIGKILL ? IDS_SCHEDULER_CLOSED_IN_JOB : IDS_SCHEDULER_SILENT_IN_JOB;
        EXPECT_NE(said.find(LoadMessageText(what, {cups.Server()})), std::string::npos) << said;
        EXPECT_NE(said.find(LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {})), std::string::npos) << said;
        EXPECT_EQ(said.find(Said(IDS_SCHEDULER_SILENT, {cups.Server()})), std::string::npos) << said;
        EXPECT_EQ(LabelsSaidSent(said), std::nullopt) << said;
        // Once the scheduler is gone for good nothing can reach the printer any more.
        ::kill(cups.Pid(), SIGKILL);
        cups.Stop();
        EXPECT_EQ(printer.WaitForJob(0ms), std::nullopt) << "the printer received a job";
    }
}

// The jobs of the queue at the scheduler (asked directly, not through a relay), oldest
// first: id and state.
struct SchedulerJob {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};
std::vector<SchedulerJob> SchedulerJobs(const std::string& queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<SchedulerJob> out;
    for (int i = 0; i < count; ++i)
        out.push_back({jobs[i].id, jobs[i].state});
    cupsFreeJobs(count, jobs);
    std::sort(out.begin(), out.end(), [](const SchedulerJob& a, const SchedulerJob& b) { return a.id < b.id; });
    return out;
}

// What the program says of a job whose end was not answered: message 11006, the
// print system at `server` named as `endLine` says (silent or closed at the job's
// end), and the line `fateLine` on job `jobId`, and no other line on it. It never
// says that nothing reached the printer because the end did not.
constexpr int kFateLines[] = {IDS_JOB_MAY_PRINT,         IDS_JOB_NOTHING_PRINTED,     IDS_JOB_PRINTED_WHOLE,
                              IDS_JOB_ENDED_AFTER_BEGUN, IDS_JOB_BEGUN_NOT_CANCELLED, IDS_JOB_CANCELLED_BEGUN_UNKNOWN};
void ExpectToldAtJobEnd(const std::string& said, const std::string& server, int jobId, int fateLine,
                        int endLine = IDS_SCHEDULER_SILENT_AT_JOB_END)
{
    EXPECT_NE(said.find(Said(MSG_PRINTER_FAILED, {})), std::string::npos) << said;
    EXPECT_NE(said.find(LoadMessageText(endLine, {server})), std::string::npos) << said;
    for (const int line : kFateLines)
        EXPECT_EQ(said.find(LoadMessageText(line, {jobId})) != std::string::npos, line == fateLine)
            << line << ": " << said;
    EXPECT_EQ(said.find(LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {})), std::string::npos) << said;
    EXPECT_EQ(said.find(Said(IDS_SCHEDULER_SILENT, {server})), std::string::npos) << "told twice: " << said;
}

// The fate line of job `jobId` that `said` holds; 0 when none.
int FateLineSaid(const std::string& said, int jobId)
{
    for (const int line : kFateLines)
        if (said.find(LoadMessageText(line, {jobId})) != std::string::npos)
            return line;
    return 0;
}

// The bytes of a 2,000-label job a relay passes before it goes quiet.
constexpr std::size_t kBytesPassed = 1'000'000;

// A network between the program and the scheduler (a relay) goes quiet once it has
// passed the first 1,000,000 bytes of a 2,000-label job, after all of it was written:
// the job's end gets no answer within the connection's bound, so the print fails
// (status 1) and the message names the print system as silent at the job's end and
// the job to look for. The cancel the program then sends is told as done only when
// the scheduler answered it. Judged from the scheduler's and the printer's side:
// - the rest of the job and every answer swallowed: the scheduler holds the job
//   unfinished, the printer has nothing, the cancel went nowhere;
// - the whole job passed, only the answers swallowed: the job prints whole, as the
//   message allows, and the cancel went nowhere;
// - the rest swallowed, but a new connection passes: the cancel is answered, and the
//   scheduler holds the job cancelled.
TEST(CommandLineScheduler, AJobWhoseEndIsNotAnsweredFailsAndSaysWhereToLook)
{
    using Rest = test::SchedulerRelay::Rest;
    struct Case {
        const char* name;
        Rest rest;
        bool othersPass;
        int fateLine;
    } cases[] = {
        {"the rest and every answer swallowed", Rest::swallow, false, IDS_JOB_MAY_PRINT},
        {"the whole job passed, the answers swallowed", Rest::pass, false, IDS_JOB_MAY_PRINT},
        {"the rest swallowed, the cancel answered", Rest::swallow, true, IDS_JOB_NOTHING_PRINTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelQueue queue;
        auto& [cups, printer, home] = queue;
        ASSERT_TRUE(cups.Start()) << cups.ErrorText();
        test::SchedulerRelay relay(cups.Port(), {kBytesPassed, c.rest, c.othersPass});
        const std::string path = SaveSerialLabels(home, "label", 1);
        Child child({"/p", path, "-q2000"}, home.Path(), relay.Server());
        ASSERT_TRUE(child.Started());
        const std::optional<int> status = child.Wait(kProgramEnds);
        ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
        ASSERT_TRUE(relay.Triggered()) << "the job is smaller than the bytes passed";
        const std::string said = child.ErrorText();
        EXPECT_EQ(*status, 1) << said;
        const std::vector<SchedulerJob> jobs = SchedulerJobs("label");
        ASSERT_EQ(jobs.size(), 1u) << cups.ErrorLog();
        ExpectToldAtJobEnd(said, relay.Server(), jobs[0].id, c.fateLine);
        if (c.rest == Rest::pass) {
            const auto job = printer.WaitForJob(kProgramEnds);
            ASSERT_TRUE(job.has_value()) << cups.ErrorLog();
            EXPECT_EQ(OrderedLabels(*job), 2000) << "the scheduler had the whole job";
        } else {
            EXPECT_EQ(jobs[0].state == IPP_JSTATE_CANCELED, c.fateLine == IDS_JOB_NOTHING_PRINTED) << jobs[0].state;
            EXPECT_TRUE(jobs[0].state == IPP_JSTATE_CANCELED || jobs[0].state == IPP_JSTATE_HELD
                        || jobs[0].state == IPP_JSTATE_PENDING)
                << "an unfinished job went on: " << jobs[0].state;
            // Once the scheduler is gone for good nothing can reach the printer any more.
            ::kill(cups.Pid(), SIGKILL);
            cups.Stop();
            EXPECT_EQ(printer.WaitForJob(0ms), std::nullopt) << "the printer received a job";
        }
    }
}

// The scheduler is stopped (SIGSTOP) as the job arrives, after the first 1,000,000
// bytes, and the rest of the job waits in the network (a relay) until it is: the
// program writes all of it, and the job's end, and then gets no answer, nor to the
// cancel. The print fails (status 1), the message names the print system as silent
// at the job's end, says the job may or may not print and names it, and the printer,
// once the scheduler is gone, has received nothing.
TEST(CommandLineScheduler, ASchedulerStoppedAsTheJobArrivesIsToldAtTheJobsEnd)
{
    LabelQueue queue;
    auto& [cups, printer, home] = queue;
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    test::SchedulerRelay relay(cups.Port(), {kBytesPassed, test::SchedulerRelay::Rest::hold, true});
    const std::string path = SaveSerialLabels(home, "label", 1);
    Child child({"/p", path, "-q2000"}, home.Path(), relay.Server());
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(WaitUntilSpoolHoldsData(cups)) << child.ErrorText();
    ASSERT_EQ(::kill(cups.Pid(), SIGSTOP), 0);
    relay.Release();
    const std::optional<int> status = child.Wait(kProgramEnds);
    ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
    ASSERT_TRUE(relay.Triggered()) << "the job is smaller than the bytes passed";
    const std::string said = child.ErrorText();
    EXPECT_EQ(*status, 1) << said;
    // The job is the first of the scheduler, which started with an empty spool; the
    // document it was receiving is still its request's file there.
    ExpectToldAtJobEnd(said, relay.Server(), 1, IDS_JOB_MAY_PRINT);
    ::kill(cups.Pid(), SIGKILL);
    cups.Stop();
    EXPECT_EQ(printer.WaitForJob(0ms), std::nullopt) << "the printer received a job";
}

// The relay passes the whole 2,000-label job and closes the connection where the
// answer to its end was due; new connections pass. The scheduler may have begun or
// even finished the job by the time the program's cancel comes (timing decides):
// whatever the program then says of the job must agree with what the printer got.
// Nothing printed: the printer has no job; all of it printed: all 2,000 labels;
// cancelled after it had begun: the scheduler holds the job cancelled.
TEST(CommandLineScheduler, AConnectionClosedInsteadOfTheEndsAnswerIsToldAsWhatThePrinterGot)
{
    using Answer = test::SchedulerRelay::Answer;
    LabelQueue queue;
    auto& [cups, printer, home] = queue;
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    test::SchedulerRelay relay(cups.Port(), {kBytesPassed, test::SchedulerRelay::Rest::pass, true, Answer::close});
    relay.Release();
    const std::string path = SaveSerialLabels(home, "label", 1);
    Child child({"/p", path, "-q2000"}, home.Path(), relay.Server());
    ASSERT_TRUE(child.Started());
    const std::optional<int> status = child.Wait(kProgramEnds);
    ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
    ASSERT_TRUE(relay.Triggered()) << "the job is smaller than the bytes passed";
    const std::string said = child.ErrorText();
    EXPECT_EQ(*status, 1) << said;
    const std::vector<SchedulerJob> jobs = SchedulerJobs("label");
    ASSERT_EQ(jobs.size(), 1u) << cups.ErrorLog();
    const int fate = FateLineSaid(said, jobs[0].id);
    ExpectToldAtJobEnd(said, relay.Server(), jobs[0].id, fate, IDS_SCHEDULER_CLOSED_AT_JOB_END);
    switch (fate) {
    case IDS_JOB_NOTHING_PRINTED:
        EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
        ::kill(cups.Pid(), SIGKILL);
        cups.Stop();
        EXPECT_EQ(printer.WaitForJob(0ms), std::nullopt) << "the printer received a job";
        break;
    case IDS_JOB_PRINTED_WHOLE: {
        EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
        const auto job = printer.WaitForJob(kProgramEnds);
        ASSERT_TRUE(job.has_value()) << cups.ErrorLog();
        EXPECT_EQ(OrderedLabels(*job), 2000);
        break;
    }
    case IDS_JOB_ENDED_AFTER_BEGUN: {
        // Part of it, all or nothing may have reached the printer: the backend may
        // have sent some, all or none of it when it was stopped. The scheduler ends
        // the job as cancelled once its backend has stopped.
        EXPECT_EQ(cups.WaitForJobState(jobs[0].id, [](int state) { return state != IPP_JSTATE_PROCESSING; }),
                  IPP_JSTATE_CANCELED);
        break;
    }
    default:
        ADD_FAILURE() << "no line on what became of the job it could tell: " << said;
    }
}

// A local queue that forwards to a print server's raw ZPL queue (no driver of its
// own; described as the printer it reaches) is printed in ZPL: the print server's
// printer receives labels that the ZPL renderer draws and zxing-cpp reads.
TEST(CommandLineScheduler, AQueueForwardingToAPrintServersZplPrinterGetsZpl)
{
    test::RawJobListener printer;
    test::CupsScheduler server;
    test::CupsQueueSpec zebra = test::SocketQueue("ZEBRA", printer, "Zebra 105SL (203 dpi)");
    zebra.shared = true;
    server.AddQueue(zebra);
    ASSERT_TRUE(server.Start()) << server.ErrorText();
    test::CupsScheduler local;
    test::CupsQueueSpec forward;
    forward.name = "zebra";
    forward.info = "Zebra 105SL (203 dpi)";
    forward.deviceUri = "ipp://127.0.0.1:" + std::to_string(server.Port()) + "/printers/ZEBRA";
    local.AddQueue(forward);
    ASSERT_TRUE(local.Start()) << local.ErrorText();

    test::TempFolder home;
    UseBuiltInTexts(home.Path());
    const std::string path = SaveZplLabel(home, "zebra", "GLYPH-105SL");
    Child child({"/p", path}, home.Path(), local.Server());
    ASSERT_TRUE(child.Started());
    const std::optional<int> status = child.Wait(kProgramEnds);
    ASSERT_TRUE(status.has_value()) << "still running: " << child.ErrorText();
    EXPECT_EQ(*status, 0) << child.ErrorText();
    const auto job = printer.WaitForJob(kProgramEnds);
    ASSERT_TRUE(job.has_value()) << local.ErrorLog() << server.ErrorLog();
    EXPECT_EQ(job->rfind("%PDF", 0), std::string::npos) << "no PDF reaches the label printer";
    const test::ZplRendering drawn = test::RenderZpl(*job, 60, 30, 203);
    ASSERT_TRUE(drawn.ok && !drawn.labels.empty()) << drawn.error;
    const test::ZXingResult code = test::DecodeWithZXing(drawn.labels.front());
    EXPECT_TRUE(code.valid);
    EXPECT_EQ(code.text, "GLYPH-105SL");
}

} // namespace
} // namespace glyph
