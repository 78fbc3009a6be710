#include "printing/OutputFailure.h"

#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "printing/PrnProcessor.h"
#include "services/MessageText.h"

#include <cstring>
#include <utility>

namespace glyph {

namespace {

// The line on the job, by what became of it ("%1" its id at the print system).
struct FateLine {
    JobFate fate;
    int id;
};
constexpr FateLine kFateLines[] = {
    {JobFate::mayPrint, IDS_JOB_MAY_PRINT},
    {JobFate::nothingPrinted, IDS_JOB_NOTHING_PRINTED},
    {JobFate::printedWhole, IDS_JOB_PRINTED_WHOLE},
    {JobFate::endedAfterBegun, IDS_JOB_ENDED_AFTER_BEGUN},
    {JobFate::begunNotCancelled, IDS_JOB_BEGUN_NOT_CANCELLED},
    {JobFate::cancelledBegunUnknown, IDS_JOB_CANCELLED_BEGUN_UNKNOWN},
};

int FateLineId(JobFate fate)
{
    for (const FateLine& line : kFateLines)
        if (line.fate == fate)
            return line.id;
    return IDS_JOB_MAY_PRINT;
}

// The line that names the print system and says how the end of the job went. The
// status's text comes from the print system: it is marked as a name is, so that it
// cannot start a line of its own.
std::string JobEndLine(const OutputFailure& failure)
{
    const std::string server = MarkedName(failure.server);
    const SchedulerStatus& status = failure.status;
    switch (failure.endTrouble) {
    case JobEndTrouble::unanswered:
        return LoadMessageText(failure.serverFault == SchedulerFault::closed ? IDS_SCHEDULER_CLOSED_AT_JOB_END
                                                                             : IDS_SCHEDULER_SILENT_AT_JOB_END,
                               {server});
    case JobEndTrouble::unreadable:
        return LoadMessageText(IDS_SCHEDULER_UNREADABLE_AT_JOB_END, {server});
    case JobEndTrouble::refused:
    case JobEndTrouble::endedThere: {
        const bool refused = failure.endTrouble == JobEndTrouble::refused;
        if (status.text.empty())
            return LoadMessageText(refused ? IDS_SCHEDULER_REFUSED_AT_JOB_END : IDS_SCHEDULER_ENDED_JOB,
                                   {server, MarkedName(status.name), status.code});
        return LoadMessageText(refused ? IDS_SCHEDULER_REFUSED_AT_JOB_END_SAYING : IDS_SCHEDULER_ENDED_JOB_SAYING,
                               {server, MarkedName(status.name), status.code, MarkedName(status.text)});
    }
    }
    return {};
}

} // namespace

OutputFailure OutputFailure::OfFile(std::string file, int osError)
{
    return {std::move(file), osError != 0 ? std::strerror(osError) : std::string()};
}

OutputFailure OutputFailure::OfScheduler(std::string server, SchedulerFault fault)
{
    OutputFailure failure;
    failure.server = std::move(server);
    failure.serverFault = fault;
    return failure;
}

OutputFailure OutputFailure::OfSchedulerAtJobEnd(std::string server, int jobId, JobEndTrouble trouble, JobFate fate,
                                                 SchedulerFault fault, SchedulerStatus status)
{
    OutputFailure failure = OfScheduler(std::move(server), fault);
    failure.atJobEnd = true;
    failure.jobId = jobId;
    failure.endTrouble = trouble;
    failure.status = std::move(status);
    failure.jobFate = fate;
    return failure;
}

std::string SchedulerFailureText(const OutputFailure& failure, int labelsDelivered)
{
    std::string text = LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n";
    if (!failure.atJobEnd) {
        const bool closed = failure.serverFault == SchedulerFault::closed;
        text += LoadMessageText(closed ? IDS_SCHEDULER_CLOSED_IN_JOB : IDS_SCHEDULER_SILENT_IN_JOB, {MarkedName(failure.server)});
        text += "\n";
        text += labelsDelivered > 0 ? LoadMessageText(IDS_LABELS_REACHED_PRINTER, {labelsDelivered})
                                    : LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {});
        return text;
    }
    text += JobEndLine(failure);
    if (labelsDelivered > 0)
        text += "\n" + LoadMessageText(IDS_LABELS_REACHED_PRINTER, {labelsDelivered});
    text += "\n" + LoadMessageText(FateLineId(failure.jobFate), {failure.jobId});
    return text;
}

void ReportPrinterFailure(const OutputFailure& failure, int labelsDelivered)
{
    if (failure.NamesAScheduler()) {
        const std::string text = SchedulerFailureText(failure, labelsDelivered);
        ClearSchedulerTrouble();
        UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {text}, MessageButtons::ok, MessageIcon::warning);
        return;
    }
    if (!failure.NamesAFile()) {
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return;
    }
    const std::string line = failure.reason.empty()
                                 ? MarkedName(failure.file)
                                 : LoadMessageText(IDS_OUTPUT_FILE_FAILED, {MarkedName(failure.file), failure.reason});
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n" + line},
                                  MessageButtons::ok, MessageIcon::warning);
}

} // namespace glyph
