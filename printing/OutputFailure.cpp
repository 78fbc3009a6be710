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

void ReportPrinterFailure(const OutputFailure& failure, int labelsDelivered)
{
    if (failure.NamesAScheduler()) {
        const int what = failure.serverFault == SchedulerFault::closed ? IDS_SCHEDULER_CLOSED_IN_JOB
                                                                        : IDS_SCHEDULER_SILENT_IN_JOB;
        const std::string reached = labelsDelivered > 0
                                        ? LoadMessageText(IDS_LABELS_REACHED_PRINTER, {labelsDelivered})
                                        : LoadMessageText(IDS_NO_JOB_REACHED_PRINTER, {});
        ClearSchedulerTrouble();
        UserInteraction().ShowMessage(MSG_PLAIN_TEXT,
                                      {LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n" +
                                       LoadMessageText(what, {failure.server}) + "\n" + reached},
                                      MessageButtons::ok, MessageIcon::warning);
        return;
    }
    if (!failure.NamesAFile()) {
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return;
    }
    const std::string line = failure.reason.empty()
                                 ? failure.file
                                 : LoadMessageText(IDS_OUTPUT_FILE_FAILED, {MarkedName(failure.file), failure.reason});
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n" + line},
                                  MessageButtons::ok, MessageIcon::warning);
}

} // namespace glyph
