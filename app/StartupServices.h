// What the application checks at start: the printer catalogue and the OCR-B font that
// OCR-B texts need.
#pragma once

#include <string>
#include <vector>

namespace glyph {

class CLabelFormat;
class CPrinterEnum;

inline constexpr int MSG_NO_PRINTER_INSTALLED = 11011;

// Refreshes the catalogue; when it then holds no printer at all, shows message 11011,
// sets its no-printer flag and adds the placeholder printer. Always true: the start
// goes on. The default entry is asked of the catalogue where it is needed (a second
// question to the print system at every start otherwise).
bool CheckPrintersInstalled(CPrinterEnum& printers);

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
