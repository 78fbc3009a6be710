// The Print Setup window: a printer choice and a paper choice over the GUI-free
// dialog; OK and Cancel from the desktop's standard buttons (Return is OK, Esc is
// Cancel). With no queue because the print system does not answer, a line above the
// lists says so, naming its address, for as long as the dialog shows.
#pragma once

#include "dialogs/PrintSetupDlg.h"

#include <wx/dialog.h>

#include <optional>

class wxChoice;

namespace glyph {

// Ids of the two choices, those of the system's printer set-up dialog.
inline constexpr int IDC_PRINTSETUP_PAPER = 1137;
inline constexpr int IDC_PRINTSETUP_PRINTER = 1139;
// The line that says why no printer is offered.
inline constexpr int IDC_PRINTSETUP_NOTICE = 1140;

class CPrintSetupWnd : public wxDialog {
public:
    CPrintSetupWnd(wxWindow* parent, CPrinterEnum& printers, const PRINTSETUP& current);

    CPrintSetupDlg& Logic() { return m_dlg; }

private:
    void ShowPapers();

    CPrintSetupDlg m_dlg;
    wxChoice* m_printer = nullptr;
    wxChoice* m_paper = nullptr;
};

// Runs the dialog modally; the new choice on OK, nothing on Cancel.
std::optional<PRINTSETUP> RunPrintSetupDialog(wxWindow* parent, CPrinterEnum& printers, const PRINTSETUP& current);

} // namespace glyph
