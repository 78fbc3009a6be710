// Prints a document file without any window: the command line's print switches
// use it. Messages go through the installed user interaction and the job's status
// through the installed print progress (the console ones when the caller installs
// them).
#pragma once

#include "printing/PrnProcessor.h"

#include <cstdio>
#include <functional>
#include <string>

namespace glyph {

class CGMDoc;

inline constexpr int IDS_PICTURE_FALLBACK = 19122; // "%1" the missing printer, "%2" the pictures' folder
inline constexpr int IDS_SCHEDULER_SILENT = 19130; // "%1" the scheduler's address
// "%1" the document, "%2" the data source, "%3" the reason.
inline constexpr int IDS_DATA_SOURCE_NOT_OPENED = 19164;

// Opens the document, sets its quantity unless `quantity` is -1, and runs the job
// to the printer its label format names: a command language's stream, or in driver
// mode the pages as a PDF. The outcome is failed when the document cannot be opened
// or has nothing to print, or when the job fails.
// `notices` is given by a print from the command line, where no one may have seen a
// question. When the document's printer is missing and the job goes to the built-in
// picture printer instead, a notice that names both and the pictures' folder goes
// there before the job runs. When the document's data source did not open, nothing
// is sent: one line there names the document, the source and the reason (control
// characters escaped), and the outcome is failed. Without `notices` (a print the
// shell asks for) the job runs as the document loaded.
// A scheduler that does not answer in time, while the printers are listed or while
// the job is sent, fails the print with message IDS_SCHEDULER_SILENT (the picture
// printer does not stand in for printers that exist but did not answer); one that
// cannot be reached at all leaves only the built-in printers, as above. A scheduler
// that closes the connection or falls silent while it takes the job's document is
// named by the job's own failure message (ReportPrinterFailure), which says what
// reached the printer, and is not told again. A stop
// (the print progress aborted) before or during the job gives the outcome cancelled.
PrintJobResult PrintDocumentFile(const std::string& path, int quantity, std::FILE* notices = nullptr);

// The parts of PrintDocumentFile that a print from the command line in the windows
// shares, where the document opens in a window and the view prints it:
// The scheduler's checks around `job`, which opens the document and runs the job:
// it does not run when the scheduler was found silent (told) or stopped, and a job
// that failed because the scheduler fell silent is told so, unless the job's failure
// message named it already.
PrintJobResult RunCheckedPrintJob(const std::function<PrintJobResult()>& job);
// Tells `notices` what the document just opened from `path` means for the print: a
// data source that did not open (then false: nothing may be sent), or the picture
// printer standing in for `missingPrinter`.
bool TellPrintNotices(const CGMDoc& doc, const std::string& path, const std::string& missingPrinter,
                      std::FILE* notices);

} // namespace glyph
