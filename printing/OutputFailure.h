// Message 11006 for output that did not reach its destination. Where the failure
// lies in a file (the output file, a picture file, a temporary file), a second line
// names it and gives the system's reason ("No space left on device"). Where the
// print system went away while it took a job (it closed the connection or stopped
// answering), a second line names it by its address and a third says what reached
// the printer: the whole labels of the job's documents it took before, or no job
// at all (a job whose end the print system never received does not print).
// Where the print system was sent the whole job and its end then failed (no answer,
// an answer that cannot be read, a refusal, or a job it had ended itself), a line
// names the print system and says how the end went, with the print system's status
// where it gave one, and the last line says what became of the job (JobFate), by
// its number: what is known of it once it was asked to cancel it and then whether
// it had begun to print it.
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
// "%1" the print system's address
inline constexpr int IDS_SCHEDULER_UNREADABLE_AT_JOB_END = 21152;
// "%1" the job's id at the print system
inline constexpr int IDS_JOB_NOTHING_PRINTED = 21153;
inline constexpr int IDS_JOB_PRINTED_WHOLE = 21154;
inline constexpr int IDS_JOB_ENDED_AFTER_BEGUN = 21155;
inline constexpr int IDS_JOB_BEGUN_NOT_CANCELLED = 21156;
inline constexpr int IDS_JOB_CANCELLED_BEGUN_UNKNOWN = 21157;
// "%1" the print system's address, "%2" the status's name, "%3" its code, "%4" its text
inline constexpr int IDS_SCHEDULER_REFUSED_AT_JOB_END = 21158;
inline constexpr int IDS_SCHEDULER_REFUSED_AT_JOB_END_SAYING = 21159;
// "%1" the print system's address, "%2" the job's state, "%3" its code, "%4" its text
inline constexpr int IDS_SCHEDULER_ENDED_JOB = 21160;
inline constexpr int IDS_SCHEDULER_ENDED_JOB_SAYING = 21161;

// How the end of a job that the print system was sent whole went wrong.
enum class JobEndTrouble {
    unanswered, // no answer: the connection's fault says whether it closed or fell silent
    unreadable, // an answer came that is no print system's answer (not IPP)
    refused,    // it answered with an error status
    endedThere, // it took the end, but had cancelled or aborted the job itself
};

// What is known of a job whose end went wrong, once the print system was asked to
// cancel it and then asked how far it had got with it.
enum class JobFate {
    mayPrint,             // not confirmed cancelled, nothing known of its printing
    nothingPrinted,       // cancelled or ended before it began to print
    printedWhole,         // it had finished the job: all of it went to the printer
    endedAfterBegun,      // cancelled or ended after it had begun: part or all may have printed
    begunNotCancelled,    // it had begun and was not confirmed cancelled
    cancelledBegunUnknown, // cancelled, not known whether it had begun
};

// A status of the print system as the message shows it: its name
// ("client-error-not-found", "canceled"), its code ("0x0406", "7") and its text,
// which comes from the print system (empty when it gave none).
struct SchedulerStatus {
    std::string name;
    std::string code;
    std::string text;
};

struct OutputFailure {
    std::string file;   // empty when no file is to blame
    std::string reason; // the system's reason
    // The print system that failed the job under way and how: closed or silent;
    // none when it is not to blame.
    std::string server;
    SchedulerFault serverFault = SchedulerFault::none;
    // The print system failed at the job's end, after it was sent the whole job: the
    // job's id there, how the end went (with the status it gave, for a refusal or a
    // job it ended) and what became of the job.
    bool atJobEnd = false;
    int jobId = 0;
    JobEndTrouble endTrouble = JobEndTrouble::unanswered;
    SchedulerStatus status;
    JobFate jobFate = JobFate::mayPrint;

    // The failure of a file with the system's error number (errno).
    static OutputFailure OfFile(std::string file, int osError);
    // The print system at `server` that closed the connection or fell silent.
    static OutputFailure OfScheduler(std::string server, SchedulerFault fault);
    // The print system at `server` at whose end of job `jobId` went as `trouble`
    // (with the connection's `fault` when unanswered: closed or silent), the job then
    // being as `fate` says.
    static OutputFailure OfSchedulerAtJobEnd(std::string server, int jobId, JobEndTrouble trouble, JobFate fate,
                                             SchedulerFault fault = SchedulerFault::none,
                                             SchedulerStatus status = {});
    bool NamesAFile() const { return !file.empty(); }
    bool NamesAScheduler() const
    {
        return atJobEnd || serverFault == SchedulerFault::closed || serverFault == SchedulerFault::silent;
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
