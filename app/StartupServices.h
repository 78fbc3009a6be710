// What the application checks at start: the printer catalogue and the OCR-B font that
// OCR-B texts need.
#pragma once

#include <string>
#include <vector>

namespace glyph {

class CLabelFormat;
class CPrinterEnum;
struct CGMCommandLineInfo;

inline constexpr int MSG_NO_PRINTER_INSTALLED = 11011;

// Refreshes the catalogue; when it then holds no printer at all, shows message 11011,
// sets its no-printer flag and adds the placeholder printer. Always true: the start
// goes on. The default entry is asked of the catalogue where it is needed (a second
// question to the print system at every start otherwise).
bool CheckPrintersInstalled(CPrinterEnum& printers);

// When the start fills the printer catalogue. A print from the command line uses it
// at once. A start in the windows paints its window without it and leaves it to
// whatever asks for it first: the open of a document (which looks its printer up),
// a new label, the Print or Print Setup dialog.
enum class PrinterListFill { now, atFirstUse };
PrinterListFill PrinterListFillAtStart(const CGMCommandLineInfo& info);

// Installs `printers` as the application's catalogue (ApplicationPrinters), filled
// by CheckPrintersInstalled now or at its first use.
void InstallApplicationPrinters(CPrinterEnum& printers, PrinterListFill when);

// True when fontconfig offers the face "OCR-B 10 Pitch BT" (through the program's
// fontconfig file, the OCR B family).
bool IsOcrBFontAvailable();
// Makes the OCR-B face available to this process: when fontconfig does not offer it,
// the first existing file of `fontFiles` is added to the process's font set. Always
// true: a missing font is no reason to stop.
bool EnsureOcrBFont(const std::vector<std::string>& fontFiles);
// Where the OCR-B font file is looked for: the user's font folder, then the system's.
std::vector<std::string> OcrBFontFiles();

} // namespace glyph
