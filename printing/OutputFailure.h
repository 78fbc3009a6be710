// Message 11006 for output that did not reach its destination. Where the failure
// lies in a file (the output file, a picture file, a temporary file), a second line
// names it and gives the system's reason ("No space left on device"). Where the
// print system went away while it took a job (it closed the connection or stopped
// answering), a second line names it by its address and a third says what reached
// the printer: the whole labels of the job's documents it took before, or no job
// at all (a job whose end the print system never received does not print).
// Where the print system took the whole job but gave no answer to its end, nothing
// is known of the job: the lines say so, name the job to look for in the print
// system's job list, and say it was cancelled only when the print system answered
// the request to cancel it.
#pragma once

#include "services/SchedulerConnection.h"

#include <string>

namespace glyph {

inline constexpr int IDS_OUTPUT_FILE_FAILED = 19183; // "%1" the file, "%2" the system's reason
inline constexpr int IDS_SCHEDULER_CLOSED_IN_JOB = 20980; // "%1" the print system's address
inline constexpr int IDS_SCHEDULER_SILENT_IN_JOB = 20981; // "%1" the print system's address
inline constexpr int IDS_LABELS_REACHED_PRINTER = 20982;  // "%1" the whole labels
inline constexpr int IDS_NO_JOB_REACHED_PRINTER = 20983;
inline constexpr int IDS_SCHEDULER_SILENT_AT_JOB_END = 21140; // "%1" the print system's address
inline constexpr int IDS_SCHEDULER_CLOSED_AT_JOB_END = 21141; // "%1" the print system's address
inline constexpr int IDS_JOB_MAY_PRINT = 21142;               // "%1" the job's id at the print system
inline constexpr int IDS_JOB_CANCELLED_AT_END = 21143;        // "%1" the job's id at the print system

struct OutputFailure {
    std::string file;   // empty when no file is to blame
    std::string reason; // the system's reason
    // The print system that failed the job under way and how: closed or silent;
    // none when it is not to blame.
    std::string server;
    SchedulerFault serverFault = SchedulerFault::none;
    // The print system failed at the job's end, after it was sent the whole job: the
    // job's id there, and whether it answered that it cancelled the job.
    bool atJobEnd = false;
    int jobId = 0;
    bool jobCancelled = false;

    // The failure of a file with the system's error number (errno).
    static OutputFailure OfFile(std::string file, int osError);
    // The print system at `server` that closed the connection or fell silent.
    static OutputFailure OfScheduler(std::string server, SchedulerFault fault);
    // The print system at `server` that closed the connection or fell silent at the
    // end of job `jobId`; `cancelled` when it then answered that it cancelled the job.
    static OutputFailure OfSchedulerAtJobEnd(std::string server, SchedulerFault fault, int jobId, bool cancelled);
    bool NamesAFile() const { return !file.empty(); }
    bool NamesAScheduler() const
    {
        return serverFault == SchedulerFault::closed || serverFault == SchedulerFault::silent;
    }
};

// The text of message 11006 with the lines that name the print system and say what
// reached the printer (see ReportPrinterFailure); for a failure that names one.
std::string SchedulerFailureText(const OutputFailure& failure, int labelsDelivered);

// Shows message 11006 and, for a file, the line that names it; for a print system,
// the lines that name it and say what reached the printer: `labelsDelivered` whole
// labels, or no job when that is 0. A print system named here counts as told: the
// scheduler trouble is cleared, so that no later message tells it again.
void ReportPrinterFailure(const OutputFailure& failure = {}, int labelsDelivered = 0);

} // namespace glyph
