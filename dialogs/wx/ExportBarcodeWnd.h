// The export-barcode window over CExportBarcodeDlg: path with Browse, resolution,
// module width, width and height, and the Export, Cancel and Help buttons. Enter
// goes to the dialog's OnOK with the focused control (the resolution field takes it;
// nowhere does it close the window); Export leaves the window open.
#pragma once

#include "dialogs/ExportBarcodeDlg.h"
#include "dialogs/wx/PageDialogs.h"

#include <optional>

class wxKeyEvent;

namespace glyph {

class CExportBarcodeWnd : public CPageDialogWnd {
public:
    CExportBarcodeWnd(wxWindow* parent, CExportBarcodeDlg& dialog);

    // The save-file dialog of Browse, over this window.
    std::optional<ExportFileAnswer> ChooseFile(const ExportFileRequest& request);

private:
    void OnCharHook(wxKeyEvent& event);

    CExportBarcodeDlg& m_dialog;
};

// Runs the window modally over the parent; Browse opens the save-file dialog.
void RunExportBarcodeWindow(wxWindow* parent, CExportBarcodeDlg& dialog);

} // namespace glyph
