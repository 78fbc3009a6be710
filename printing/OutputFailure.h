// Message 11006 for output that did not reach its destination. Where the failure
// lies in a file (the output file, a picture file, a temporary file), a second line
// names it and gives the system's reason ("No space left on device"). Where the
// print system went away while it took a job (it closed the connection or stopped
// answering), a second line names it by its address and a third says what reached
// the printer: the whole labels of the job's documents it took before, or no job
// at all (a job whose end the print system never received does not print).
#pragma once

#include "services/SchedulerConnection.h"

#include <string>

namespace glyph {

inline constexpr int IDS_OUTPUT_FILE_FAILED = 19183; // "%1" the file, "%2" the system's reason
inline constexpr int IDS_SCHEDULER_CLOSED_IN_JOB = 20980; // "%1" the print system's address
inline constexpr int IDS_SCHEDULER_SILENT_IN_JOB = 20981; // "%1" the print system's address
inline constexpr int IDS_LABELS_REACHED_PRINTER = 20982;  // "%1" the whole labels
inline constexpr int IDS_NO_JOB_REACHED_PRINTER = 20983;

struct OutputFailure {
    std::string file;   // empty when no file is to blame
    std::string reason; // the system's reason
    // The print system that failed the job under way and how: closed or silent;
    // none when it is not to blame.
    std::string server;
    SchedulerFault serverFault = SchedulerFault::none;

    // The failure of a file with the system's error number (errno).
    static OutputFailure OfFile(std::string file, int osError);
    // The print system at `server` that closed the connection or fell silent.
    static OutputFailure OfScheduler(std::string server, SchedulerFault fault);
    bool NamesAFile() const { return !file.empty(); }
    bool NamesAScheduler() const
    {
        return serverFault == SchedulerFault::closed || serverFault == SchedulerFault::silent;
    }
};

// Shows message 11006 and, for a file, the line that names it; for a print system,
// the lines that name it and say what reached the printer: `labelsDelivered` whole
// labels, or no job when that is 0. A print system named here counts as told: the
// scheduler trouble is cleared, so that no later message tells it again.
void ReportPrinterFailure(const OutputFailure& failure = {}, int labelsDelivered = 0);

} // namespace glyph
