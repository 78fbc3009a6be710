// The Print dialog's window: the controls of the GUI-free dialog in a left column of
// printer, range and settings, and in the driver layout a right column with the page
// preview, in which a click picks the start label. Every event goes to the logic;
// the window then shows the logic's state again.
#pragma once

#include "dialogs/PrintDlg.h"
#include "dialogs/wx/ControlStateWindows.h"
#include "dialogs/wx/PrintHooks.h"

#include <wx/dialog.h>

class wxPanel;
class wxSizer;

namespace glyph {

// The caption of the printer frame of both print dialogs.
inline constexpr int IDS_GROUP_PRINTER = 1;

// The Settings and Advanced buttons of the print dialogs open what the printer
// settings and the advanced options register, parented to `parent`.
template <class Services = IPrintDlgServices>
class CHookedPrintServices : public Services {
public:
    explicit CHookedPrintServices(wxWindow* parent = nullptr) : m_parent(parent) {}
    void OpenPrinterSettings(CLabelFormat& format, CGMPrn& printer) override
    {
        if (const auto& open = GetPrintWindowHooks().openPrinterSettings)
            open(m_parent, format, printer);
    }
    bool HasAdvancedOptions() const override { return static_cast<bool>(GetPrintWindowHooks().runAdvancedOptions); }
    bool RunAdvancedOptions(CGMDoc& doc) override
    {
        const auto& run = GetPrintWindowHooks().runAdvancedOptions;
        return run && run(m_parent, doc);
    }

    wxWindow* m_parent;
};

class CPrintDlgWnd : public wxDialog {
public:
    CPrintDlgWnd(wxWindow* parent, CGMDoc& doc, IPrintDlgServices& services);

    CPrintDlg& Logic() { return m_dlg; }
    wxWindow* Control(int id) const { return m_windows.Find(id); }
    wxPanel* PreviewPanel() const { return m_previewPanel; }

private:
    wxWindow* MakeControl(int id);
    wxSizer* MakeRow(int captionId, int editId, int spinId);
    void ReadFromWindow();
    void ShowState();
    void OnSpin(int editId, int spinId, int step);
    void Finish(int result);
    void FocusQuantity();

    CPrintDlg m_dlg;
    CControlStateWindows m_windows;
    wxPanel* m_previewPanel = nullptr;
    wxSizer* m_rightColumn = nullptr;
};

// Runs the Print dialog on the document; answers PRINTDLG_OK, PRINTDLG_CANCEL or
// PRINTDLG_PREVIEW and sets `printToFile` on OK.
int RunPrintDialog(wxWindow* parent, CGMDoc& doc, IPrintDlgServices& services, bool& printToFile);

} // namespace glyph
