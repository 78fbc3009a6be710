#include "dialogs/wx/DataNameVarWnd.h"

#include "document/Variable.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace glyph {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

// The move buttons: id, text, what they do.
constexpr std::pair<int, const char*> kMoveButtons[] = {
    {IDC_ORDER_FIRST, "最前(&F)"},
    {IDC_ORDER_UP, "上移(&P)"},
    {IDC_ORDER_DOWN, "下移(&N)"},
    {IDC_ORDER_LAST, "最后(&L)"},
};

} // namespace

CDataNameVarWnd::CDataNameVarWnd(wxWindow* parent, CDataNameVarDlg& dialog)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("调整键盘输入变量顺序")), m_dialog(dialog)
{
    m_list = new wxListBox(this, IDC_ORDER_LIST, wxDefaultPosition, wxSize(220, 200));
    auto* moves = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, text] : kMoveButtons) {
        auto* button = new wxButton(this, id, wxString::FromUTF8(text));
        moves->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
        button->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) {
            switch (id) {
            case IDC_ORDER_FIRST: m_dialog.OnFirst(); break;
            case IDC_ORDER_UP: m_dialog.OnUp(); break;
            case IDC_ORDER_DOWN: m_dialog.OnDown(); break;
            default: m_dialog.OnLast(); break;
            }
            Refresh();
        });
    }
    auto* labels = new wxFlexGridSizer(2, wxSize(6, 4));
    m_name = new wxStaticText(this, IDC_ORDER_NAME, wxString());
    m_prompt = new wxStaticText(this, IDC_ORDER_PROMPT, wxString());
    labels->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("变量名称：")));
    labels->Add(m_name);
    labels->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("输入提示：")));
    labels->Add(m_prompt);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("变量：")));
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
    left->Add(labels);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    body->Add(moves);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_dialog.Select(m_list->GetSelection());
        Refresh();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_dialog.OnOK();
        EndModal(wxID_OK);
    }, wxID_OK);
    m_dialog.OnInitDialog();
    Refresh();
}

void CDataNameVarWnd::Refresh()
{
    wxArrayString values;
    for (const VARCHANGEINFO& row : m_dialog.m_rows)
        values.Add(ToWx(row.m_pVariable != nullptr ? row.m_pVariable->m_strValue : row.m_strValue));
    m_list->Set(values);
    if (!values.empty())
        m_list->SetSelection(m_dialog.GetSelection());
    m_name->SetLabel(ToWx(m_dialog.NameText()));
    m_prompt->SetLabel(ToWx(m_dialog.PromptText()));
    Layout();
}

} // namespace glyph
