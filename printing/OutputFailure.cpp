#include "printing/OutputFailure.h"

#include "document/UserInteraction.h"
#include "printing/PrnProcessor.h"
#include "services/MessageText.h"

#include <cstring>
#include <utility>

namespace glyph {

OutputFailure OutputFailure::OfFile(std::string file, int osError)
{
    return {std::move(file), osError != 0 ? std::strerror(osError) : std::string()};
}

void ReportPrinterFailure(const OutputFailure& failure)
{
    if (!failure.NamesAFile()) {
        UserInteraction().ShowMessage(MSG_PRINTER_FAILED, {}, MessageButtons::ok, MessageIcon::warning);
        return;
    }
    const std::string line = failure.reason.empty()
                                 ? failure.file
                                 : LoadMessageText(IDS_OUTPUT_FILE_FAILED, {failure.file, failure.reason});
    UserInteraction().ShowMessage(MSG_PLAIN_TEXT, {LoadMessageText(MSG_PRINTER_FAILED, {}) + "\n" + line},
                                  MessageButtons::ok, MessageIcon::warning);
}

} // namespace glyph
