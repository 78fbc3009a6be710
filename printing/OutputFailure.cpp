#include "printing/OutputFailure.h"

#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "printing/PrnProcessor.h"
#include "services/MessageText.h"

#include <cstring>
#include <utility>

namespace glyph {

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

OutputFailure OutputFailure::OfSchedulerAtJobEnd(std::string server, SchedulerFault fault, int jobId,
                                                 bool cancelled)
{
    OutputFailure failure = OfScheduler(std::move(server), fault);
    failure.atJobEnd = true;
    failure.jobId = jobId;
    failure.jobCancelled = cancelled;
    return failure;
}

std::string SchedulerFailureText(const OutputFailure& failure, int labelsDelivered)
{
    const bool closed = failure.serverFault == SchedulerFault::closed;
    std::string text = LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n";
    if (!failure.atJobEnd) {
        text += LoadMessageText(closed ? IDS_SCHEDULER_CLOSED_IN_JOB : IDS_SCHEDULER_SILENT_IN_JOB, {MarkedName(failure.server)});
        text += "\n";
        text += labelsDelivered > 0 ? LoadMessageText(IDS_LABELS_REACHED_PRINTER, {labelsDelivered})
                                    : LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {});
        return text;
    }
    // The print system may hold the whole job: whether it prints is not known, unless
    // it answered that it cancelled it.
    text += LoadMessageText(closed ? IDS_SCHEDULER_CLOSED_AT_JOB_END : IDS_SCHEDULER_SILENT_AT_JOB_END,
                            {MarkedName(failure.server)});
    if (labelsDelivered > 0)
        text += "\n" + LoadMessageText(IDS_LABELS_REACHED_PRINTER, {labelsDelivered});
    text += "\n" + LoadMessageText(failure.jobCancelled ? IDS_JOB_CANCELLED_AT_END : IDS_JOB_MAY_PRINT,
                                   {failure.jobId});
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
