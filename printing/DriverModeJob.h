// A job that prints through the system driver: every page is drawn with our device
// context on a PDF at the printer's resolution (the PDF page is the sheet), then the
// PDF goes to the label format's queue as one job with the paper, orientation, sets,
// no scaling and the page held at its top-left corner as job attributes (none of
// them when the job takes the printer's defaults): a queue whose paper differs a
// little from the page keeps every dot where it was drawn. The job is all or
// nothing: cancelled while drawing or refused by the queue, no label counts as
// printed.
#pragma once

#include "platform/Geometry.h"
#include "printing/PrnProcessor.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace glyph {

class CGMDoc;
class CLabelFormat;
struct OutputFailure;

// "%1" the queue, "%2" its paper: part of the labels would land in the paper's
// unprintable margins, so nothing was sent.
inline constexpr int MSG_OUTSIDE_PRINTABLE_AREA = 19150;
// "%1" the queue, "%2" the page's size, "%3" the papers it has: the queue hands the
// size to its printer and no paper of it holds the page, so nothing was sent.
inline constexpr int MSG_NO_PAPER_HOLDS_PAGE = 19151;
// "%1" to "%2": a queue's range of custom sizes, one of the papers of the message above.
inline constexpr int IDS_CUSTOM_SIZE_RANGE = 19152;

using JobOptions = std::vector<std::pair<std::string, std::string>>;

// The job attributes of a driver-mode job of the label format.
JobOptions DriverJobOptions(const CLabelFormat& format);

// The label format's paper as it stands in the printer: the page, or the page turned
// a quarter for landscape; 0.01 mm.
CSize UprightPaperSize(const CLabelFormat& format);

// The media name of the label format's paper: the paper's PWG name, or
// "Custom.WxHmm" for the user-defined paper (sides swapped for landscape).
std::string DriverMediaName(const CLabelFormat& format);

// Draws and sends the pages of a job that the document's driver started
// (BeginPrint). The result counts every label of the job when the queue took it,
// none otherwise; a failure is reported to the user. `jobId` receives the
// scheduler's id of the job sent.
PrintJobResult PrintDriverModeJob(CGMDoc& doc, CPrnProcessor& driver, int* jobId = nullptr);

// Writes the pages of the started job into a PDF file; false when the file could not
// be written or the user cancelled (`cancelled` tells which). `failure`, when given,
// receives the file and the system's reason of a failed write.
bool WriteDriverModePdf(CGMDoc& doc, CPrnProcessor& driver, const std::string& path, bool& cancelled,
                        OutputFailure* failure = nullptr);

// A function called with the name of a job's temporary PDF once the file is made
// (the job holds it open and never opens the name again); tests change the name
// there. nullptr: none.
void SetTemporaryPdfHook(std::function<void(const std::string&)> hook);

} // namespace glyph
