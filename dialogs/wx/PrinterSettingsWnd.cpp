#include "dialogs/wx/PrinterSettingsWnd.h"

#include "dialogs/PictureOutputDlg.h"
#include "dialogs/PrinterSettingsSheet.h"
#include "dialogs/QueueSettingsDlg.h"
#include "dialogs/SettingsFormPage.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/StockButtons.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "printing/CupsQueues.h"
#include "printing/QueueCapabilities.h"
#include "services/AppOptions.h"
#include "services/PrinterServices.h"
#include "services/Resources.h"

#include <wx/bookctrl.h>
#include <wx/dirdlg.h>
#include <wx/stockitem.h>
#include <wx/translation.h>

#include <memory>
#include <optional>

namespace glyph {

namespace {

// wx's own prompt for choosing a folder, as its catalogue (wxstd) holds it.
constexpr const char* kChooseFolderPrompt = "Choose a directory:";

bool RunPortPrinterSheet(wxWindow* parent, CLabelFormat& format, const CGMPrn& printer)
{
    std::vector<std::string> printers;
    EnumPrinterNames(printers);
    CPortDriverSettingsPage driver(format, printer);
    CPortSettingsPage port(format, std::move(printers),
                           [](std::string_view name) { return GetPrinterPortName(name); });
    return RunPrinterSettingsSheet(parent, {&driver, &port});
}

std::vector<PageDialogButton> OkCancel()
{
    return {{wxID_OK, PlainStockButtonText(wxID_OK), ButtonPlace::affirmative},
            {wxID_CANCEL, PlainStockButtonText(wxID_CANCEL), ButtonPlace::cancel}};
}

// A queue that has gone before the dialog opens or before OK changes nothing. A
// queue whose printer language has a settings form shows the form's page beside the
// queue's own: OK writes the queue's fields first, then the form's record over them.
bool RunQueueSettings(wxWindow* parent, CLabelFormat& format, const CGMPrn& printer)
{
    CQueueSettingsDlg page(format, ReadQueueCapabilities);
    if (!page.Open())
        return false;
    bool written = false;
    const SettingsForm* form = PrinterSettingsFormFor(format, printer);
    if (form == nullptr) {
        CPageDialogWnd dialog(parent, PrinterSettingsTitle(format), page, OkCancel(), [&](int id) {
            if (id == wxID_OK)
                written = page.OnOK();
            return true;
        });
        dialog.ShowModal();
        return written;
    }

    CSettingsFormPage formPage(format, *form, printer.GetLanguage());
    const std::vector<CControlPage*> pages{&page, &formPage};
    std::vector<bool> shown(pages.size(), false);
    CPageSheetWnd sheet(
        parent, PrinterSettingsTitle(format), pages,
        [&](int index) {
            shown[static_cast<std::size_t>(index)] = true;
            pages[static_cast<std::size_t>(index)]->Create();
            pages[static_cast<std::size_t>(index)]->OnSetActive();
        },
        [] {});
    sheet.GetBookCtrl()->SetPageText(0, wxString::FromUTF8(LoadResourceString(IDS_QUEUE_SETTINGS_TAB)));
    sheet.GetBookCtrl()->SetPageText(1, wxString::FromUTF8(formPage.Title()));
    sheet.m_onOK = [&] {
        written = page.OnOK();
        if (written && shown[1])
            formPage.Apply();
    };
    sheet.Start();
    sheet.ShowModal();
    return written;
}

bool RunPictureSettings(wxWindow* parent, CLabelFormat& format)
{
    wxWindow* owner = parent;
    CBWPrnSerupDlg page(format, [&owner](const std::string& initial) -> std::optional<std::string> {
        // GTK's folder chooser has no title of its own: it takes wx's prompt for a
        // folder from wx's catalogue, in the language the windows speak.
        const wxString prompt = wxGetTranslation(wxString::FromUTF8(kChooseFolderPrompt));
        const std::string title = CBWPrnSerupDlg::ChooserTitle(prompt.utf8_string());
        wxDirDialog chooser(owner, wxString::FromUTF8(title), wxString::FromUTF8(initial),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() != wxID_OK)
            return std::nullopt;
        return chooser.GetPath().utf8_string();
    });
    CPageDialogWnd dialog(parent, page.GetTitle(), page, OkCancel(), [&page](int id) {
        if (id == wxID_OK)
            page.OnOK();
        return true;
    });
    owner = &dialog;
    return dialog.ShowModal() == wxID_OK;
}

} // namespace

bool RunPrinterSettingsSheet(wxWindow* parent, const std::vector<CPrinterSettingsPage*>& pages,
                             const std::string& title)
{
    std::vector<CControlPage*> controlPages(pages.begin(), pages.end());
    std::vector<bool> shown(pages.size(), false);
    CPageSheetWnd* window = nullptr;
    CPageSheetWnd sheet(
        parent, LoadResourceString(IDS_PRINTER_SETTINGS_SHEET), controlPages,
        [&](int index) {
            shown[static_cast<std::size_t>(index)] = true;
            pages[static_cast<std::size_t>(index)]->Create();
            pages[static_cast<std::size_t>(index)]->OnSetActive();
        },
        [&window] {
            // Rows that a choice shows or hides (the backfeed, the serial parameters)
            // resize the sheet.
            if (window != nullptr) {
                window->GetBookCtrl()->InvalidateBestSize();
                window->Fit();
            }
        });
    if (!title.empty())
        sheet.GetBookCtrl()->SetPageText(0, wxString::FromUTF8(title));
    // Only the pages the user brought to the front write the label format.
    sheet.m_onOK = [&] {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (shown[i])
                pages[i]->Apply();
    };
    sheet.Start();
    window = &sheet;
    return sheet.ShowModal() == wxID_OK;
}

bool OpenPrinterSettings(wxWindow* parent, CLabelFormat& format, const CGMPrn& printer)
{
    switch (ChoosePrinterSettingsEditor(printer)) {
    case PrinterSettingsEditor::Dmx:
    case PrinterSettingsEditor::Intermec: {
        auto page = CLanguageSettingsPage::ForPrinter(format, printer, AppOptions().m_nUnit);
        return RunPrinterSettingsSheet(parent, {page.get()}, PrinterSettingsTitle(format));
    }
    case PrinterSettingsEditor::PortPrinter: return RunPortPrinterSheet(parent, format, printer);
    case PrinterSettingsEditor::PictureFiles: return RunPictureSettings(parent, format);
    case PrinterSettingsEditor::QueueSettings: return RunQueueSettings(parent, format, printer);
    }
    return false;
}

} // namespace glyph
