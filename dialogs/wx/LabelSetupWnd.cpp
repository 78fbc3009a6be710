#include "dialogs/wx/LabelSetupWnd.h"

#include "dialogs/wx/ColorText.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/LabelPreviewPanel.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/PrintHooks.h"
#include "dialogs/wx/ShellHooks.h"
#include "dialogs/wx/StockButtons.h"
#include "document/Document.h"
#include "document/LabelStock.h"
#include "printing/PrinterCatalog.h"
#include "services/Resources.h"

#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>

namespace glyph {

namespace {

constexpr int IDC_SHEET_PREVIEW = 1050;
constexpr int IDC_SHEET_STATUS = 1051;
constexpr int IDC_CHOOSER_PREVIEW = 4096;
constexpr int kChooserHelp = 9; // the chooser's Help button
constexpr COLORREF kRed = RGB(255, 0, 0);

wxString ToWx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The application's catalogue; an empty one stands in before the application made it.
CPrinterEnum& Printers()
{
    static CPrinterEnum empty;
    CPrinterEnum* printers = ApplicationPrinters();
    return printers != nullptr ? *printers : empty;
}

// The preview band above a dialog's controls: the preview centred from y 15 (20 for
// the chooser) and, for the sheet, the status line below it.
wxPanel* MakeBand(wxWindow* parent, CLabelPreviewWnd& shown, int previewId, int top, CLabelPreviewPanel*& preview)
{
    auto* band = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(top);
    preview = new CLabelPreviewPanel(band, previewId, shown);
    sizer->Add(preview, 0, wxALIGN_CENTRE_HORIZONTAL);
    band->SetSizer(sizer);
    return band;
}

std::string ButtonText(int id)
{
    return LoadResourceString(id);
}

} // namespace

CLabelFormatSheetWnd::CLabelFormatSheetWnd(wxWindow* parent, CPrinterEnum& printers, std::vector<LABELGROUP>& groups,
                                           std::string userFile)
    : m_sheet(printers, groups, std::move(userFile), *this)
{
    std::vector<CControlPage*> pages(m_sheet.Pages().begin(), m_sheet.Pages().end());
    m_window = new CPageSheetWnd(
        parent, LoadResourceString(IDS_LABEL_SETUP_CAPTION), pages,
        [this](int index) { m_sheet.Activate(*m_sheet.Pages()[index]); }, [this] { ShowStatus(); });
    wxPanel* band = MakeBand(m_window, m_sheet.m_wndPreview, IDC_SHEET_PREVIEW, 15, m_preview);
    m_status = new CColorText(band, IDC_SHEET_STATUS, wxEmptyString, wxDefaultPosition,
                              wxSize(-1, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPixelSize().y + 6),
                              wxALIGN_CENTRE_HORIZONTAL);
    m_status->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    band->GetSizer()->AddSpacer(10);
    band->GetSizer()->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    m_window->AddBand(band);
    m_window->m_onOK = [this] { m_sheet.OnOK(m_window->FocusedControlId()); };
}

CLabelFormatSheetWnd::~CLabelFormatSheetWnd()
{
    delete m_window; // ended, so no event of its own is under way
}

void CLabelFormatSheetWnd::Start()
{
    m_sheet.OnInitDialog([this] {
        if (m_preview != nullptr)
            m_preview->Refresh();
    });
    m_window->Start();
    ShowStatus();
}

void CLabelFormatSheetWnd::ShowStatus()
{
    const SetupStatus& status = m_sheet.Status();
    m_status->SetLabel(ToWx(status.text));
    m_status->SetTextColor(status.warning ? kRed : 0, true);
    m_preview->Refresh();
}

bool CLabelFormatSheetWnd::AskYesNo(int messageId)
{
    return wxMessageBox(ToWx(LoadResourceString(messageId)), ToWx(std::string(kProgramName)),
                        wxYES_NO | wxICON_QUESTION, m_window) == wxYES;
}

std::optional<std::string> CLabelFormatSheetWnd::AskLabelName(const std::string& name)
{
    CInputLabelNameDlg input;
    input.m_strName = name;
    CPageDialogWnd dialog(m_window, input.GetCaption(), input,
                          {{wxID_OK, ButtonText(IDS_OK_BUTTON), ButtonPlace::affirmative},
                           {wxID_CANCEL, PlainStockButtonText(wxID_CANCEL), ButtonPlace::cancel}},
                          [&input](int id) { return id != wxID_OK || input.OnOK(); });
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return input.m_strName;
}

int CLabelFormatSheetWnd::ChooseStock(CLabelFormat& chosen, bool driverMode)
{
    return RunLabelStockChooser(m_window, chosen, driverMode);
}

bool CLabelFormatSheetWnd::HasPrinterSettings() const
{
    return static_cast<bool>(GetPrintWindowHooks().openPrinterSettings);
}

void CLabelFormatSheetWnd::OpenPrinterSettings(CGMPrn& printer, CLabelFormat& format)
{
    if (const auto& open = GetPrintWindowHooks().openPrinterSettings)
        open(m_window, format, printer);
}

bool RunLabelSetupSheet(wxWindow* parent, CLabelFormat& format)
{
    CLabelFormatSheetWnd sheet(parent, Printers(), ApplicationLabelGroups(), UserLabelsPath());
    sheet.Sheet().m_labelFormat.Assign(format);
    sheet.Start();
    if (sheet.Window().ShowModal() != wxID_OK)
        return false;
    format.Assign(sheet.Sheet().m_labelFormat);
    return true;
}

int RunLabelStockChooser(wxWindow* parent, CLabelFormat& chosen, bool driverMode)
{
    CSelectLabel chooser(Printers(), ApplicationLabelGroups());
    chooser.m_labelFormat.Assign(chosen);
    chooser.m_bDriverMode = driverMode;
    CLabelPreviewPanel* preview = nullptr;
    CPageDialogWnd dialog(
        parent, chooser.GetTitle(), chooser,
        {{wxID_OK, ButtonText(IDS_OK_BUTTON), ButtonPlace::affirmative},
         {CHOOSER_NEW, ButtonText(ControlTextId(IDD_SELECT_LABEL, CHOOSER_NEW)), ButtonPlace::alternative},
         {wxID_CANCEL, PlainStockButtonText(wxID_CANCEL), ButtonPlace::cancel},
         {wxID_HELP, ButtonText(ControlTextId(IDD_SELECT_LABEL, kChooserHelp)), ButtonPlace::help}},
        [&dialog](int id) {
            // Help answers as every dialog's Help does and leaves the chooser open.
            if (id == wxID_HELP)
                ShowNoHelpBook(&dialog);
            return id != wxID_HELP;
        },
        [&preview] {
            if (preview != nullptr)
                preview->Refresh();
        });
    dialog.AddBand(MakeBand(&dialog, chooser.m_wndPreview, IDC_CHOOSER_PREVIEW, 20, preview));
    const int result = dialog.ShowModal();
    if (result == wxID_OK || result == CHOOSER_NEW) {
        chosen.Assign(chooser.m_labelFormat);
        return result == wxID_OK ? CHOOSER_OK : CHOOSER_NEW;
    }
    return CHOOSER_CANCEL;
}

StockChoice ChooseNewLabelStock(wxWindow* parent, CLabelFormat& stock)
{
    CLabelFormat chosen;
    const int result = RunLabelStockChooser(parent, chosen, false);
    if (result == CHOOSER_CANCEL)
        return StockChoice::cancel;
    stock.Assign(chosen);
    return result == CHOOSER_NEW ? StockChoice::newStock : StockChoice::ok;
}

} // namespace glyph
