// The printer settings editors that the Settings buttons open: the sheet of a
// command-language page, the sheet of a built-in port printer's two pages, the
// picture-file settings and the settings of a scheduler queue.
#pragma once

#include <string>
#include <vector>

class wxWindow;

namespace glyph {

class CGMPrn;
class CLabelFormat;
class CPrinterSettingsPage;

// Opens the editor the printer's catalogue entry calls for, modally, on the label
// format; true when the user closed it with OK.
bool OpenPrinterSettings(wxWindow* parent, CLabelFormat& format, const CGMPrn& printer);

// Runs a sheet with caption 14004, OK and Cancel over the pages; OK applies the pages
// the user brought to the front. The first page's tab shows `title` when given.
bool RunPrinterSettingsSheet(wxWindow* parent, const std::vector<CPrinterSettingsPage*>& pages,
                             const std::string& title = {});

} // namespace glyph
