// The quick-print dialog's window: the printer, eight input rows with their page and
// record buttons, the quantity and copies, and Print, Cancel and Help. Enter and the
// Print button go to the logic with the control that has the focus; the window then
// shows the logic's state and moves the focus where the logic asks.
#pragma once

#include "dialogs/SPrintDlg.h"
#include "dialogs/wx/ControlStateWindows.h"

#include <wx/dialog.h>

#include <functional>

namespace glyph {

class CSPrintDlgWnd : public wxDialog {
public:
    CSPrintDlgWnd(wxWindow* parent, CGMDoc& doc, ISPrintDlgServices& services);

    CSPrintDlg& Logic() { return m_dlg; }
    wxWindow* Control(int id) const { return m_windows.Find(id); }
    // Print or Enter: the logic acts on the focused control.
    void OnDefault();

private:
    wxWindow* Make(int id, long style = 0);
    wxSizer* MakeNumberRow(int captionId, int editId, int spinId);
    // Runs a logic step on the typed state, then shows the result.
    template <class Action>
    void Run(Action action);
    void ShowState();

    CSPrintDlg m_dlg;
    CControlStateWindows m_windows;
};

// Runs the quick-print dialog over the document until Cancel; each confirmation
// prints one job through printQuick.
void RunQuickPrintDialog(wxWindow* parent, CGMDoc& doc, std::function<void()> printQuick);

} // namespace glyph
