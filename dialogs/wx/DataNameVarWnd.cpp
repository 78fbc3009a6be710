/*
 * Builds the prompt-order dialog over a CDataNameVarDlg: a variable list, four move buttons, name
 * and prompt labels, and OK, Cancel and Help. Each user action goes to the dialog object first.
 * ShowOrder then redraws the list, the selection and both labels from that object's state, so the
 * window keeps no order of its own. OK runs the dialog's OnOK before closing with wxID_OK, and
 * Help shows no help book.
 */
#include "dialogs/wx/DataNameVarWnd.h"

#include "dialogs/ControlPage.h"
#include "dialogs/wx/DataSourceControls.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace glyph {

namespace {

wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }

// The dialog's texts in the string table of the language in use.
constexpr int kDialogId = 212;
wxString Text(int id) { return ToWx(LoadResourceString(id)); }

// The move buttons, top to bottom.
constexpr int kMoveButtons[] = {IDC_ORDER_FIRST, IDC_ORDER_UP, IDC_ORDER_DOWN, IDC_ORDER_LAST};

} // namespace

CDataNameVarWnd::CDataNameVarWnd(wxWindow* parent, CDataNameVarDlg& dialog)
    : wxDialog(parent, wxID_ANY, Text(PageTitleTextId(kDialogId))), m_dialog(dialog)
{
    m_list = new CSubVarListBox(this, IDC_ORDER_LIST, wxSize(220, 200));
    auto* moves = new wxBoxSizer(wxVERTICAL);
    for (const int id : kMoveButtons) {
        auto* button = new wxButton(this, id, Text(ControlTextId(kDialogId, id)));
        moves->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
        // Each button captures its own id. The default branch serves IDC_ORDER_LAST, the only id
        // left in kMoveButtons.
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            switch (id) {
            case IDC_ORDER_FIRST: m_dialog.OnFirst(); break;
            case IDC_ORDER_UP: m_dialog.OnUp(); break;
            case IDC_ORDER_DOWN: m_dialog.OnDown(); break;
            default: m_dialog.OnLast(); break;
            }
            // After any move the whole list is rebuilt from m_dialog.m_rows, so the new order and
            // the moved row's selection both appear.
            ShowOrder();
        });
    }
    auto* labels = new wxFlexGridSizer(2, wxSize(6, 4));
    m_name = new wxStaticText(this, IDC_ORDER_NAME, wxString());
    m_prompt = new wxStaticText(this, IDC_ORDER_PROMPT, wxString());
    labels->Add(new wxStaticText(this, wxID_ANY, Text(CaptionTextId(kDialogId, IDC_ORDER_NAME))));
    labels->Add(m_name);
    labels->Add(new wxStaticText(this, wxID_ANY, Text(CaptionTextId(kDialogId, IDC_ORDER_PROMPT))));
    labels->Add(m_prompt);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, Text(CaptionTextId(kDialogId, IDC_ORDER_LIST))));
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
    left->Add(labels);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    body->Add(moves);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    PlainStockButtons(*this);
    SetSizerAndFit(top);

    // A click passes the index to the dialog, and ShowOrder then sets the selection back from
    // GetSelection, so the dialog decides which row ends up selected.
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_dialog.Select(m_list->GetSelection());
        ShowOrder();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_dialog.OnOK();
        EndModal(wxID_OK);
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, wxID_HELP);
    // OnInitDialog runs after every control exists and is bound, and before the first ShowOrder,
    // which reads the rows and selection it sets up.
    m_dialog.OnInitDialog();
    ShowOrder();
}

void CDataNameVarWnd::ShowOrder()
{
    std::vector<SubVarEntry> entries;
    for (int i = 0; i < static_cast<int>(m_dialog.m_rows.size()); ++i)
        entries.push_back({m_dialog.EntryKind(i), m_dialog.EntryText(i)});
    m_list->SetEntries(std::move(entries));
    // With no rows there is nothing to select, so the dialog's selection is not applied.
    if (!m_dialog.m_rows.empty())
        m_list->SetSelection(m_dialog.GetSelection());
    m_name->SetLabel(ToWx(m_dialog.NameText()));
    m_prompt->SetLabel(ToWx(m_dialog.PromptText()));
    Layout();
}

} // namespace glyph
