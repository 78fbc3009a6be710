#include "dialogs/wx/RecordSearchWnd.h"

#include "dialogs/ControlPage.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace glyph {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

// The dialog's texts in the string table of the language in use.
constexpr int kDialogId = 224;
wxString Text(int id) { return ToWx(LoadResourceString(id)); }

} // namespace

CRecordSearchWnd::CRecordSearchWnd(wxWindow* parent, CSearchRecord& dialog)
    : wxDialog(parent, wxID_ANY, Text(PageTitleTextId(kDialogId))), m_dialog(dialog)
{
    m_dialog.OnInitDialog();
    m_goTo = new wxRadioButton(this, IDC_SEARCH_GOTO, Text(ControlTextId(kDialogId, IDC_SEARCH_GOTO)), wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
    const int count = std::max(m_dialog.GetRecordCount(), 1);
    m_number = new wxSpinCtrl(this, IDC_SEARCH_NUMBER, ToWx(m_dialog.m_strRecordNumber), wxDefaultPosition,
                              wxDefaultSize, wxSP_ARROW_KEYS, 1, count,
                              std::clamp(std::atoi(m_dialog.m_strRecordNumber.c_str()), 1, count));
    m_find = new wxRadioButton(this, IDC_SEARCH_FIND, Text(ControlTextId(kDialogId, IDC_SEARCH_FIND)));
    m_direction = new wxChoice(this, IDC_SEARCH_DIRECTION);
    for (const std::string& text : CSearchRecord::DirectionTexts())
        m_direction->Append(ToWx(text));
    m_direction->SetSelection(m_dialog.m_nDirection);
    m_field = new wxChoice(this, IDC_SEARCH_FIELD);
    for (const std::string& entry : m_dialog.FieldEntries())
        m_field->Append(ToWx(entry));
    if (m_dialog.m_nField >= 0)
        m_field->SetSelection(m_dialog.m_nField);
    m_text = new wxTextCtrl(this, IDC_SEARCH_TEXT, ToWx(m_dialog.m_strFieldText));

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1, 1);
    grid->Add(m_goTo);
    grid->AddSpacer(0);
    // A row of a caption and the control it labels, whose key goes to the control.
    const auto row = [this, grid](wxWindow* control) {
        auto* caption = new wxStaticText(this, wxID_ANY, Text(CaptionTextId(kDialogId, control->GetId())));
        LabelControl(*caption, *control);
        grid->Add(caption, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 20);
        grid->Add(control, 1, wxEXPAND);
    };
    row(m_number);
    grid->Add(m_find, 0, wxTOP, 8);
    grid->AddSpacer(0);
    row(m_direction);
    row(m_field);
    row(m_text);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    PlainStockButtons(*this);
    SetSizerAndFit(top);

    m_goTo->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableForMode(); });
    m_find->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableForMode(); });
    m_field->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_dialog.OnSelChangeIndexField(m_field->GetSelection());
        m_text->ChangeValue(ToWx(m_dialog.m_strFieldText));
        m_text->SetFocus();
        m_text->SelectAll();
    });
    Bind(wxEVT_BUTTON, &CRecordSearchWnd::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, wxID_HELP);

    (m_dialog.m_nMode == 0 ? m_goTo : m_find)->SetValue(true);
    EnableForMode();
    (m_dialog.m_nMode == 0 ? static_cast<wxWindow*>(m_number) : m_text)->SetFocus();
}

void CRecordSearchWnd::EnableForMode()
{
    const bool search = m_find->GetValue();
    m_number->Enable(!search);
    m_direction->Enable(search);
    m_field->Enable(search);
    m_text->Enable(search);
}

void CRecordSearchWnd::OnOK(wxCommandEvent&)
{
    m_dialog.m_nMode = m_find->GetValue() ? 1 : 0;
    m_dialog.m_nDirection = std::max(m_direction->GetSelection(), 0);
    m_dialog.m_nField = m_field->GetSelection();
    m_dialog.m_strRecordNumber = std::to_string(m_number->GetValue());
    m_dialog.m_strFieldText = m_text->GetValue().utf8_string();
    if (m_dialog.OnOK() == CSearchRecord::Result::closed) {
        EndModal(wxID_OK);
        return;
    }
    wxMessageBox(ToWx(LoadResourceString(MSG_RECORD_NOT_FOUND)), GetTitle(), wxOK | wxICON_INFORMATION, this);
    m_text->SetFocus();
    m_text->SelectAll();
}

bool RunRecordSearch(wxWindow* parent, CGMDoc& doc)
{
    CSearchRecord dialog(doc);
    CRecordSearchWnd window(parent, dialog);
    return window.ShowModal() == wxID_OK;
}

} // namespace glyph
