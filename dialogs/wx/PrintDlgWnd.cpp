/*
 * Builds the print dialog's window around a CPrintDlg logic object (m_dlg) and a control set
 * (m_windows) that makes, reads and shows its controls. The constructor runs the logic's
 * OnInitDialog, lays out a left column of printer, range and settings frames and a right column
 * holding the start-label preview, then shows the state and sizes the window. Each button that
 * acts reads the window's values into the logic first; actions that keep the dialog open redraw
 * it, and OK, Preview and Cancel end it through Finish. RunPrintDialog shows it modally and
 * returns the print-to-file choice.
 */
#include "dialogs/wx/PrintDlgWnd.h"

#include "dialogs/wx/DialogButtons.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/LabelPreviewPanel.h"
#include "dialogs/wx/PrintHooks.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <span>
#include <utility>

namespace glyph {

namespace {

// Texts the window shows when the string table has none.
struct FallbackText {
    int id;
    const char* text;
};
// Looked up by control id in TextOf when the string table has no text; each ampersand marks the
// letter that becomes the control's mnemonic.
constexpr FallbackText kFallbackTexts[] = {
    {IDC_PRINT_SETTINGS, "&Settings..."},          {IDC_PRINT_TO_FILE, "Print to &file"},
    {IDC_PRINT_QUANTITY_LABEL, "&Quantity:"},      {IDC_PRINT_COPIES_LABEL, "&Copies:"},
    {IDC_PRINT_SETS_LABEL, "Se&ts:"},              {IDC_PRINT_START_RECORD_LABEL, "S&tart record:"},
    {IDC_PRINT_UPDATE_DATA, "&Update variable data after printing"},
    {IDC_PRINT_BORDER, "Print label bord&er"},     {IDC_PRINT_START_PAGE_LABEL, "Start page &number:"},
    {IDC_PRINT_ADVANCED, "&Advanced..."},          {IDC_PRINT_AUTO_START, "&Auto-track the start label"},
    {IDC_PRINT_PREVIEW, "Pre&view"},               {IDC_PRINT_OK, "&Print"},
    {IDC_PRINT_CANCEL, "&Cancel"},                 {IDC_PRINT_HELP, "&Help"},
    {IDC_PRINT_DELETE_FORM, "Delete Form"},        {IDC_PRINT_RUN_FORM, "Run"},
};
// Captions of the dialog's frames and the statics without behaviour.
constexpr int IDS_GROUP_RANGE = 1726;
constexpr int IDS_GROUP_SETTINGS = 3;
constexpr int IDS_GROUP_START = 4;
constexpr int IDS_NAME = 5;
constexpr int IDS_PORT = 6;
// The same lookup for frame captions and plain statics, searched when TextOf is asked for a
// caption.
constexpr FallbackText kFallbackCaptions[] = {
    {IDS_GROUP_PRINTER, "Printer"}, {IDS_GROUP_RANGE, "Print range"}, {IDS_GROUP_SETTINGS, "Settings"},
    {IDS_GROUP_START, "Choose the start label"}, {IDS_NAME, "Name:"}, {IDS_PORT, "Where:"},
};

wxString Text(const std::string& text) { return wxString::FromUTF8(text); }

// caption chooses both the resource id kind and the fallback table; an id found in neither gives
// an empty text. Example: IDS_GROUP_SETTINGS with no string in the table gives "Settings".
wxString TextOf(int id, bool caption)
{
    const std::string text = LoadResourceString(caption ? CaptionTextId(IDD_PRINT, id) : ControlTextId(IDD_PRINT, id));
    if (!text.empty())
        return Text(text);
    for (const FallbackText& entry : caption ? std::span<const FallbackText>(kFallbackCaptions) : std::span<const FallbackText>(kFallbackTexts))
        if (entry.id == id)
            return entry.text;
    return {};
}

} // namespace

// An empty title string gives the caption "Print".
CPrintDlgWnd::CPrintDlgWnd(wxWindow* parent, CGMDoc& doc, IPrintDlgServices& services)
    : wxDialog(parent, wxID_ANY, Text(LoadResourceString(PageTitleTextId(IDD_PRINT)).empty()
                                          ? std::string("Print")
                                          : LoadResourceString(PageTitleTextId(IDD_PRINT)))),
      m_dlg(doc, services)
{
    // Runs before any control is made, because MakeControl takes each control's state from
    // m_dlg.Ctl(id).
    m_dlg.OnInitDialog();
    const int gap = FromDIP(6);

    // Left column: printer, range, settings.
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* printer = new wxStaticBoxSizer(wxVERTICAL, this, TextOf(IDS_GROUP_PRINTER, true));
    auto* names = new wxFlexGridSizer(2, gap, gap);
    names->AddGrowableCol(1);
    // Name and port have plain captions, linked to their controls so that a mnemonic in either
    // caption reaches its field.
    for (const auto& [textId, id] : {std::pair{IDS_NAME, IDC_PRINT_PRINTER}, std::pair{IDS_PORT, IDC_PRINT_PORT}}) {
        auto* caption = new wxStaticText(this, wxID_ANY, TextOf(textId, true));
        wxWindow* shown = MakeControl(id);
        LabelControl(*caption, *shown);
        names->Add(caption);
        names->Add(shown, 1, wxEXPAND);
    }
    printer->Add(names, 0, wxEXPAND | wxALL, gap);
    auto* printerButtons = new wxBoxSizer(wxHORIZONTAL);
    printerButtons->Add(MakeControl(IDC_PRINT_TO_FILE), 1, wxALIGN_CENTER_VERTICAL);
    printerButtons->Add(MakeControl(IDC_PRINT_SETTINGS));
    printer->Add(printerButtons, 0, wxEXPAND | wxALL, gap);
    left->Add(printer, 0, wxEXPAND | wxBOTTOM, gap);

    auto* range = new wxStaticBoxSizer(wxVERTICAL, this, TextOf(IDS_GROUP_RANGE, true));
    range->Add(MakeRow(IDC_PRINT_QUANTITY_LABEL, IDC_PRINT_QUANTITY, IDC_PRINT_QUANTITY_SPIN), 0, wxEXPAND | wxALL, gap);
    range->Add(MakeRow(IDC_PRINT_COPIES_LABEL, IDC_PRINT_COPIES, IDC_PRINT_COPIES_SPIN), 0, wxEXPAND | wxALL, gap);
    range->Add(MakeRow(IDC_PRINT_SETS_LABEL, IDC_PRINT_SETS, IDC_PRINT_SETS_SPIN), 0, wxEXPAND | wxALL, gap);
    range->Add(MakeRow(IDC_PRINT_START_RECORD_LABEL, IDC_PRINT_START_RECORD, IDC_PRINT_START_RECORD_SPIN), 0,
               wxEXPAND | wxALL, gap);
    range->Add(MakeControl(IDC_PRINT_DATA_STATUS), 0, wxEXPAND | wxALL, gap);
    left->Add(range, 0, wxEXPAND | wxBOTTOM, gap);

    auto* settings = new wxStaticBoxSizer(wxVERTICAL, this, TextOf(IDS_GROUP_SETTINGS, true));
    settings->Add(MakeControl(IDC_PRINT_UPDATE_DATA), 0, wxALL, gap);
    settings->Add(MakeControl(IDC_PRINT_BORDER), 0, wxALL, gap);
    settings->Add(MakeRow(IDC_PRINT_START_PAGE_LABEL, IDC_PRINT_START_PAGE, IDC_PRINT_START_PAGE_SPIN), 0,
                  wxEXPAND | wxALL, gap);
    auto* forms = new wxBoxSizer(wxHORIZONTAL);
    forms->Add(MakeControl(IDC_PRINT_FORM_NAME), 1, wxRIGHT, gap);
    forms->Add(MakeControl(IDC_PRINT_RUN_FORM), 0, wxRIGHT, gap);
    forms->Add(MakeControl(IDC_PRINT_DELETE_FORM));
    settings->Add(forms, 0, wxEXPAND | wxALL, gap);
    settings->Add(MakeControl(IDC_PRINT_ADVANCED), 0, wxALL, gap);
    left->Add(settings, 0, wxEXPAND);

    // Right column: the page preview and the auto-start check box.
    auto* right = new wxStaticBoxSizer(wxVERTICAL, this, TextOf(IDS_GROUP_START, true));
    // Kept in m_previewPanel so that button actions can repaint the preview after changing the
    // state.
    m_previewPanel = new CLabelPreviewPanel(this, IDC_PRINT_PREVIEW_WINDOW, m_dlg.Preview());
    right->Add(m_previewPanel, 0, wxALIGN_CENTER | wxALL, gap);
    right->Add(MakeControl(IDC_PRINT_AUTO_START), 0, wxALL, gap);
    m_rightColumn = right;

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND | wxALL, gap);
    columns->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, gap);

    // MakeButtonRow orders these four buttons by their ButtonPlace.
    const auto button = [this](int id) { return static_cast<wxButton*>(MakeControl(id)); };
    wxSizer* buttons = MakeButtonRow({{button(IDC_PRINT_PREVIEW), ButtonPlace::alternative},
                                      {button(IDC_PRINT_OK), ButtonPlace::affirmative},
                                      {button(IDC_PRINT_CANCEL), ButtonPlace::cancel},
                                      {button(IDC_PRINT_HELP), ButtonPlace::help}});

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    // The command layout has no right-hand column.
    columns->Show(right, m_dlg.IsDriverLayout());
    SetSizer(top);
    // The state is shown before Fit, so the window is sized for the texts and visibility it really
    // starts with.
    ShowState();
    Fit();
    CentreOnParent();
    KeepRoomWhenShown(*this);

    // OK and Preview store the window's values first and end the dialog with the code the logic
    // returns; Cancel reads nothing and ends with its own id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadFromWindow(); Finish(m_dlg.OnOK()); }, IDC_PRINT_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadFromWindow(); Finish(m_dlg.OnPreview()); }, IDC_PRINT_PREVIEW);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(IDC_PRINT_CANCEL); }, IDC_PRINT_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, IDC_PRINT_HELP);
    const std::pair<int, void (CPrintDlg::*)()> actions[] = {
        {IDC_PRINT_SETTINGS, &CPrintDlg::OnSettings},
        {IDC_PRINT_ADVANCED, &CPrintDlg::OnAdvanced},
        {IDC_PRINT_DELETE_FORM, &CPrintDlg::OnDeleteForm},
        {IDC_PRINT_RUN_FORM, &CPrintDlg::OnRunForm},
    };
    for (const auto& [id, action] : actions) {
        // After each action the controls are redrawn from the logic's state, and the preview is
        // repainted as well.
        Bind(wxEVT_BUTTON, [this, action = action](wxCommandEvent&) {
            ReadFromWindow();
            (m_dlg.*action)();
            ShowState();
            m_previewPanel->Refresh();
        }, id);
    }
    SetEscapeId(IDC_PRINT_CANCEL);
    SetAffirmativeId(IDC_PRINT_OK);
    // Return prints: Print is the default button, and the dialog opens with the
    // quantity selected in its box rather than on a button that Return would press.
    static_cast<wxButton*>(Control(IDC_PRINT_OK))->SetDefault();
    // GTK's entries do not hand Return to the default button here, and a focused
    // check box would take it as a click: Return anywhere but on a button is Print.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        auto* print = static_cast<wxButton*>(Control(IDC_PRINT_OK));
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()
            && dynamic_cast<wxButton*>(FindFocus()) == nullptr && print->IsEnabled()) {
            // The synthetic click goes through the button's handler and reaches the IDC_PRINT_OK
            // binding above; while Print is disabled, Return passes on as a normal key.
            wxCommandEvent click(wxEVT_BUTTON, IDC_PRINT_OK);
            click.SetEventObject(print);
            print->GetEventHandler()->ProcessEvent(click);
            return;
        }
        event.Skip();
    });
    FocusQuantity();
    // Focused now and once more after the events already queued, so that the focus ends on the
    // quantity even if showing the window moved it.
    CallAfter([this] { FocusQuantity(); });
}

// A disabled or hidden quantity field is left without focus.
void CPrintDlgWnd::FocusQuantity()
{
    auto* quantity = static_cast<wxTextCtrl*>(Control(IDC_PRINT_QUANTITY));
    if (!quantity->IsEnabled() || !quantity->IsShown())
        return;
    quantity->SetFocus();
    quantity->SelectAll();
}

wxWindow* CPrintDlgWnd::MakeControl(int id)
{
    // m_windows makes the window from the logic's state for that id, with its string-table or
    // fallback text.
    return m_windows.Make(this, id, m_dlg.Ctl(id), TextOf(id, false));
}

// The caption takes the row's spare width, so edits and spin buttons line up at the right edge of
// the frame.
wxSizer* CPrintDlgWnd::MakeRow(int captionId, int editId, int spinId)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxWindow* caption = MakeControl(captionId);
    wxWindow* edit = MakeControl(editId);
    if (auto* label = dynamic_cast<wxStaticText*>(caption))
        LabelControl(*label, *edit);
    row->Add(caption, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(MakeControl(spinId), 0, wxALIGN_CENTER_VERTICAL);
    // Each spin event is vetoed after stepping, so the button's own position never changes, and
    // m_windows.Step alone moves the value in the edit.
    Bind(wxEVT_SPIN_UP, [this, editId, spinId](wxSpinEvent& e) { OnSpin(editId, spinId, 1); e.Veto(); }, spinId);
    Bind(wxEVT_SPIN_DOWN, [this, editId, spinId](wxSpinEvent& e) { OnSpin(editId, spinId, -1); e.Veto(); }, spinId);
    return row;
}

void CPrintDlgWnd::OnSpin(int editId, int spinId, int step)
{
    m_windows.Step(m_dlg, editId, spinId, step);
    LayoutKeepingRoom(*this);
}

void CPrintDlgWnd::ReadFromWindow()
{
    m_windows.Read(m_dlg);
}

void CPrintDlgWnd::ShowState()
{
    m_windows.Show(m_dlg);
    LayoutKeepingRoom(*this);
}

// When the dialog is not modal, only the return code is set, and the window stays open.
void CPrintDlgWnd::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else
        SetReturnCode(result);
}

int RunPrintDialog(wxWindow* parent, CGMDoc& doc, IPrintDlgServices& services, bool& printToFile)
{
    CPrintDlgWnd dialog(parent, doc, services);
    // The settings and the advanced sheet open over the dialog itself.
    if (auto* hooked = dynamic_cast<CHookedPrintServices<>*>(&services))
        hooked->m_parent = &dialog;
    const int result = dialog.ShowModal();
    // The print-to-file choice is read from the logic after the dialog closes, whatever code ended
    // it.
    printToFile = dialog.Logic().m_bPrintToFile;
    return result;
}

} // namespace glyph
