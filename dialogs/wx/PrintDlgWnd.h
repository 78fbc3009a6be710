// The Print dialog's window: the controls of the GUI-free dialog in a left column of
// printer, range and settings, and in the driver layout a right column with the page
// preview, in which a click picks the start label. Every event goes to the logic;
// the window then shows the logic's state again.
#pragma once

#include "dialogs/PrintDlg.h"

#include <wx/dialog.h>

#include <map>

class wxPanel;
class wxSizer;

namespace glyph {

class CPrintDlgWnd : public wxDialog {
public:
    CPrintDlgWnd(wxWindow* parent, CGMDoc& doc, IPrintDlgServices& services);

    CPrintDlg& Logic() { return m_dlg; }
    wxWindow* Control(int id) const;
    wxPanel* PreviewPanel() const { return m_previewPanel; }

private:
    wxWindow* MakeControl(int id);
    wxSizer* MakeRow(int captionId, int editId, int spinId);
    void ReadFromWindow();
    void ShowState();
    void OnSpin(int editId, int spinId, int step);
    void Finish(int result);

    CPrintDlg m_dlg;
    std::map<int, wxWindow*> m_windows;
    wxPanel* m_previewPanel = nullptr;
    wxSizer* m_rightColumn = nullptr;
};

// Runs the Print dialog on the document; answers PRINTDLG_OK, PRINTDLG_CANCEL or
// PRINTDLG_PREVIEW and sets `printToFile` on OK.
int RunPrintDialog(wxWindow* parent, CGMDoc& doc, IPrintDlgServices& services, bool& printToFile);

} // namespace glyph
