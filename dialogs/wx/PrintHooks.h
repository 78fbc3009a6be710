// The print windows that the print commands open, and the data commands around a
// job. The application installs them when it starts (InstallWindowHooks); tests put
// their own in place.
#pragma once

#include <functional>
#include <memory>

class wxWindow;

namespace glyph {

class CGMDoc;
class CGMPrn;
class CLabelFormat;
class IPrintProgress;
struct PrintedCounts;

struct PrintWindowHooks {
    // Runs the Print dialog; answers PRINTDLG_ and sets the print-to-file choice.
    std::function<int(wxWindow* parent, CGMDoc& doc, bool& printToFile)> runPrintDialog;
    // Runs the quick-print dialog on the document; each confirmation calls printQuick.
    std::function<void(wxWindow* parent, CGMDoc& doc, std::function<void()> printQuick)> runQuickPrintDialog;
    // The printer settings of a catalogue entry and the advanced print options sheet
    // (on the document's label format; true on OK), which the Settings and Advanced
    // buttons of both print dialogs open.
    std::function<void(wxWindow* parent, CLabelFormat& format, CGMPrn& printer)> openPrinterSettings;
    std::function<bool(wxWindow* parent, CGMDoc& doc)> runAdvancedOptions;
    // The windows that show a running job and take its Cancel.
    std::function<std::unique_ptr<IPrintProgress>(wxWindow* mainWindow)> makeProgress;
    // The data commands around a job: the prompted values asked before it, and the
    // serials and records advanced after it by what it printed (one undo step each).
    std::function<void(CGMDoc& doc)> askPromptedValues;
    std::function<void(CGMDoc& doc, const PrintedCounts& printed)> changeDataAfterPrint;
};

PrintWindowHooks& GetPrintWindowHooks();

} // namespace glyph
