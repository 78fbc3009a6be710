#include "printing/SpoolPrinter.h"

#include "services/SchedulerConnection.h"

#include <cups/cups.h>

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

bool CSpoolPrinter::SendPending()
{
    bool ok = true;
    if (!m_pending.empty()) {
        m_connection->BeginRequest();
        ok = cupsWriteRequestData(m_connection->Http(), m_pending.data(), m_pending.size()) == HTTP_STATUS_CONTINUE;
    }
    m_pending.clear();
    return ok;
}

bool CSpoolPrinter::FinishJob()
{
    const bool sent = SendPending();
    m_connection->BeginRequest();
    const bool ok = IsSuccess(cupsFinishDocument(m_connection->Http(), m_strPrinterName.c_str())) && sent;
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
    if (count >= kBlockSize) {
        m_connection->BeginRequest();
        return cupsWriteRequestData(m_connection->Http(), bytes, count) == HTTP_STATUS_CONTINUE;
    }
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
