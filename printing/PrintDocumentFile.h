// Prints a document file without any window: the command line's print switches
// use it. Messages go through the installed user interaction and the job's status
// through the installed print progress (the console ones when the caller installs
// them).
#pragma once

#include "printing/PrnProcessor.h"

#include <string>

namespace glyph {

// Opens the document, sets its quantity unless `quantity` is -1, and runs the job
// to the printer its label format names. The outcome is failed when the document
// cannot be opened or has nothing to print, or when the job fails; a document that
// prints through the system printer driver needs the program's window and fails
// here with message 11006.
PrintJobResult PrintDocumentFile(const std::string& path, int quantity);

} // namespace glyph
