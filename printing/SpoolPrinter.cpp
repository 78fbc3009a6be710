#include "printing/SpoolPrinter.h"

#include <cups/cups.h>

namespace glyph {

namespace {

constexpr int kConnectTimeoutMs = 30000;
// Bytes gathered before they go to the scheduler.
constexpr std::size_t kBlockSize = 32 * 1024;

// A connection of its own for each job, so that a cancelled job's unfinished
// request can be dropped without disturbing the client's shared connection.
http_t* ConnectToScheduler()
{
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                        nullptr);
}

bool IsSuccess(ipp_status_t status) { return status < IPP_STATUS_REDIRECTION_OTHER_SITE; }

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
    m_http = ConnectToScheduler();
    if (m_http == nullptr)
        return false;
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [key, value] : m_options)
        count = cupsAddOption(key.c_str(), value.c_str(), count, &options);
    const int id = cupsCreateJob(m_http, m_strPrinterName.c_str(), name.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (id <= 0) {
        httpClose(m_http);
        m_http = nullptr;
        return false;
    }
    const char* format = m_strFormat.empty() ? CUPS_FORMAT_RAW : m_strFormat.c_str();
    if (cupsStartDocument(m_http, m_strPrinterName.c_str(), id, name.c_str(), format, 1)
        != HTTP_STATUS_CONTINUE) {
        httpClose(m_http);
        m_http = nullptr;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_strPrinterName.c_str(), id, 0);
        return false;
    }
    m_nJobId = id;
    return true;
}

bool CSpoolPrinter::SendPending()
{
    const bool ok = m_pending.empty()
                 || cupsWriteRequestData(m_http, m_pending.data(), m_pending.size()) == HTTP_STATUS_CONTINUE;
    m_pending.clear();
    return ok;
}

bool CSpoolPrinter::FinishJob()
{
    const bool sent = SendPending();
    const bool ok = IsSuccess(cupsFinishDocument(m_http, m_strPrinterName.c_str())) && sent;
    httpClose(m_http);
    m_http = nullptr;
    if (!ok)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_strPrinterName.c_str(), m_nJobId, 0);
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
        return cupsWriteRequestData(m_http, bytes, count) == HTTP_STATUS_CONTINUE;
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
    httpClose(m_http);
    m_http = nullptr;
    cupsCancelJob2(CUPS_HTTP_DEFAULT, m_strPrinterName.c_str(), m_nJobId, 0);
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
    ++m_nRestartCount;
    m_strRestartName = JobName() + "_" + std::to_string(m_nRestartCount + 1);
    if (!StartJob(m_strRestartName)) {
        SetFailed();
        return false;
    }
    return true;
}

} // namespace glyph
