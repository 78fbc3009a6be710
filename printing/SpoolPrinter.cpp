#include "printing/SpoolPrinter.h"

#include "services/SchedulerConnection.h"

#include <cups/cups.h>

#include <poll.h>
#include <sys/socket.h>

#include <cstdio>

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
        ippDelete(response);
        return answer;
    }
    // A refusal by HTTP status, without an IPP answer, is an answer too.
    http_t* http = connection.Http();
    if (answer.fault == SchedulerFault::none && http != nullptr && httpError(http) == 0
        && httpGetStatus(http) >= HTTP_STATUS_BAD_REQUEST) {
        answer.answered = true;
        return answer;
    }
    answer.fault = connection.FaultOfFailedRequest(true);
    return answer;
}

// A job left unfinished goes, even after a stop: it must not wait at the scheduler.
// The answer is awaited within the connection's bound.
SchedulerAnswer CancelJobAtScheduler(const std::string& printerName, int jobId)
{
    SchedulerConnection connection;
    if (connection.Http() == nullptr)
        return {.fault = connection.Fault()};
    connection.SetFinishing(true);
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

// Whether the scheduler cancelled or aborted the job (an administrator, a policy)
// while it was received: it then still takes the rest of the document, but nothing
// prints. A job it no longer knows, or a question it does not answer, counts as not
// cancelled: its document was taken.
bool JobWasCancelled(http_t* http, int jobId)
{
    char uri[HTTP_MAX_URI];
    std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const kAsked[] = {"job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, kAsked);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response == nullptr)
        return false;
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const int value = state ? ippGetInteger(state, 0) : 0;
    ippDelete(response);
    return value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED;
}

} // namespace

OutputFailure JobEndFailure(const std::string& server, int jobId, const SchedulerAnswer& end,
                            const SchedulerAnswer& cancel)
{
    if (end.answered && end.fault == SchedulerFault::none)
        return {}; // answered: a refusal, or a job the scheduler cancelled itself
    // No answer: the connection ended under the request or its bound ran out.
    const SchedulerFault fault = end.fault == SchedulerFault::none ? SchedulerFault::closed : end.fault;
    return OutputFailure::OfSchedulerAtJobEnd(server, fault, jobId, cancel.Succeeded());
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
    bool ok = end.Succeeded();
    if (ok) {
        m_connection->BeginRequest();
        ok = !JobWasCancelled(m_connection->Http(), m_nJobId);
    }
    const std::string server = m_connection->Server();
    m_connection.reset();
    if (!ok) {
        const SchedulerAnswer cancel = CancelJobAtScheduler(m_strPrinterName, m_nJobId);
        if (sent) {
            const OutputFailure failure = JobEndFailure(server, m_nJobId, end, cancel);
            if (failure.NamesAScheduler())
                NoteFailure(failure);
        }
    } else {
        m_nLastJobId = m_nJobId;
    }
    m_nJobId = 0;
    return ok;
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
