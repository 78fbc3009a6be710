// A raw job of a CUPS queue: the bytes reach the printer as the driver wrote them.
// RestartDocument finishes the job and starts the next one under the name
// "<job name>_<n>", n counting from 2.
//
// Writes are gathered into blocks before they go to the scheduler: libcups looks for
// an answer of the scheduler after every write, which would cost a system call per
// field. A block that the scheduler does not take fails the sink like a write.
//
// Each job talks to the scheduler over a connection of its own with bounds
// (SchedulerConnection): the creation of the job, each block and the end of the
// document each get their answer within the bound or the sink fails. Once the
// document has started, a stop (Ctrl+C) or the user's Cancel in the job's window
// no longer ends the waits: the job is then finished, so that the labels already
// written print; before, either ends the opening, and a job already created is
// cancelled at the scheduler. A scheduler that closes the
// connection or falls silent while it takes the document is named in the sink's
// failure (GetFailure).
//
// The end of a document counts as taken only when the scheduler's answer to it came
// and says so (libcups reports the status of an earlier request when the read of
// that answer fails), and the scheduler has not cancelled or aborted the job
// meanwhile. A job whose end went otherwise fails, and the sink asks the scheduler
// to cancel it, then, over a new connection, how far the job had got: the scheduler
// may hold the whole job and may have printed it before the cancel came, so the
// failure names the job and says what became of it (JobFateAfterCancel).
#pragma once

#include "printing/Printer.h"
#include "services/SchedulerConnection.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glyph {

// What came back for one request to the scheduler.
struct SchedulerAnswer {
    bool answered = false; // an answer was read
    bool accepted = false; // its status is a success
    SchedulerFault fault = SchedulerFault::none; // what the connection recorded for the request
    // An HTTP answer came whose body is no IPP answer (not answered then).
    bool unreadable = false;
    // The status of an answer: its IPP status, or its HTTP status when it refused
    // without an IPP answer; its text is the scheduler's.
    SchedulerStatus status;
    // The scheduler answered with success and the connection saw no fault.
    bool Succeeded() const { return answered && accepted && fault == SchedulerFault::none; }
    // The scheduler answered, with success or not, and the connection saw no fault.
    bool Heard() const { return answered && fault == SchedulerFault::none; }
};

// Whether a job had begun to print at the scheduler.
enum class JobBegun { no, yes, unknown };

// What the scheduler said of a job when asked how far it had got.
struct JobProgress {
    bool answered = false; // it answered with the job's state
    int state = 0;         // job-state (IPP's values: 3 pending ... 9 completed)
    JobBegun begun = JobBegun::unknown;
    std::string stateText; // job-state-message, else its job-state-reasons
    // The scheduler cancelled or aborted the job.
    bool Ended() const;
    // The job's state as a status of the message: its name, its code, its text.
    SchedulerStatus StateStatus() const;
};

// What became of a job whose end failed, from the answer to the request to cancel
// it and what the scheduler then said of the job. It printed whole only when the
// scheduler says it finished it; nothing of it printed only when it was cancelled or
// ended before it began; when it had begun, or the scheduler did not say, part or
// all of it may have printed.
JobFate JobFateAfterCancel(const SchedulerAnswer& cancel, const JobProgress& progress);

// The failure of job `jobId` whose end, on the connection to `server`, went as
// `end`; the scheduler was then asked to cancel it and answered as `cancel`, and
// said of the job what `progress` holds. Nothing when the end was taken and the job
// not ended there.
OutputFailure JobEndFailure(const std::string& server, int jobId, const SchedulerAnswer& end,
                            const SchedulerAnswer& cancel, const JobProgress& progress);

class CSpoolPrinter : public CPrinter {
public:
    // An empty document name gives the job name kDefaultJobName.
    CSpoolPrinter(std::string printerName, std::string documentName);
    ~CSpoolPrinter() override;

    int Open() override;
    bool Close() override;
    void Cancel() override;
    bool IsOpen() const override { return m_nJobId > 0; }
    bool RestartDocument() override;

    // The scheduler's id of the job being written; 0 when none.
    int GetJobId() const { return m_nJobId; }
    // The job's document format (a MIME type; raw bytes when empty) and its job
    // attributes, for the jobs opened after the call.
    void SetDocumentFormat(std::string format) { m_strFormat = std::move(format); }
    void SetJobOptions(std::vector<std::pair<std::string, std::string>> options) { m_options = std::move(options); }
    // The id of the last job that this sink finished; 0 when none.
    int GetLastJobId() const { return m_nLastJobId; }

private:
    bool WriteBytes(const void* data, std::size_t count) override;
    std::string JobName() const;
    // Creates the job and starts its one document; false leaves no job.
    bool StartJob(const std::string& name);
    // Finishes the document of the running job; false when the scheduler did not take it.
    bool FinishJob();
    // Ends the document on the job's connection and reads the scheduler's answer.
    SchedulerAnswer EndDocument();
    // Sends the gathered bytes; false when the scheduler does not take them.
    bool SendPending();
    // Sends bytes of the document; false when the scheduler does not take them.
    bool SendBytes(const char* bytes, std::size_t count);
    // After a request of the document failed: when the connection broke under it or
    // the scheduler fell silent, the sink's failure names the print system.
    void NoteConnectionFailure(bool unanswered);

    std::unique_ptr<SchedulerConnection> m_connection; // the job's own, while a job is open
    std::string m_strPrinterName;
    std::string m_strDocumentName;
    int m_nJobId = 0;
    std::vector<char> m_pending; // written, not yet sent
    int m_nRestartCount = 0;
    std::string m_strRestartName;
    std::string m_strFormat;
    std::vector<std::pair<std::string, std::string>> m_options;
    int m_nLastJobId = 0;
};

} // namespace glyph
