#include "dialogs/wx/PrintSetupWnd.h"

#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace glyph {

namespace {

// The menu command's text is the caption; the labels are the printer's and the
// paper's of the printer settings.
constexpr int IDS_CAPTION = 57606;
constexpr int IDS_PRINTER = 14330;
constexpr int IDS_PAPER = 20061000;

wxString ResourceText(int id) { return wxString::FromUTF8(LoadResourceString(id)); }

// "打印设置(&R)..." as a caption: "打印设置".
wxString CaptionText() { return wxString::FromUTF8(MenuTextAsCaption(LoadResourceString(IDS_CAPTION))); }

wxArrayString ToArray(const std::vector<std::string>& texts)
{
    wxArrayString out;
    for (const std::string& text : texts)
        out.Add(wxString::FromUTF8(text));
    return out;
}

} // namespace

CPrintSetupWnd::CPrintSetupWnd(wxWindow* parent, CPrinterEnum& printers, const PRINTSETUP& current)
    : wxDialog(parent, wxID_ANY, CaptionText()), m_dlg(printers, current)
{
    const int gap = FromDIP(8);
    m_printer =
        new wxChoice(this, IDC_PRINTSETUP_PRINTER, wxDefaultPosition, wxDefaultSize, ToArray(m_dlg.PrinterEntries()));
    m_printer->SetMinSize(wxSize(FromDIP(280), -1));
    if (m_dlg.GetPrinter() >= 0)
        m_printer->SetSelection(m_dlg.GetPrinter());
    m_paper = new wxChoice(this, IDC_PRINTSETUP_PAPER, wxDefaultPosition, wxDefaultSize, ToArray(m_dlg.PaperEntries()));
    m_paper->SetMinSize(m_printer->GetMinSize());

    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1);
    // Each caption's key goes to the list beside it.
    for (const auto& [textId, list] : {std::pair{IDS_PRINTER, m_printer}, std::pair{IDS_PAPER, m_paper}}) {
        auto* caption = new wxStaticText(this, wxID_ANY, ResourceText(textId));
        LabelControl(*caption, *list);
        grid->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(list, 1, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (!m_dlg.Notice().empty()) {
        // Told in the dialog, beside the empty lists and the disabled OK it explains.
        auto* notice = new wxStaticText(this, IDC_PRINTSETUP_NOTICE, wxString::FromUTF8(m_dlg.Notice()));
        notice->Wrap(FromDIP(420));
        top->Add(notice, 0, wxLEFT | wxRIGHT | wxTOP, 2 * gap);
    }
    top->Add(grid, 1, wxEXPAND | wxALL, 2 * gap);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    PlainStockButtons(*this);
    SetSizer(top);
    ShowPapers();
    FindWindow(wxID_OK)->Enable(m_dlg.CanAccept());

    m_printer->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        m_dlg.SelectPrinter(event.GetSelection());
        ShowPapers();
    });
    m_paper->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { m_dlg.SelectPaper(event.GetSelection()); });
    Fit();
    CentreOnParent();
    m_printer->SetFocus();
}

void CPrintSetupWnd::ShowPapers()
{
    m_paper->Set(ToArray(m_dlg.PaperEntries()));
    if (m_dlg.GetPaper() >= 0)
        m_paper->SetSelection(m_dlg.GetPaper());
    m_paper->Enable(!m_dlg.Papers().empty());
    // The list's height comes with its items: the dialog takes its size again.
    m_paper->InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
}

std::optional<PRINTSETUP> RunPrintSetupDialog(wxWindow* parent, CPrinterEnum& printers, const PRINTSETUP& current)
{
    CPrintSetupWnd dialog(parent, printers, current);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.Logic().GetResult();
}

} // namespace glyph
