// The one table that makes a printer driver for a printer language. Each language
// registers its driver class explicitly (RegisterPrinterDriver); an id without a
// registered driver gets the system-driver stand-in CGDIPrinter.
#pragma once

#include "document/PrintLanguage.h"

#include <functional>
#include <memory>

namespace glyph {

class CGMDoc;
class CPrnProcessor;

using PrinterDriverMaker = std::function<std::unique_ptr<CPrnProcessor>(CGMDoc&)>;

// Registers (or replaces) the driver of a language.
void RegisterPrinterDriver(PRINTLANGUAGE language, PrinterDriverMaker maker);
// Forgets the driver of a language.
void UnregisterPrinterDriver(PRINTLANGUAGE language);
// True when a driver of its own is registered for the language.
bool HasPrinterDriver(PRINTLANGUAGE language);
// The driver of the language for the document; CGDIPrinter for an id without one.
std::unique_ptr<CPrnProcessor> CreatePrinterDriverFor(CGMDoc& doc, PRINTLANGUAGE language);

// Registers the drivers of every language the program has (a table of registration
// calls at the top of the source) and installs the table
// as the documents' driver factory.
void InstallPrinterDrivers();

} // namespace glyph
