#include "printing/SpoolPrinter.h"

#include "services/SchedulerConnection.h"

#include <cups/cups.h>

#include <cstdio>

namespace glyph {

namespace {

// Bytes gathered before they go to the scheduler.
constexpr std::size_t kBlockSize = 32 * 1024;

bool IsSuccess(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

// A job left unfinished goes, even after a stop: it must not wait at the scheduler.
void CancelJobAtScheduler(const std::string& printerName, int jobId)
{
    SchedulerConnection connection;
    if (connection.Http() == nullptr)
        return;
    connection.SetFinishing(true);
    connection.BeginRequest();
    cupsCancelJob2(connection.Http(), printerName.c_str(), jobId, 0);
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

bool CSpoolPrinter::FinishJob()
{
    const bool sent = SendPending();
    m_connection->BeginRequest();
    bool ok = IsSuccess(cupsFinishDocument(m_connection->Http(), m_strPrinterName.c_str()));
    if (!ok && sent)
        NoteConnectionFailure(cupsLastError() == IPP_STATUS_ERROR_INTERNAL); // libcups's "no answer"
    ok = ok && sent;
    if (ok) {
        m_connection->BeginRequest();
        ok = !JobWasCancelled(m_connection->Http(), m_nJobId);
    }
    m_connection.reset();
    if (!ok)
        CancelJobAtScheduler(m_strPrinterName, m_nJobId);
    else
        m_nLastJobId = m_nJobId;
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
