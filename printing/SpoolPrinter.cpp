#include "printing/SpoolPrinter.h"

#include "services/SchedulerConnection.h"

#include <cups/cups.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>

namespace glyph {

namespace {

// Bytes gathered before they go to the scheduler.
constexpr std::size_t kBlockSize = 32 * 1024;

bool IsSuccess(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

// The scheduler closed its side of the connection (or reset it): whatever is sent
// now does not reach it.
bool PeerHungUp(http_t* http)
{
    const int fd = httpGetFd(http);
    if (fd < 0)
        return true;
    pollfd ready{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&ready, 1, 0) <= 0)
        return false;
    if (ready.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    // Readable: an early answer waits, or the end of the stream.
    char next = 0;
    return ::recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The status of an IPP answer: its name, its code and the scheduler's text.
SchedulerStatus StatusOf(ipp_t* response)
{
    const ipp_status_t code = ippGetStatusCode(response);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(code));
    ipp_attribute_t* message = ippFindAttribute(response, "status-message", IPP_TAG_ZERO);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    return {ippErrorString(code), hex, text ? text : ""};
}

// What came back for the request just made on `connection`: `response` (taken over)
// is its answer, or nullptr when none was read. libcups keeps the status of an
// earlier request when no answer comes, so only the answer itself tells.
SchedulerAnswer TakeAnswer(const SchedulerConnection& connection, ipp_t* response)
{
    SchedulerAnswer answer;
    answer.fault = connection.Fault();
    if (response != nullptr) {
        answer.answered = true;
        answer.accepted = IsSuccess(ippGetStatusCode(response));
        answer.status = StatusOf(response);
        ippDelete(response);
        return answer;
    }
    http_t* http = connection.Http();
    if (answer.fault == SchedulerFault::none && http != nullptr) {
        const http_status_t status = httpGetStatus(http);
        // A refusal by HTTP status, without an IPP answer, is an answer too.
        if (httpError(http) == 0 && status >= HTTP_STATUS_BAD_REQUEST) {
            answer.answered = true;
            answer.status = {httpStatus(status), "HTTP " + std::to_string(static_cast<int>(status)), ""};
            return answer;
        }
        // An answer came whose body is no IPP answer (or one cut short): libcups
        // gives the read up as an internal error and marks the connection with
        // EINVAL, where a connection that ended gives the system's error of the
        // read and leaves the last status as it was.
        if (httpError(http) == EINVAL && cupsLastError() == IPP_STATUS_ERROR_INTERNAL) {
            answer.unreadable = true;
            return answer;
        }
    }
    answer.fault = connection.FaultOfFailedRequest(true);
    return answer;
}

// A job left unfinished is cancelled, so that it does not wait at the scheduler. After
// a stop no connection is made, and the job's fate is then told as unknown. The
// answer is awaited within the connection's bound.
SchedulerAnswer CancelJobAtScheduler(const std::string& printerName, int jobId)
{
    // The user's Cancel, which may have ended the job, does not end its cancel.
    SchedulerConnection connection{SchedulerConnection::FinishingJob{}};
    if (connection.Http() == nullptr)
        return {.fault = connection.Fault()};
    connection.BeginRequest();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printerName.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return TakeAnswer(connection, cupsDoRequest(connection.Http(), request, "/jobs/"));
}

// How far the scheduler on `connection` had got with job `jobId`. CUPS sets
// time-at-processing when it starts to print a job and leaves it without a value
// until then; a job that is printing or printed, or has impressions done, has begun
// whatever that says. A job it no longer knows, or a question it does not answer,
// leaves everything unknown.
JobProgress AskJobProgress(SchedulerConnection& connection, int jobId)
{
    JobProgress progress;
    http_t* http = connection.Http();
    if (http == nullptr)
        return progress;
    connection.BeginRequest();
    char uri[HTTP_MAX_URI];
    std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const kAsked[] = {"job-state", "time-at-processing", "job-impressions-completed",
                                         "job-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(kAsked), nullptr,
                  kAsked);
    std::unique_ptr<ipp_t, void (*)(ipp_t*)> response(cupsDoRequest(http, request, "/"), &ippDelete);
    if (!response || !IsSuccess(ippGetStatusCode(response.get())))
        return progress;
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (state == nullptr)
        return progress;
    progress.answered = true;
    progress.state = ippGetInteger(state, 0);
    if (ipp_attribute_t* processing = ippFindAttribute(response.get(), "time-at-processing", IPP_TAG_ZERO)) {
        if (ippGetValueTag(processing) == IPP_TAG_INTEGER)
            progress.begun = JobBegun::yes;
        else if (ippGetValueTag(processing) == IPP_TAG_NOVALUE)
            progress.begun = JobBegun::no;
    }
    ipp_attribute_t* impressions = ippFindAttribute(response.get(), "job-impressions-completed", IPP_TAG_INTEGER);
    if (progress.state == IPP_JSTATE_PROCESSING || progress.state == IPP_JSTATE_COMPLETED
        || (impressions && ippGetInteger(impressions, 0) > 0))
        progress.begun = JobBegun::yes;
    if (ipp_attribute_t* message = ippFindAttribute(response.get(), "job-state-message", IPP_TAG_ZERO))
        if (const char* text = ippGetString(message, 0, nullptr))
            progress.stateText = text;
    return progress;
}

} // namespace

bool JobProgress::Ended() const
{
    return answered && (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED);
}

SchedulerStatus JobProgress::StateStatus() const
{
    const char* name = ippEnumString("job-state", state);
    return {name ? name : "", std::to_string(state), stateText};
}

JobFate JobFateAfterCancel(const SchedulerAnswer& cancel, const JobProgress& progress)
{
    if (progress.answered && progress.state == IPP_JSTATE_COMPLETED)
        return JobFate::printedWhole;
    // Nothing more of it prints once the cancel was answered with success, or once the
    // scheduler says it cancelled or aborted it.
    const bool ended = cancel.Succeeded() || progress.Ended();
    switch (progress.answered ? progress.begun : JobBegun::unknown) {
    case JobBegun::no:
        return ended ? JobFate::nothingPrinted : JobFate::mayPrint;
    case JobBegun::yes:
        return ended ? JobFate::endedAfterBegun : JobFate::begunNotCancelled;
    case JobBegun::unknown:
        break;
    }
    return ended ? JobFate::cancelledBegunUnknown : JobFate::mayPrint;
}

OutputFailure JobEndFailure(const std::string& server, int jobId, const SchedulerAnswer& end,
                            const SchedulerAnswer& cancel, const JobProgress& progress)
{
    JobEndTrouble trouble = JobEndTrouble::unanswered;
    SchedulerFault fault = SchedulerFault::none;
    SchedulerStatus status;
    if (end.Succeeded()) {
        if (!progress.Ended())
            return {};
        trouble = JobEndTrouble::endedThere;
        status = progress.StateStatus();
    } else if (end.Heard()) {
        trouble = JobEndTrouble::refused;
        status = end.status;
    } else if (end.unreadable) {
        trouble = JobEndTrouble::unreadable;
    } else {
        // No answer: the connection ended under the request or its bound ran out.
        fault = end.fault == SchedulerFault::none ? SchedulerFault::closed : end.fault;
    }
    return OutputFailure::OfSchedulerAtJobEnd(server, jobId, trouble, JobFateAfterCancel(cancel, progress), fault,
                                              std::move(status));
}

CSpoolPrinter::CSpoolPrinter(std::string printerName, std::string documentName)
    : m_strPrinterName(std::move(printerName)), m_strDocumentName(std::move(documentName))
{
}

CSpoolPrinter::~CSpoolPrinter()
{
    if (IsOpen())
        Cancel();
}

std::string CSpoolPrinter::JobName() const
{
    return m_strDocumentName.empty() ? std::string(kDefaultJobName) : m_strDocumentName;
}

bool CSpoolPrinter::StartJob(const std::string& name)
{
    m_connection = std::make_unique<SchedulerConnection>();
    http_t* http = m_connection->Http();
    if (http == nullptr) {
        m_connection.reset();
        return false;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [key, value] : m_options)
        count = cupsAddOption(key.c_str(), value.c_str(), count, &options);
    m_connection->BeginRequest();
    const int id = cupsCreateJob(http, m_strPrinterName.c_str(), name.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (id <= 0) {
        m_connection.reset();
        return false;
    }
    const char* format = m_strFormat.empty() ? CUPS_FORMAT_RAW : m_strFormat.c_str();
    m_connection->BeginRequest();
    if (cupsStartDocument(http, m_strPrinterName.c_str(), id, name.c_str(), format, 1) != HTTP_STATUS_CONTINUE) {
        m_connection.reset();
        CancelJobAtScheduler(m_strPrinterName, id);
        return false;
    }
    m_connection->SetFinishing(true);
    m_nJobId = id;
    return true;
}

void CSpoolPrinter::NoteConnectionFailure(bool unanswered)
{
    const OutputFailure failure = OutputFailure::OfScheduler(m_connection->Server(),
                                                             m_connection->FaultOfFailedRequest(unanswered));
    if (failure.NamesAScheduler())
        NoteFailure(failure);
}

bool CSpoolPrinter::SendBytes(const char* bytes, std::size_t count)
{
    m_connection->BeginRequest();
    const http_status_t status = cupsWriteRequestData(m_connection->Http(), bytes, count);
    if (status == HTTP_STATUS_CONTINUE)
        return true;
    // HTTP_STATUS_ERROR: the data went nowhere and no answer came back.
    NoteConnectionFailure(status == HTTP_STATUS_ERROR);
    return false;
}

bool CSpoolPrinter::SendPending()
{
    const bool ok = m_pending.empty() || SendBytes(m_pending.data(), m_pending.size());
    m_pending.clear();
    return ok;
}

SchedulerAnswer CSpoolPrinter::EndDocument()
{
    m_connection->BeginRequest();
    // As cupsFinishDocument, but the answer itself is looked at.
    const std::string resource = "/printers/" + m_strPrinterName;
    return TakeAnswer(*m_connection, cupsGetResponse(m_connection->Http(), resource.c_str()));
}

bool CSpoolPrinter::FinishJob()
{
    // A document whose data did not all go is not ended: the failure of the send was
    // noted. Nor is one whose scheduler has already closed the connection: the end
    // cannot reach it, so the job does not print.
    bool sent = SendPending();
    if (sent && PeerHungUp(m_connection->Http())) {
        NoteConnectionFailure(true);
        sent = false;
    }
    const SchedulerAnswer end = sent ? EndDocument() : SchedulerAnswer{};
    JobProgress progress;
    bool ok = end.Succeeded();
    if (ok) {
        // The scheduler takes the rest of a job it cancelled or aborted (an
        // administrator, a policy) while it received it, but prints nothing of it.
        progress = AskJobProgress(*m_connection, m_nJobId);
        ok = !progress.Ended();
    }
    const std::string server = m_connection->Server();
    m_connection.reset();
    if (ok) {
        m_nLastJobId = m_nJobId;
        m_nJobId = 0;
        return true;
    }
    SchedulerAnswer cancel;
    if (!end.Succeeded()) {
        cancel = CancelJobAtScheduler(m_strPrinterName, m_nJobId);
        // The scheduler may have begun to print the job before the cancel came (or
        // finished it, and then refuses the cancel): once it answered the cancel, it
        // is asked over a connection of its own how far the job had got.
        if (sent && cancel.Heard()) {
            SchedulerConnection connection{SchedulerConnection::FinishingJob{}};
            progress = AskJobProgress(connection, m_nJobId);
        }
    }
    if (sent)
        NoteFailure(JobEndFailure(server, m_nJobId, end, cancel, progress));
    m_nJobId = 0;
    return false;
}

int CSpoolPrinter::Open()
{
    ClearFailed();
    m_nRestartCount = 0;
    return StartJob(JobName()) ? SINKOPEN_DONE : SINKOPEN_FAILED;
}

bool CSpoolPrinter::WriteBytes(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(data);
    if (m_pending.size() + count > kBlockSize && !SendPending())
        return false;
    if (count >= kBlockSize)
        return SendBytes(bytes, count);
    if (m_pending.capacity() < kBlockSize)
        m_pending.reserve(kBlockSize);
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    return true;
}

bool CSpoolPrinter::Close()
{
    if (!IsOpen())
        return !HasFailed();
    if (HasFailed()) {
        Cancel();
        return false;
    }
    const bool ok = FinishJob();
    if (!ok)
        SetFailed();
    return ok;
}

void CSpoolPrinter::Cancel()
{
    if (!IsOpen())
        return;
    // Dropping the connection abandons the unfinished document; then the job goes.
    m_pending.clear();
    m_connection.reset();
    // Nothing of this job is said to be cancelled: a job without its end does not print.
    CancelJobAtScheduler(m_strPrinterName, m_nJobId);
    m_nJobId = 0;
}

bool CSpoolPrinter::RestartDocument()
{
    if (!IsOpen())
        return false;
    if (!FinishJob()) {
        SetFailed();
        return false;
    }
    DocumentDelivered();
    ++m_nRestartCount;
    m_strRestartName = JobName() + "_" + std::to_string(m_nRestartCount + 1);
    if (!StartJob(m_strRestartName)) {
        SetFailed();
        return false;
    }
    return true;
}

} // namespace glyph
