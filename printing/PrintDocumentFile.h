// Prints a document file without any window: the command line's print switches
// use it. Messages go through the installed user interaction and the job's status
// through the installed print progress (the console ones when the caller installs
// them).
#pragma once

#include "printing/PrnProcessor.h"

#include <string>

namespace glyph {

// Opens the document, sets its quantity unless `quantity` is -1, and runs the job
// to the printer its label format names: a command language's stream, or in driver
// mode the pages as a PDF. The outcome is failed when the document cannot be opened
// or has nothing to print, or when the job fails.
PrintJobResult PrintDocumentFile(const std::string& path, int quantity);

} // namespace glyph
