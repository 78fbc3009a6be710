#include "dialogs/wx/ExportBarcodeWnd.h"

#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/PagePanel.h"
#include "services/Resources.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace glyph {

namespace {

constexpr int kPathFieldWidth = 300;

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

std::string DialogText(int controlId) { return LoadResourceString(ControlTextId(IDD_EXPORT_BARCODE, controlId)); }

// "text|pattern|..." as the wx file dialog takes it.
wxString WxFilter(const std::vector<FileFilter>& filters)
{
    wxString text;
    for (const FileFilter& filter : filters) {
        if (!text.empty())
            text += "|";
        text += ToWx(filter.text) + "|" + ToWx(filter.pattern);
    }
    return text;
}

} // namespace

CExportBarcodeWnd::CExportBarcodeWnd(wxWindow* parent, CExportBarcodeDlg& dialog)
    : CPageDialogWnd(parent, dialog.GetTitle(), dialog,
                     {{IDC_EXPORT_EXPORT, DialogText(IDC_EXPORT_EXPORT), ButtonPlace::affirmative},
                      {wxID_CANCEL, DialogText(2), ButtonPlace::cancel},
                      {wxID_HELP, DialogText(9), ButtonPlace::help}},
                     [this](int id) {
                         if (id == IDC_EXPORT_EXPORT)
                             m_dialog.OnExport();
                         else if (id == wxID_HELP)
                             ShowNoHelpBook(this);
                         return id == wxID_CANCEL;
                     }),
      m_dialog(dialog)
{
    if (wxWindow* path = FindWindow(IDC_EXPORT_PATH))
        path->SetMinSize(wxSize(kPathFieldWidth, -1));
    Fit();
    Centre();
    Bind(wxEVT_CHAR_HOOK, &CExportBarcodeWnd::OnCharHook, this);
}

std::optional<ExportFileAnswer> CExportBarcodeWnd::ChooseFile(const ExportFileRequest& request)
{
    const wxFileName name(ToWx(request.path));
    wxFileDialog chooser(this, ToWx(request.title), name.GetPath(), name.GetFullName(), WxFilter(request.filters),
                         wxFD_SAVE);
    chooser.SetFilterIndex(request.selectedFilter);
    if (chooser.ShowModal() != wxID_OK)
        return std::nullopt;
    return ExportFileAnswer{chooser.GetPath().utf8_string(), chooser.GetFilterIndex()};
}

void CExportBarcodeWnd::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    wxWindow* focus = wxWindow::FindFocus();
    // A focused button takes Enter as a click; any other control hands it to the
    // dialog, which acts only in the resolution field.
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers() ||
        dynamic_cast<wxButton*>(focus) != nullptr) {
        event.Skip();
        return;
    }
    m_dialog.OnOK(focus != nullptr ? focus->GetId() : 0);
    Panel().ShowState();
}

void RunExportBarcodeWindow(wxWindow* parent, CExportBarcodeDlg& dialog)
{
    // The chooser needs the window, which needs the dialog's controls: it is handed
    // in once both exist, through the window that the dialog outlives.
    CExportBarcodeWnd* shown = nullptr;
    dialog.SetFileChooser([&shown](const ExportFileRequest& request) -> std::optional<ExportFileAnswer> {
        return shown != nullptr ? shown->ChooseFile(request) : std::nullopt;
    });
    CExportBarcodeWnd window(parent, dialog);
    shown = &window;
    window.ShowModal();
    dialog.SetFileChooser({});
}

} // namespace glyph
