#include "dialogs/wx/SPrintDlgWnd.h"

#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/DialogButtons.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/PrintDlgWnd.h"

#include "dialogs/wx/PrintHooks.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <utility>
#include <vector>

namespace glyph {

namespace {

// Captions of the frames and the static before the printer name.
constexpr int IDS_GROUP_INPUT = 2;
constexpr int IDS_PRINTER_NAME = 3;

wxString ResourceText(int textId) { return wxString::FromUTF8(LoadResourceString(textId)); }

// The buttons that run one step of the logic.
struct ButtonAction {
    int id;
    void (CSPrintDlg::*action)();
};
constexpr ButtonAction kButtonActions[] = {
    {IDC_SPRINT_PREV_PAGE, &CSPrintDlg::OnPrevPage},       {IDC_SPRINT_NEXT_PAGE, &CSPrintDlg::OnNextPage},
    {IDC_SPRINT_UPDATE, &CSPrintDlg::OnUpdate},            {IDC_SPRINT_FIRST_RECORD, &CSPrintDlg::OnFirstRecord},
    {IDC_SPRINT_PREV_RECORD, &CSPrintDlg::OnPrevRecord},   {IDC_SPRINT_NEXT_RECORD, &CSPrintDlg::OnNextRecord},
    {IDC_SPRINT_LAST_RECORD, &CSPrintDlg::OnLastRecord},   {IDC_SPRINT_SETTINGS, &CSPrintDlg::OnSettings},
    {IDC_SPRINT_ADVANCED, &CSPrintDlg::OnAdvanced},
};

// The print behind the dialog's confirmation, and the windows the hooks name.
class CQuickPrintServices : public CHookedPrintServices<ISPrintDlgServices> {
public:
    explicit CQuickPrintServices(std::function<void()> printQuick) : m_printQuick(std::move(printQuick)) {}
    void PrintQuick() override { m_printQuick(); }

private:
    std::function<void()> m_printQuick;
};

} // namespace

CSPrintDlgWnd::CSPrintDlgWnd(wxWindow* parent, CGMDoc& doc, ISPrintDlgServices& services)
    : wxDialog(parent, wxID_ANY, ResourceText(PageTitleTextId(IDD_QUICK_PRINT))), m_dlg(doc, services)
{
    m_dlg.OnInitDialog();
    const int gap = FromDIP(6);

    auto* printer = new wxStaticBoxSizer(wxHORIZONTAL, this, ResourceText(CaptionTextId(IDD_QUICK_PRINT, IDS_GROUP_PRINTER)));
    printer->Add(new wxStaticText(this, wxID_ANY, ResourceText(CaptionTextId(IDD_QUICK_PRINT, IDS_PRINTER_NAME))), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, gap);
    printer->Add(Make(IDC_SPRINT_PRINTER), 1, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    printer->Add(Make(IDC_SPRINT_SETTINGS), 0, wxALL, gap);
    printer->Add(Make(IDC_SPRINT_ADVANCED), 0, wxALL, gap);

    auto* input = new wxStaticBoxSizer(wxVERTICAL, this, ResourceText(CaptionTextId(IDD_QUICK_PRINT, IDS_GROUP_INPUT)));
    auto* rows = new wxFlexGridSizer(2, gap, gap);
    rows->AddGrowableCol(1);
    for (int k = 0; k < kQuickPrintPageRows; ++k) {
        rows->Add(Make(IDC_SPRINT_CAPTION + k, wxALIGN_RIGHT | wxST_NO_AUTORESIZE), 0,
                  wxALIGN_CENTER_VERTICAL | wxEXPAND);
        wxWindow* box = Make(IDC_SPRINT_BOX + k, wxTE_PROCESS_ENTER);
        box->SetMinSize(wxSize(FromDIP(260), -1));
        rows->Add(box, 1, wxEXPAND);
    }
    input->Add(rows, 0, wxEXPAND | wxALL, gap);
    auto* pages = new wxBoxSizer(wxHORIZONTAL);
    pages->Add(Make(IDC_SPRINT_PREV_PAGE), 0, wxRIGHT, gap);
    pages->Add(Make(IDC_SPRINT_PAGE, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE), 1, wxALIGN_CENTER_VERTICAL);
    pages->Add(Make(IDC_SPRINT_NEXT_PAGE), 0, wxLEFT | wxRIGHT, gap);
    pages->AddStretchSpacer();
    pages->Add(Make(IDC_SPRINT_FIND), 0, wxRIGHT, gap);
    pages->Add(Make(IDC_SPRINT_UPDATE));
    input->Add(pages, 0, wxEXPAND | wxALL, gap);
    auto* records = new wxBoxSizer(wxHORIZONTAL);
    records->Add(Make(IDC_SPRINT_RECORD), 1, wxALIGN_CENTER_VERTICAL);
    for (int id : {IDC_SPRINT_FIRST_RECORD, IDC_SPRINT_PREV_RECORD, IDC_SPRINT_NEXT_RECORD, IDC_SPRINT_LAST_RECORD}) {
        wxWindow* button = Make(id);
        button->SetMinSize(wxSize(FromDIP(40), -1));
        records->Add(button, 0, wxLEFT, gap / 2);
    }
    input->Add(records, 0, wxEXPAND | wxALL, gap);

    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    counts->Add(MakeNumberRow(IDC_SPRINT_QUANTITY_LABEL, IDC_SPRINT_QUANTITY, IDC_SPRINT_QUANTITY_SPIN), 0, wxRIGHT,
                FromDIP(20));
    counts->Add(MakeNumberRow(IDC_SPRINT_COPIES_LABEL, IDC_SPRINT_COPIES, IDC_SPRINT_COPIES_SPIN));

    const auto button = [this](int id) { return static_cast<wxButton*>(Make(id)); };
    wxSizer* buttons = MakeButtonRow({{button(IDC_SPRINT_OK), ButtonPlace::affirmative},
                                      {button(IDC_SPRINT_CANCEL), ButtonPlace::cancel},
                                      {button(IDC_SPRINT_HELP), ButtonPlace::help}});

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(printer, 0, wxEXPAND | wxALL, gap);
    top->Add(input, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);
    top->Add(counts, 0, wxALL, gap);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(top);

    static_cast<wxButton*>(Control(IDC_SPRINT_OK))->SetDefault();
    SetEscapeId(IDC_SPRINT_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_SPRINT_OK);
    // Enter in a box is the dialog's default action on that box.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnDefault(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IsModal())
            EndModal(IDC_SPRINT_CANCEL);
        else
            Hide();
    }, IDC_SPRINT_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, IDC_SPRINT_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Run([this] { m_dlg.OnFindRecord(); }); }, IDC_SPRINT_FIND);
    for (const ButtonAction& button : kButtonActions)
        Bind(wxEVT_BUTTON, [this, action = button.action](wxCommandEvent&) { Run([this, action] { (m_dlg.*action)(); }); },
             button.id);
    // A box that gets the focus has its whole text selected: the input rows, the
    // quantity and the copies.
    std::vector<int> boxes{IDC_SPRINT_QUANTITY, IDC_SPRINT_COPIES};
    for (int id = IDC_SPRINT_BOX; id < IDC_SPRINT_BOX + kQuickPrintPageRows; ++id)
        boxes.push_back(id);
    for (const int id : boxes)
        Control(id)->Bind(wxEVT_SET_FOCUS, [this, id](wxFocusEvent& event) {
            event.Skip();
            CallAfter([this, id] {
                if (auto* edit = dynamic_cast<wxTextCtrl*>(Control(id)); edit && edit->HasFocus())
                    edit->SelectAll();
            });
        });

    ShowState();
    Fit();
    CentreOnParent();
    KeepRoomWhenShown(*this);
    // The first box, else the quantity, else the copies takes the focus.
    for (int id : {IDC_SPRINT_BOX, IDC_SPRINT_QUANTITY, IDC_SPRINT_COPIES}) {
        if (m_dlg.Ctl(id).visible) {
            Control(id)->SetFocus();
            break;
        }
    }
}

wxWindow* CSPrintDlgWnd::Make(int id, long style)
{
    const CtlState& state = m_dlg.Ctl(id);
    const bool fromState = id == IDC_SPRINT_PRINTER || id == IDC_SPRINT_PAGE || id == IDC_SPRINT_RECORD
                        || (id >= IDC_SPRINT_CAPTION && id < IDC_SPRINT_CAPTION + kQuickPrintPageRows);
    return m_windows.Make(this, id, state, fromState ? wxString() : ResourceText(ControlTextId(IDD_QUICK_PRINT, id)),
                          style);
}

wxSizer* CSPrintDlgWnd::MakeNumberRow(int captionId, int editId, int spinId)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxWindow* caption = Make(captionId);
    wxWindow* edit = Make(editId, wxTE_PROCESS_ENTER);
    if (auto* label = dynamic_cast<wxStaticText*>(caption))
        LabelControl(*label, *edit);
    row->Add(caption, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(Make(spinId), 0, wxALIGN_CENTER_VERTICAL);
    Bind(wxEVT_SPIN_UP, [this, editId, spinId](wxSpinEvent& e) { m_windows.Step(m_dlg, editId, spinId, 1); e.Veto(); }, spinId);
    Bind(wxEVT_SPIN_DOWN, [this, editId, spinId](wxSpinEvent& e) { m_windows.Step(m_dlg, editId, spinId, -1); e.Veto(); },
         spinId);
    return row;
}

template <class Action>
void CSPrintDlgWnd::Run(Action action)
{
    m_windows.Read(m_dlg);
    action();
    ShowState();
}

void CSPrintDlgWnd::OnDefault()
{
    const wxWindow* focus = wxWindow::FindFocus();
    const int focused = focus != nullptr ? focus->GetId() : 0;
    Run([this, focused] {
        if (m_dlg.OnOK(focused) == CSPrintDlg::Action::printed)
            Raise();
    });
}

void CSPrintDlgWnd::ShowState()
{
    m_windows.Show(m_dlg);
    LayoutKeepingRoom(*this);
    if (const int id = m_dlg.GetFocusRequest(); id != 0) {
        m_dlg.ClearFocusRequest();
        if (wxWindow* window = Control(id)) {
            window->SetFocus();
            if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
                edit->SelectAll();
        }
    }
}

void RunQuickPrintDialog(wxWindow* parent, CGMDoc& doc, std::function<void()> printQuick)
{
    CQuickPrintServices services(std::move(printQuick));
    CSPrintDlgWnd dialog(parent, doc, services);
    services.m_parent = &dialog;
    dialog.ShowModal();
}

} // namespace glyph
