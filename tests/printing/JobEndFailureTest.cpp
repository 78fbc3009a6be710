// The decision a spooler job makes at its end: from what came back for the end of
// its document, for the request to cancel it and for the question how far the job
// had got, what the user is told, in both languages; and the same decisions made
// against a private scheduler behind a relay, judged by what reached the printer.
#include "printing/SpoolPrinter.h"

#include "printing/OutputFailure.h"
#include "printing/PrnProcessor.h"
#include "services/MessageText.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"
#include "support/CupsFixture.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace glyph {
namespace {

using namespace std::chrono_literals;

const SchedulerAnswer kTaken{.answered = true, .accepted = true};
const SchedulerAnswer kRefused{.answered = true,
                               .accepted = false,
                               .status = {"client-error-not-possible", "0x040C", "Job #7 is already completed."}};
const SchedulerAnswer kTimedOut{.fault = SchedulerFault::silent};
const SchedulerAnswer kConnectionEnded{.fault = SchedulerFault::closed};
// No answer and no fault of the connection: libcups read nothing where the answer was due.
const SchedulerAnswer kNothingRead{};
// An answer read on a connection whose bound had run out.
const SchedulerAnswer kAnsweredLate{.answered = true, .accepted = true, .fault = SchedulerFault::silent};
// An HTTP answer of success whose body is no IPP answer.
const SchedulerAnswer kUnreadable{.unreadable = true};

const JobProgress kNotAsked{};
JobProgress Progress(ipp_jstate_t state, JobBegun begun, std::string text = {})
{
    return {.answered = true, .state = state, .begun = begun, .stateText = std::move(text)};
}

TEST(JobEndFailure, WhatBecameOfTheJobFollowsTheCancelAndWhetherItHadBegun)
{
    struct Case {
        const char* name;
        SchedulerAnswer cancel;
        JobProgress progress;
        JobFate fate;
    } cases[] = {
        {"cancelled before it began", kTaken, Progress(IPP_JSTATE_CANCELED, JobBegun::no), JobFate::nothingPrinted},
        {"cancelled, the state read before the cancel took", kTaken, Progress(IPP_JSTATE_PENDING, JobBegun::no),
         JobFate::nothingPrinted},
        {"cancelled while printing", kTaken, Progress(IPP_JSTATE_PROCESSING, JobBegun::yes),
         JobFate::endedAfterBegun},
        {"cancelled after it had begun", kTaken, Progress(IPP_JSTATE_CANCELED, JobBegun::yes),
         JobFate::endedAfterBegun},
        {"cancelled, the question unanswered", kTaken, kNotAsked, JobFate::cancelledBegunUnknown},
        {"cancelled, no word on its beginning", kTaken, Progress(IPP_JSTATE_CANCELED, JobBegun::unknown),
         JobFate::cancelledBegunUnknown},
        // A job the scheduler finished cannot be cancelled: it refuses.
        {"finished before the cancel came", kRefused, Progress(IPP_JSTATE_COMPLETED, JobBegun::yes),
         JobFate::printedWhole},
        {"finished, no word on its beginning", kRefused, Progress(IPP_JSTATE_COMPLETED, JobBegun::unknown),
         JobFate::printedWhole},
        {"ended there before it began, the cancel refused", kRefused, Progress(IPP_JSTATE_ABORTED, JobBegun::no),
         JobFate::nothingPrinted},
        {"the cancel refused, still waiting", kRefused, Progress(IPP_JSTATE_HELD, JobBegun::no), JobFate::mayPrint},
        {"the cancel refused, printing", kRefused, Progress(IPP_JSTATE_PROCESSING, JobBegun::yes),
         JobFate::begunNotCancelled},
        {"the cancel refused, the question unanswered", kRefused, kNotAsked, JobFate::mayPrint},
        {"the cancel unanswered, never asked", kTimedOut, kNotAsked, JobFate::mayPrint},
        {"the cancel answered late", kAnsweredLate, kNotAsked, JobFate::mayPrint},
        {"the cancel unanswered, printing", kConnectionEnded, Progress(IPP_JSTATE_PROCESSING, JobBegun::yes),
         JobFate::begunNotCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JobFateAfterCancel(c.cancel, c.progress), c.fate);
    }
}

TEST(JobEndFailure, OnlyATakenEndOfAJobNotEndedThereIsNoFailureAndEveryOtherNamesTheSystemAndTheJob)
{
    std::string error;
    const std::optional<CResourcePack> english = CResourcePack::FromSourceFolder(
        (std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources" / "en").string(), kPackVersion, error);
    ASSERT_TRUE(english) << error;
    const std::string server = "127.0.0.1:6310";
    const JobProgress cancelledBeforeBegun = Progress(IPP_JSTATE_CANCELED, JobBegun::no);
    const JobProgress cancelledByAnAdministrator = Progress(IPP_JSTATE_CANCELED, JobBegun::no, "Canceled by \"admin\".");
    struct Case {
        const char* name;
        SchedulerAnswer end;
        SchedulerAnswer cancel;
        JobProgress progress;
        bool failed;
        int endLine;                  // the line on how the end went
        std::vector<MessageTextArg> endArgs;
        int fateLine;                 // the line on what became of the job
    } cases[] = {
        {"taken", kTaken, {}, Progress(IPP_JSTATE_PENDING, JobBegun::no), false, 0, {}, 0},
        {"taken, then printed at once", kTaken, {}, Progress(IPP_JSTATE_COMPLETED, JobBegun::yes), false, 0, {}, 0},
        {"silent, cancelled before it began", kTimedOut, kTaken, cancelledBeforeBegun, true,
         IDS_SCHEDULER_SILENT_AT_JOB_END, {server}, IDS_JOB_NOTHING_PRINTED},
        {"silent, the cancel unanswered", kTimedOut, kTimedOut, kNotAsked, true, IDS_SCHEDULER_SILENT_AT_JOB_END,
         {server}, IDS_JOB_MAY_PRINT},
        {"closed, finished before the cancel", kConnectionEnded, kRefused,
         Progress(IPP_JSTATE_COMPLETED, JobBegun::yes), true, IDS_SCHEDULER_CLOSED_AT_JOB_END, {server},
         IDS_JOB_PRINTED_WHOLE},
        {"nothing read, cancelled while printing", kNothingRead, kTaken,
         Progress(IPP_JSTATE_PROCESSING, JobBegun::yes), true, IDS_SCHEDULER_CLOSED_AT_JOB_END, {server},
         IDS_JOB_ENDED_AFTER_BEGUN},
        {"an answer of success after the bound ran out", kAnsweredLate, kNothingRead, kNotAsked, true,
         IDS_SCHEDULER_SILENT_AT_JOB_END, {server}, IDS_JOB_MAY_PRINT},
        {"an answer that cannot be read, cancelled, the question unanswered", kUnreadable, kTaken, kNotAsked, true,
         IDS_SCHEDULER_UNREADABLE_AT_JOB_END, {server}, IDS_JOB_CANCELLED_BEGUN_UNKNOWN},
        {"refused with a status and its text", kRefused, kTaken, cancelledBeforeBegun, true,
         IDS_SCHEDULER_REFUSED_AT_JOB_END_SAYING,
         {server, std::string("client-error-not-possible"), std::string("0x040C"),
          std::string("Job #7 is already completed.")},
         IDS_JOB_NOTHING_PRINTED},
        {"refused by HTTP status, without text",
         {.answered = true, .status = {"Forbidden", "HTTP 403", ""}}, kTaken, cancelledBeforeBegun, true,
         IDS_SCHEDULER_REFUSED_AT_JOB_END, {server, std::string("Forbidden"), std::string("HTTP 403")},
         IDS_JOB_NOTHING_PRINTED},
        {"taken, but cancelled there while it was received", kTaken, {}, cancelledByAnAdministrator, true,
         IDS_SCHEDULER_ENDED_JOB_SAYING,
         {server, std::string("canceled"), std::string("7"), std::string("Canceled by \"admin\".")},
         IDS_JOB_NOTHING_PRINTED},
        {"taken, but aborted there without text", kTaken, {}, Progress(IPP_JSTATE_ABORTED, JobBegun::no), true,
         IDS_SCHEDULER_ENDED_JOB, {server, std::string("aborted"), std::string("8")}, IDS_JOB_NOTHING_PRINTED},
    };
    constexpr int kJob = 417;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutputFailure failure = JobEndFailure(server, kJob, c.end, c.cancel, c.progress);
        EXPECT_EQ(failure.NamesAScheduler(), c.failed);
        if (!c.failed)
            continue;
        EXPECT_EQ(failure.server, server);
        EXPECT_EQ(failure.jobId, kJob);
        for (const IResourceSource* pack :
             {static_cast<const IResourceSource*>(nullptr), static_cast<const IResourceSource*>(&*english)}) {
            SetResourceSource(pack);
            const std::string text = SchedulerFailureText(failure, 0);
            const std::string expected = LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n"
                                         + LoadMessageText(c.endLine, c.endArgs) + "\n"
                                         + LoadMessageText(c.fateLine, {kJob});
            EXPECT_EQ(text, expected);
            // It does not claim that nothing reached the printer because the end did not:
            // the print system may hold the whole job.
            EXPECT_EQ(text.find(LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {})), std::string::npos) << text;
        }
        SetResourceSource(nullptr);
    }
}

// Labels of the documents a restart finished before are told before the line on the
// job whose end failed; a print system gone while it took the job is told as before:
// no job without its end prints.
TEST(JobEndFailure, TheLinesOfAFailureAtTheEndAndWhileTheJobWasTaken)
{
    const OutputFailure atEnd = OutputFailure::OfSchedulerAtJobEnd("127.0.0.1:6310", 12, JobEndTrouble::unanswered,
                                                                   JobFate::mayPrint, SchedulerFault::silent);
    EXPECT_EQ(SchedulerFailureText(atEnd, 2),
              LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n"
                  + LoadMessageText(IDS_SCHEDULER_SILENT_AT_JOB_END, {std::string("127.0.0.1:6310")}) + "\n"
                  + LoadMessageText(IDS_LABELS_REACHED_PRINTER, {2}) + "\n" + LoadMessageText(IDS_JOB_MAY_PRINT, {12}));
    const OutputFailure midJob = OutputFailure::OfScheduler("127.0.0.1:6310", SchedulerFault::silent);
    EXPECT_EQ(SchedulerFailureText(midJob, 0),
              LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n"
                  + LoadMessageText(IDS_SCHEDULER_SILENT_IN_JOB, {std::string("127.0.0.1:6310")}) + "\n"
                  + LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {}));
}

// ---- against a private scheduler behind a relay

// The bytes of the job: numbered lines, several of the sink's blocks.
std::string JobBytes()
{
    std::string bytes;
    for (int line = 0; line < 20000; ++line)
        bytes += "^FDLABEL " + std::to_string(100000 + line) + "^FS\n";
    return bytes;
}
constexpr std::size_t kBytesPassed = 100'000;

// A connection of the test's own to the scheduler, past the relay.
struct DirectConnection {
    explicit DirectConnection(int port)
        : http(httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr))
    {
    }
    ~DirectConnection() { httpClose(http); }
    http_t* http;
};


// One request about queue `queue` of the scheduler, answered with success.
bool AskOfQueue(int port, ipp_op_t operation, const std::string& queue)
{
    DirectConnection direct(port);
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 ("ipp://localhost/printers/" + queue).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(direct.http, request, "/admin/"));
    return cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

// Bounds for the sink wide enough that a busy machine never runs them out: these
// tests close, answer or hold the connection themselves.
struct WideBounds {
    WideBounds() { SetSchedulerBounds({.connect = 30s, .answer = 120s, .tick = 200ms}); }
    ~WideBounds() { SetSchedulerBounds(saved); }
    SchedulerBounds saved = GetSchedulerBounds();
};

// A scheduler with the raw queue "label" (its printer stopped or not) whose jobs
// reach `printer`, a relay in front of it and the sink's libcups pointed at the relay.
struct RelayedQueue {
    RelayedQueue(bool stopped, test::SchedulerRelay::Rules rules)
    {
        test::CupsQueueSpec queue = test::SocketQueue("label", printer);
        queue.stopped = stopped;
        cups.AddQueue(queue);
        started = cups.Start();
        if (started)
            relay.emplace(cups.Port(), std::move(rules));
        if (relay)
            cupsSetServer(relay->Server().c_str());
    }
    WideBounds bounds;
    test::RawJobListener printer;
    test::CupsScheduler cups;
    bool started = false;
    std::optional<test::SchedulerRelay> relay;
};

// Sends the job through a sink to "label" while `meanwhile` runs in a thread of its
// own (given the job's id); the sink's close fails and its failure is returned.
OutputFailure PrintFailingJob(const std::function<void(int)>& meanwhile, int& jobId)
{
    CSpoolPrinter sink("label", "relayed");
    EXPECT_EQ(sink.Open(), SINKOPEN_DONE);
    jobId = sink.GetJobId();
    std::thread side([&] { meanwhile(jobId); });
    const std::string bytes = JobBytes();
    EXPECT_TRUE(sink.Write(bytes.data(), bytes.size()));
    EXPECT_FALSE(sink.Close());
    side.join();
    return sink.GetFailure();
}

// Once nothing of the job is to print, a second job to the printer, sent past the
// relay with the printer started, is the first job the printer receives.
void ExpectNothingPrinted(RelayedQueue& queue)
{
    ASSERT_TRUE(AskOfQueue(queue.cups.Port(), IPP_OP_RESUME_PRINTER, "label")) << cupsLastErrorString();
    DirectConnection direct(queue.cups.Port());
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/printers/label");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
    ASSERT_EQ(cupsSendRequest(direct.http, request, "/printers/label", CUPS_LENGTH_VARIABLE), HTTP_STATUS_CONTINUE);
    ippDelete(request);
    ASSERT_EQ(cupsWriteRequestData(direct.http, "SECOND", 6), HTTP_STATUS_CONTINUE);
    ipp_t* answer = cupsGetResponse(direct.http, "/printers/label");
    ASSERT_NE(answer, nullptr) << cupsLastErrorString();
    EXPECT_EQ(ippGetStatusCode(answer), IPP_STATUS_OK) << cupsLastErrorString();
    ippDelete(answer);
    EXPECT_EQ(queue.printer.WaitForJob().value_or("none"), "SECOND") << queue.cups.ErrorLog();
}

// The relay passes the whole job to the scheduler and closes the connection where
// the answer to its end was due. With the printer stopped, the job has not begun
// when the cancel comes: nothing of it prints, and the message says so. Let print
// whole first, the scheduler refuses the cancel of a finished job, and the message
// says that all of it went to the printer.
TEST(JobEndFailure, AConnectionClosedInsteadOfTheEndsAnswerIsToldAsThePrinterGotIt)
{
    using Answer = test::SchedulerRelay::Answer;
    using Rest = test::SchedulerRelay::Rest;
    for (const bool printed : {false, true}) {
        SCOPED_TRACE(printed ? "printed before the connection closed" : "not begun when it was cancelled");
        RelayedQueue queue(!printed, {kBytesPassed, Rest::pass, true, Answer::close});
        ASSERT_TRUE(queue.started) << queue.cups.ErrorText();
        test::SchedulerRelay& relay = *queue.relay;
        std::optional<std::string> received;
        int jobId = 0;
        const OutputFailure failure = PrintFailingJob(
            [&](int id) {
                if (printed) {
                    received = queue.printer.WaitForJob();
                    if (received)
                        queue.cups.WaitForJobState(id, [](int state) { return state == IPP_JSTATE_COMPLETED; });
                }
                relay.Release();
            },
            jobId);
        ASSERT_TRUE(relay.Triggered()) << "the job is smaller than the bytes passed";
        EXPECT_TRUE(failure.atJobEnd);
        EXPECT_EQ(failure.endTrouble, JobEndTrouble::unanswered);
        EXPECT_EQ(failure.serverFault, SchedulerFault::closed);
        EXPECT_EQ(failure.server, relay.Server());
        EXPECT_EQ(failure.jobId, jobId);
        const std::string text = SchedulerFailureText(failure, 0);
        if (printed) {
            ASSERT_TRUE(received.has_value()) << queue.cups.ErrorLog();
            EXPECT_TRUE(*received == JobBytes()) << "the printer got " << received->size() << " bytes";
            EXPECT_EQ(failure.jobFate, JobFate::printedWhole) << text;
            EXPECT_EQ(queue.cups.JobState(jobId), IPP_JSTATE_COMPLETED);
        } else {
            EXPECT_EQ(failure.jobFate, JobFate::nothingPrinted) << text;
            EXPECT_EQ(queue.cups.JobState(jobId), IPP_JSTATE_CANCELED);
            ExpectNothingPrinted(queue);
        }
        EXPECT_NE(text.find(LoadMessageText(IDS_SCHEDULER_CLOSED_AT_JOB_END, {relay.Server()})), std::string::npos)
            << text;
    }
}

// The end is answered, but not as the sink can take it: an HTTP 200 whose body is a
// web page, a refusal by the scheduler (its queue was deleted while the job came),
// or a success for a job an administrator cancelled while it came. Each is told as
// it was, with the scheduler's status, and the job, stopped or cancelled before it
// began, is told as not printed where the scheduler says so.
TEST(JobEndFailure, AnEndAnsweredOtherwiseIsToldWithWhatTheSchedulerSaid)
{
    using Answer = test::SchedulerRelay::Answer;
    using Rest = test::SchedulerRelay::Rest;
    const std::string page = "<html><body>Service busy</body></html>";
    const std::string webPage = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                + std::to_string(page.size()) + "\r\n\r\n" + page;
    enum class Meanwhile { nothing, deleteQueue, cancelJob };
    struct Case {
        const char* name;
        test::SchedulerRelay::Rules rules;
        Meanwhile meanwhile;
        JobEndTrouble trouble;
        const char* status;   // the status's name
        JobFate fate;
    } cases[] = {
        {"a web page for an answer", {kBytesPassed, Rest::pass, true, Answer::replace, webPage}, Meanwhile::nothing,
         JobEndTrouble::unreadable, "", JobFate::nothingPrinted},
        {"the queue deleted while the job came", {kBytesPassed, Rest::hold, true}, Meanwhile::deleteQueue,
         JobEndTrouble::refused, "client-error-not-found", JobFate::mayPrint},
        {"the job cancelled while it came", {kBytesPassed, Rest::hold, true}, Meanwhile::cancelJob,
         JobEndTrouble::endedThere, "canceled", JobFate::nothingPrinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayedQueue queue(true, c.rules);
        ASSERT_TRUE(queue.started) << queue.cups.ErrorText();
        test::SchedulerRelay& relay = *queue.relay;
        int jobId = 0;
        const OutputFailure failure = PrintFailingJob(
            [&](int id) {
                EXPECT_TRUE(relay.WaitTriggered()) << "the job is smaller than the bytes passed";
                if (c.meanwhile == Meanwhile::deleteQueue) {
                    EXPECT_TRUE(AskOfQueue(queue.cups.Port(), IPP_OP_CUPS_DELETE_PRINTER, "label"));
                }
                if (c.meanwhile == Meanwhile::cancelJob) {
                    DirectConnection direct(queue.cups.Port());
                    EXPECT_EQ(cupsCancelJob2(direct.http, "label", id, 0), IPP_STATUS_OK) << cupsLastErrorString();
                }
                relay.Release();
            },
            jobId);
        EXPECT_TRUE(failure.atJobEnd);
        EXPECT_EQ(failure.endTrouble, c.trouble);
        EXPECT_EQ(failure.jobId, jobId);
        EXPECT_EQ(failure.status.name, c.status);
        EXPECT_EQ(failure.jobFate, c.fate);
        const std::string text = SchedulerFailureText(failure, 0);
        switch (c.trouble) {
        case JobEndTrouble::unreadable:
            EXPECT_NE(text.find(LoadMessageText(IDS_SCHEDULER_UNREADABLE_AT_JOB_END, {relay.Server()})),
                      std::string::npos)
                << text;
            break;
        case JobEndTrouble::refused:
            // The scheduler's own text: "Job #1 does not exist."
            EXPECT_EQ(failure.status.code, "0x0406");
            EXPECT_NE(failure.status.text.find(std::to_string(jobId)), std::string::npos) << failure.status.text;
            EXPECT_NE(text.find(failure.status.text), std::string::npos) << text;
            break;
        default:
            EXPECT_EQ(failure.status.code, "7");
            EXPECT_EQ(queue.cups.JobState(jobId), IPP_JSTATE_CANCELED);
            break;
        }
        if (c.fate == JobFate::nothingPrinted)
            ExpectNothingPrinted(queue);
    }
}

} // namespace
} // namespace glyph
