#include "dialogs/wx/DataChangeWnd.h"

#include "dialogs/ControlPage.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/DataSourceControls.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace glyph {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

// The dialog's texts in the string table of the language in use.
constexpr int kDialogId = 226;
wxString Text(int id) { return ToWx(LoadResourceString(id)); }

} // namespace

CDataChangeWnd::CDataChangeWnd(wxWindow* parent, CDataChangeDlg& dialog)
    : wxDialog(parent, wxID_ANY, Text(PageTitleTextId(kDialogId)), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dialog(dialog)
{
    m_list = new CSubVarListBox(this, IDC_CHANGE_LIST, wxSize(180, 200));
    m_list->SetRecordMode(true);
    m_counter = new wxStaticText(this, IDC_CHANGE_COUNTER, wxString());
    m_name = new wxStaticText(this, IDC_CHANGE_NAME, wxString());
    auto* valueLabel = new wxStaticText(this, wxID_ANY, Text(CaptionTextId(kDialogId, IDC_CHANGE_VALUE)));
    const long returnStyle = m_dialog.m_bAllowReturn ? wxTE_MULTILINE : wxTE_PROCESS_ENTER;
    m_value = new wxTextCtrl(this, IDC_CHANGE_VALUE, wxString(), wxDefaultPosition,
                             wxSize(260, m_dialog.m_bAllowReturn ? 60 : -1), returnStyle);
    LabelControl(*valueLabel, *m_value);
    auto* sampleBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(CaptionTextId(kDialogId, IDC_CHANGE_SAMPLE)));
    m_sample = new wxTextCtrl(sampleBox->GetStaticBox(), IDC_CHANGE_SAMPLE, wxString(), wxDefaultPosition,
                              wxSize(260, 80), wxTE_MULTILINE | wxTE_READONLY | wxTE_NOHIDESEL);
    sampleBox->Add(m_sample, 1, wxEXPAND | wxALL, 4);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_counter, 0, wxBOTTOM, 4);
    right->Add(m_name, 0, wxBOTTOM, 8);
    right->Add(valueLabel);
    right->Add(m_value, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(sampleBox, 1, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_list, 0, wxEXPAND | wxRIGHT, 10);
    body->Add(right, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    PlainStockButtons(*this);
    SetSizerAndFit(top);

    // The object's font when it differs from the dialog's.
    const wxFont base = GetFont();
    const wxFont ui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (const auto choice = m_dialog.ChooseFont(base.GetFaceName().utf8_string(), 1, ui.GetFaceName().utf8_string())) {
        wxFont font = base;
        font.SetFaceName(ToWx(choice->face));
        for (wxWindow* control : {static_cast<wxWindow*>(m_list), static_cast<wxWindow*>(m_value),
                                  static_cast<wxWindow*>(m_sample)})
            control->SetFont(font);
    }

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeSubList(); });
    m_value->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeData(); });
    if (!m_dialog.m_bAllowReturn)
        m_value->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
            if (IsModal())
                EndModal(wxID_OK);
        });

    m_dialog.OnInitDialog();
    RefillList();
    OnSelChangeSubList();
}

void CDataChangeWnd::RefillList()
{
    std::vector<SubVarEntry> entries;
    for (const VARCHANGEINFO& row : m_dialog.m_rows)
        entries.push_back({row.m_nKind, row.m_strValue});
    m_list->SetEntries(std::move(entries));
    if (m_dialog.HasSelection())
        m_list->SetSelection(m_dialog.GetSelection());
}

void CDataChangeWnd::OnSelChangeSubList()
{
    if (m_list->GetSelection() != wxNOT_FOUND)
        m_dialog.Select(m_list->GetSelection());
    m_counter->SetLabel(ToWx(m_dialog.CounterText()));
    m_name->SetLabel(ToWx(m_dialog.NameText()));
    m_value->ChangeValue(ToWx(m_dialog.SelectedValue()));
    m_value->Enable(m_dialog.IsValueEditable());
    UpdateSample();
}

void CDataChangeWnd::OnChangeData()
{
    m_dialog.OnChangeData(m_value->GetValue().utf8_string());
    RefillList();
    UpdateSample();
}

void CDataChangeWnd::UpdateSample()
{
    m_sample->ChangeValue(ToWx(m_dialog.SampleText()));
    const auto [from, to] = m_dialog.SampleSelection();
    m_sample->SetSelection(from, to);
    m_sample->ShowPosition(from);
}

} // namespace glyph
