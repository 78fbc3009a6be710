// Asking a printer of the network for its own attributes: the IPP printer a queue's
// device URI names (ipp, ipps, http or https), reached through a SchedulerConnection
// of its own and so within the same bounds as the scheduler (connect, answer, stop).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

typedef struct _ipp_s ipp_t;

namespace glyph {

struct IppAnswerDeleter {
    void operator()(ipp_t* ipp) const;
};
using IppAnswer = std::unique_ptr<ipp_t, IppAnswerDeleter>;

// The printer's answer to Get-Printer-Attributes for these attributes; nothing when
// the URI names no IPP printer, the printer cannot be reached, does not answer within
// the bounds or refuses. The device's options ("?waitjob=false") are left off.
IppAnswer AskPrinterAttributes(std::string_view deviceUri, std::span<const char* const> names);

// The document formats the printer takes (document-format-supported); nothing when
// it was not asked or did not say.
std::optional<std::vector<std::string>> AskPrinterDocumentFormats(std::string_view deviceUri);

// Whether the printer, asked at its device URI, lists the formats it takes and raw
// data (application/octet-stream) is none of them: a stream in a printer language
// sent to it as it is would be refused.
bool PrinterRefusesRawData(std::string_view deviceUri);

} // namespace glyph
