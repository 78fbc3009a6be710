#include "dialogs/wx/PromptInputWnd.h"

#include "dialogs/ControlPage.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/DialogButtons.h"
#include "dialogs/wx/DialogRoom.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace glyph {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

// The dialog's texts in the string table of the language in use.
constexpr int kDialogId = 217;
wxString Text(int id) { return ToWx(LoadResourceString(id)); }

} // namespace

CPromptInputWnd::CPromptInputWnd(wxWindow* parent, CPromptInputDlg& dialog)
    : wxDialog(parent, wxID_ANY, Text(PageTitleTextId(kDialogId))), m_dialog(dialog)
{
    auto* rows = new wxFlexGridSizer(2, wxSize(8, 6));
    rows->AddGrowableCol(1, 1);
    for (int row = 0; row < kPromptRowsPerPage; ++row) {
        auto& caption = m_captions[static_cast<std::size_t>(row)];
        auto& field = m_fields[static_cast<std::size_t>(row)];
        caption = new wxStaticText(this, IDC_PROMPT_CAPTION + row, wxString());
        field = new wxTextCtrl(this, IDC_PROMPT_FIELD + row, wxString(), wxDefaultPosition, wxSize(260, -1),
                               wxTE_PROCESS_ENTER);
        // A prompt's "&" marks its key, as in the other captions: it goes to the field.
        LabelControl(*caption, *field);
        rows->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(field, 1, wxEXPAND);
        field->Bind(wxEVT_TEXT_ENTER, [this, field](wxCommandEvent&) { OnReturn(field); });
        // Each field selects all its text when it gets the focus.
        field->Bind(wxEVT_SET_FOCUS, [field](wxFocusEvent& event) {
            field->CallAfter([field] { field->SelectAll(); });
            event.Skip();
        });
    }
    m_prev = new wxButton(this, IDC_PROMPT_PREV, Text(ControlTextId(kDialogId, IDC_PROMPT_PREV)));
    m_next = new wxButton(this, IDC_PROMPT_NEXT, Text(ControlTextId(kDialogId, IDC_PROMPT_NEXT)));
    m_ok = new wxButton(this, wxID_OK);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    PlainStockButtons(*this);
    wxSizer* buttons = MakeButtonRow({{m_prev, ButtonPlace::inside},
                                      {m_next, ButtonPlace::inside},
                                      {m_ok, ButtonPlace::affirmative},
                                      {cancel, ButtonPlace::cancel}});
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(rows, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);

    m_prev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPage(false); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPage(true); });
    Bind(wxEVT_BUTTON, &CPromptInputWnd::OnOK, this, wxID_OK);

    const bool pages = m_dialog.ShowsPageButtons();
    m_prev->Show(pages);
    m_next->Show(pages);
    ShowPage();
    // Room for ten rows whatever page is shown.
    for (int row = 0; row < kPromptRowsPerPage; ++row) {
        m_captions[static_cast<std::size_t>(row)]->Show();
        m_fields[static_cast<std::size_t>(row)]->Show();
    }
    Fit();
    // Sized for its rows: it shows at once at that size, its fields never laid out in
    // the few pixels of a held-back show.
    ShowAtOnce(*this);
    ShowPage();
    if (m_dialog.RowsShown() > 0)
        m_fields[0]->SetFocus();
}

void CPromptInputWnd::ShowPage()
{
    const int shown = m_dialog.RowsShown();
    for (int row = 0; row < kPromptRowsPerPage; ++row) {
        const bool used = row < shown;
        auto* caption = m_captions[static_cast<std::size_t>(row)];
        auto* field = m_fields[static_cast<std::size_t>(row)];
        caption->Show(used);
        field->Show(used);
        if (used) {
            caption->SetLabel(ToWx(m_dialog.RowNote(row).m_strCaption));
            field->ChangeValue(ToWx(m_dialog.RowNote(row).m_strValue));
        }
    }
    m_prev->Enable(m_dialog.CanGoBack());
    m_next->Enable(m_dialog.CanGoOn());
    Layout();
}

std::vector<std::string> CPromptInputWnd::ShownValues() const
{
    std::vector<std::string> values;
    for (int row = 0; row < m_dialog.RowsShown(); ++row)
        values.push_back(m_fields[static_cast<std::size_t>(row)]->GetValue().utf8_string());
    return values;
}

void CPromptInputWnd::OnPage(bool next)
{
    if (next)
        m_dialog.NextPage(ShownValues());
    else
        m_dialog.PrevPage(ShownValues());
    ShowPage();
}

void CPromptInputWnd::OnOK(wxCommandEvent&)
{
    m_dialog.ReadPage(ShownValues());
    EndModal(wxID_OK);
}

void CPromptInputWnd::OnReturn(wxWindow* focused)
{
    using Focus = CPromptInputDlg::Focus;
    Focus focus = focused == m_ok ? Focus::okButton : Focus::other;
    int row = -1;
    for (int i = 0; i < kPromptRowsPerPage; ++i)
        if (focused == m_fields[static_cast<std::size_t>(i)]) {
            focus = Focus::field;
            row = i;
        }
    switch (m_dialog.OnReturn(focus, row, ShownValues())) {
    case CPromptInputDlg::ReturnAction::closeOk:
        EndModal(wxID_OK);
        break;
    case CPromptInputDlg::ReturnAction::nextField:
        m_fields[static_cast<std::size_t>(row + 1)]->SetFocus();
        break;
    case CPromptInputDlg::ReturnAction::firstFieldShown:
        ShowPage();
        m_fields[0]->SetFocus();
        break;
    case CPromptInputDlg::ReturnAction::focusOk:
        m_ok->SetFocus();
        break;
    case CPromptInputDlg::ReturnAction::nothing:
        break;
    }
}

} // namespace glyph
