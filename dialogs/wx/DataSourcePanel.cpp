/*
 * Builds the wx controls of a data-source page once, mirrors the page's control states into them,
 * and sends user input back to the page. Build creates each control, records it in m_controls
 * under its page id, and binds the handlers. ShowState copies lists, selections, texts, fonts,
 * visibility and enabled states from the page. Handlers write into the page and then call Forward
 * with a PageEvent. m_bShowing makes them ignore the events wx raises while ShowState itself is
 * changing controls. Lists are compared with what was last shown, so unchanged ones are not
 * rebuilt.
 */
#include "dialogs/wx/DataSourcePanel.h"

#include "dialogs/DataSourcePage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/wx/CommandIds.h"
#include "dialogs/wx/DataAdvancedSheetWnd.h"
#include "dialogs/wx/DataEdit.h"
#include "dialogs/wx/DataSourceControls.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace glyph {

namespace {

wxString ToWx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// Characters before a byte offset of UTF-8 text: the edit's positions count characters.
long CharPosition(const std::string& text, std::size_t bytes)
{
    // The offset is clamped to the text's size. Example: "éx" is 3 bytes, and offset 3 gives 2
    // characters.
    return static_cast<long>(wxString::FromUTF8(text.substr(0, std::min(bytes, text.size()))).length());
}

std::string PageText(int id)
{
    return LoadResourceString(ControlTextId(IDD_DATASOURCE_PAGE, id));
}

} // namespace

CDataSourcePanel::CDataSourcePanel(wxWindow* parent, CDataSourcePage& page, std::function<void()> changed)
    : CPagePanel(parent, page, std::move(changed))
{
}

CDataSourcePage& CDataSourcePanel::Page() const
{
    return static_cast<CDataSourcePage&>(m_page);
}

wxStaticText* CDataSourcePanel::Label(int id)
{
    auto* label = new wxStaticText(this, id, ToWx(m_page.Control(id).text));
    m_controls[id] = label;
    return label;
}

void CDataSourcePanel::Build()
{
    // Build does its work once, and only after the page exists; every later call returns at once.
    if (m_bBuilt || !m_page.IsCreated())
        return;
    m_bBuilt = true;
    CDataSourcePage& page = Page();
    const int gap = FromDIP(6);

    // The list with its tool bar under it.
    m_list = new CSubVarListBox(this, IDC_SUB_LIST, FromDIP(wxSize(170, 170)));
    // With its page set, the list draws the page's sub-strings and enables Paste only when the
    // page has clipboard content.
    m_list->SetOwningPage(&page);
    m_controls[IDC_SUB_LIST] = m_list;
    m_tools = new wxToolBar(this, IDC_SUB_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    m_tools->SetToolBitmapSize(wxSize(13, 12));
    // Tool i takes image i of the tool strip, so kSubCommands must follow the strip's button
    // order. Tips drop the mnemonic marker, e.g. "&New" becomes "New".
    for (int i = 0; i < static_cast<int>(std::size(kSubCommands)); ++i) {
        wxString tip = ToWx(PageText(kSubCommands[i]));
        tip.Replace("&", "");
        m_tools->AddTool(kSubCommands[i], tip, SubStringToolImage(i), tip);
    }
    m_tools->Realize();
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_list, 1, wxEXPAND);
    left->Add(m_tools, 0, wxLEFT | wxTOP, FromDIP(4));

    auto* grid = new wxGridBagSizer(gap, gap);
    // Empty grid cells take no space, so unused cells leave no gaps.
    grid->SetEmptyCellSize(wxSize(0, 0));
    const int centre = wxALIGN_CENTER_VERTICAL;
    // Captions get mnemonics that lead to the control with the given id. They are kept in
    // m_captions apart from m_controls, so page state does not show or hide them.
    const auto caption = [this](int id) {
        auto* label = new wxStaticText(this, wxID_ANY, ToWx(LoadResourceString(CaptionTextId(IDD_DATASOURCE_PAGE, id))));
        AddMnemonic(label->GetLabel(), id);
        m_captions[id] = label;
        return label;
    };
    m_kind = new CDataTypeBox(this, IDC_DATA_KIND);
    m_controls[IDC_DATA_KIND] = m_kind;
    grid->Add(caption(IDC_DATA_KIND), wxGBPosition(0, 0), wxDefaultSpan, centre);
    grid->Add(m_kind, wxGBPosition(0, 1), wxDefaultSpan, centre | wxEXPAND);

    // The field or format list, or the prompt edit in its place.
    m_field = new wxChoice(this, IDC_DATA_FIELD);
    m_prompt = new wxTextCtrl(this, IDC_DATA_PROMPT);
    m_controls[IDC_DATA_FIELD] = m_field;
    m_controls[IDC_DATA_PROMPT] = m_prompt;
    // The field list and the prompt edit share row 1; ShowState shows whichever one the page marks
    // visible.
    auto* fieldRow = new wxBoxSizer(wxHORIZONTAL);
    fieldRow->Add(m_field, 1, centre);
    fieldRow->Add(m_prompt, 1, centre);
    grid->Add(Label(IDC_DATA_FIELD_LABEL), wxGBPosition(1, 0), wxDefaultSpan, centre);
    grid->Add(fieldRow, wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND);

    // Day or hour offset, and minute offset.
    const wxSize numberSize(FromDIP(60), -1);
    m_firstOffset = new wxTextCtrl(this, IDC_OFFSET_FIRST, wxEmptyString, wxDefaultPosition, numberSize);
    m_minutes = new wxTextCtrl(this, IDC_OFFSET_MINUTES, wxEmptyString, wxDefaultPosition, numberSize);
    m_controls[IDC_OFFSET_FIRST] = m_firstOffset;
    m_controls[IDC_OFFSET_MINUTES] = m_minutes;
    auto* offsetRow = new wxBoxSizer(wxHORIZONTAL);
    // The row holds the first offset edit, its spin and its unit, then the same three for minutes.
    // A wider gap after the first unit parts the two groups.
    for (int id : {IDC_OFFSET_FIRST, IDC_OFFSET_FIRST_SPIN, IDC_OFFSET_FIRST_UNIT, IDC_OFFSET_MINUTES,
                   IDC_OFFSET_MINUTES_SPIN, IDC_OFFSET_MINUTES_UNIT}) {
        wxWindow* window = nullptr;
        if (id == IDC_OFFSET_FIRST)
            window = m_firstOffset;
        else if (id == IDC_OFFSET_MINUTES)
            window = m_minutes;
        else if (id == IDC_OFFSET_FIRST_SPIN || id == IDC_OFFSET_MINUTES_SPIN) {
            auto* spin = new wxSpinButton(this, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            // The range is wide, but OnSpin vetoes every step, so only the page's reaction changes
            // the numbers.
            spin->SetRange(-100000, 100000);
            spin->Bind(wxEVT_SPIN_UP, &CDataSourcePanel::OnSpin, this);
            spin->Bind(wxEVT_SPIN_DOWN, &CDataSourcePanel::OnSpin, this);
            m_controls[id] = spin;
            window = spin;
        } else {
            window = Label(id);
        }
        offsetRow->Add(window, 0, centre | wxRIGHT, id == IDC_OFFSET_FIRST_UNIT ? gap * 2 : FromDIP(2));
    }
    grid->Add(Label(IDC_OFFSET_LABEL), wxGBPosition(2, 0), wxDefaultSpan, centre);
    grid->Add(offsetRow, wxGBPosition(2, 1), wxDefaultSpan, wxEXPAND);

    m_value = new CDataEdit(this, IDC_DATA_VALUE, FromDIP(wxSize(240, 60)));
    m_controls[IDC_DATA_VALUE] = m_value;
    grid->Add(Label(IDC_DATA_VALUE_LABEL), wxGBPosition(3, 0), wxDefaultSpan, wxALIGN_TOP | wxTOP, FromDIP(4));
    grid->Add(m_value, wxGBPosition(3, 1), wxDefaultSpan, wxEXPAND);

    m_names = new wxComboBox(this, IDC_SHARE_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_DROPDOWN);
    m_controls[IDC_SHARE_NAME] = m_names;
    if (const auto tip = CObjectSheet::GetToolTipText(IDC_SHARE_NAME))
        m_names->SetToolTip(ToWx(*tip));
    grid->Add(caption(IDC_SHARE_NAME), wxGBPosition(4, 0), wxDefaultSpan, centre);
    grid->Add(m_names, wxGBPosition(4, 1), wxDefaultSpan, centre | wxEXPAND);

    auto* advanced = new wxButton(this, IDC_DATA_ADVANCED, ToWx(m_page.Control(IDC_DATA_ADVANCED).text));
    m_controls[IDC_DATA_ADVANCED] = advanced;
    grid->Add(advanced, wxGBPosition(5, 1), wxDefaultSpan, wxALIGN_LEFT);
    // Column 1 takes the extra width and row 3, the value edit, the extra height.
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(3);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxEXPAND | wxRIGHT, gap * 2);
    top->Add(grid, 1, wxEXPAND);

    auto* sampleBox = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(m_page.Control(IDC_DATA_SAMPLE_GROUP).text));
    m_sample = new wxTextCtrl(sampleBox->GetStaticBox(), IDC_DATA_SAMPLE, wxEmptyString, wxDefaultPosition,
                              FromDIP(wxSize(-1, 44)), wxTE_MULTILINE | wxTE_READONLY);
    m_controls[IDC_DATA_SAMPLE] = m_sample;
    sampleBox->Add(m_sample, 1, wxEXPAND | wxALL, FromDIP(4));

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND | wxALL, FromDIP(10));
    outer->Add(sampleBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizer(outer);

    // The mnemonics of the captions the page owns.
    AddMnemonic(ToWx(m_page.Control(IDC_OFFSET_LABEL).text), IDC_OFFSET_FIRST);
    AddMnemonic(ToWx(m_page.Control(IDC_DATA_VALUE_LABEL).text), IDC_DATA_VALUE);
    AddMnemonic(ToWx(m_page.Control(IDC_DATA_ADVANCED).text), IDC_DATA_ADVANCED);

    m_list->Bind(wxEVT_LISTBOX, &CDataSourcePanel::OnListSelect, this);
    m_kind->Bind(wxEVT_COMBOBOX, &CDataSourcePanel::OnKind, this);
    m_field->Bind(wxEVT_CHOICE, &CDataSourcePanel::OnField, this);
    // The braced list needs one element type, so the CDataEdit is cast to its wxTextCtrl base.
    for (wxTextCtrl* edit : {m_prompt, m_firstOffset, m_minutes, static_cast<wxTextCtrl*>(m_value)})
        edit->Bind(wxEVT_TEXT, &CDataSourcePanel::OnEditText, this);
    m_names->Bind(wxEVT_COMBOBOX, &CDataSourcePanel::OnNameSelected, this);
    m_names->Bind(wxEVT_TEXT, &CDataSourcePanel::OnNameTyped, this);
    m_names->Bind(wxEVT_KILL_FOCUS, &CDataSourcePanel::OnNameFocusLost, this);
    advanced->Bind(wxEVT_BUTTON, &CDataSourcePanel::OnAdvanced, this);
    // Tool bar clicks arrive as a range of program ids from ID_SUB_NEW to ID_SUB_MOVEDOWN.
    Bind(wxEVT_MENU, &CDataSourcePanel::OnSubCommand, this, ID_SUB_NEW, ID_SUB_MOVEDOWN);
    // The list's context menu carries the same commands under their wx ids.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // The wx id is mapped back to the program id, so OnSubCommand sees the same ids as for
        // tool clicks.
        wxCommandEvent command(wxEVT_MENU, ProgramCommandId(event.GetId()));
        OnSubCommand(command);
    }, WxCommandId(ID_SUB_NEW), WxCommandId(ID_SUB_MOVEDOWN));
    Bind(wxEVT_CHAR_HOOK, &CDataSourcePanel::OnCharHook, this);

    // The page opens its advanced sheet through this runner, with this panel as the sheet's
    // parent.
    page.SetAdvancedRunner([this](CDataAdvancedSheet& sheet) { return RunDataAdvancedSheet(this, sheet); });
    ShowState();
}

void CDataSourcePanel::ShowList()
{
    CDataSourcePage& page = Page();
    // The list is reloaded when the page's list version or sub-string count differs from what was
    // shown.
    if (m_nListVersion != page.GetListVersion() || m_list->GetItemCount() != page.SubStrings().size()) {
        m_nListVersion = page.GetListVersion();
        m_list->Reload();
    }
    const int selection = page.Control(IDC_SUB_LIST).selection;
    if (m_list->GetSelection() != selection)
        m_list->SetSelection(selection);
}

void CDataSourcePanel::ShowNames()
{
    const CtlState& state = m_page.Control(IDC_SHARE_NAME);
    // The drop list is rebuilt only when its items differ from those last shown.
    if (m_shownNames != state.items) {
        wxArrayString items;
        for (const std::string& item : state.items)
            items.Add(ToWx(item));
        m_names->Set(items);
        m_shownNames = state.items;
    }
    // A selection of -1 leaves the box's choice alone, so a typed name keeps its text. ChangeValue
    // raises no wxEVT_TEXT.
    if (state.selection >= 0 && m_names->GetSelection() != state.selection)
        m_names->SetSelection(state.selection);
    if (m_names->GetValue() != ToWx(state.text))
        m_names->ChangeValue(ToWx(state.text));
}

void CDataSourcePanel::ShowEdit(wxTextCtrl* edit, int id)
{
    const CtlState& state = m_page.Control(id);
    const wxString text = ToWx(state.text);
    if (edit->GetValue() != text)
        edit->ChangeValue(text);
    // A read-only control stays enabled but cannot be typed into.
    edit->SetEditable(!state.readOnly);
}

void CDataSourcePanel::ShowState()
{
    if (!m_bBuilt)
        return;
    // While this flag is set, the handlers ignore the events that the changes below raise.
    m_bShowing = true;
    CDataSourcePage& page = Page();
    ShowList();

    const CtlState& kinds = page.Control(IDC_DATA_KIND);
    // The kinds are loaded again only when their count differs from the box's.
    if (m_kind->GetCount() != kinds.items.size())
        m_kind->SetKinds(kinds.items, kinds.itemData);
    if (m_kind->GetSelection() != kinds.selection)
        m_kind->SetSelection(kinds.selection);

    const CtlState& fields = page.Control(IDC_DATA_FIELD);
    if (m_shownFields != fields.items) {
        m_field->Clear();
        for (const std::string& item : fields.items)
            m_field->Append(ToWx(item));
        m_shownFields = fields.items;
    }
    // The field selection is set on every call, even when it is unchanged.
    m_field->SetSelection(fields.selection);

    for (int id : {IDC_DATA_FIELD_LABEL, IDC_OFFSET_LABEL, IDC_OFFSET_FIRST_UNIT, IDC_OFFSET_MINUTES_UNIT,
                   IDC_DATA_VALUE_LABEL}) {
        auto* label = static_cast<wxStaticText*>(m_controls[id]);
        if (label->GetLabel() != ToWx(page.Control(id).text))
            label->SetLabel(ToWx(page.Control(id).text));
    }
    ShowEdit(m_prompt, IDC_DATA_PROMPT);
    ShowEdit(m_firstOffset, IDC_OFFSET_FIRST);
    ShowEdit(m_minutes, IDC_OFFSET_MINUTES);
    ShowEdit(m_value, IDC_DATA_VALUE);
    // Return breaks lines in the value edit only when the page allows it; otherwise CDataEdit
    // turns Return into a click of OK.
    m_value->SetAllowReturn(page.AllowsReturn());
    ShowNames();

    const std::string& sample = page.Control(IDC_DATA_SAMPLE).text;
    if (m_sample->GetValue() != ToWx(sample))
        m_sample->ChangeValue(ToWx(sample));
    // The page gives the sample selection as byte offsets into UTF-8 text, and the edit counts
    // characters.
    const long from = CharPosition(sample, page.GetSampleSelStart());
    m_sample->SetSelection(from, CharPosition(sample, page.GetSampleSelEnd()));
    m_sample->ShowPosition(from);

    // A new face applies to the value edit, the list and the sample; an empty face leaves the
    // panel's own font.
    if (m_shownFace != page.GetValueFontFace()) {
        m_shownFace = page.GetValueFontFace();
        wxFont font = GetFont();
        if (!m_shownFace.empty())
            font.SetFaceName(ToWx(m_shownFace));
        for (wxWindow* window : {static_cast<wxWindow*>(m_value), static_cast<wxWindow*>(m_list),
                                 static_cast<wxWindow*>(m_sample)})
            window->SetFont(font);
    }

    for (int command : kSubCommands)
        m_tools->EnableTool(command, page.Control(command).enabled);
    // Only controls the page knows get their visibility and enabled state from it; the others keep
    // theirs.
    for (const auto& [id, window] : m_controls) {
        if (!page.HasControl(id))
            continue;
        const CtlState& state = page.Control(id);
        window->Show(state.visible);
        window->Enable(state.enabled);
    }
    // Cleared before LinkCaptions and Layout, which change no control values.
    m_bShowing = false;
    LinkCaptions();
    Layout();
}

void CDataSourcePanel::OnListSelect(wxCommandEvent& event)
{
    if (m_bShowing)
        return;
    // The selection is written before Forward, so the page reacts to the new value.
    m_page.SetSelection(IDC_SUB_LIST, event.GetSelection());
    Forward(IDC_SUB_LIST, PageEvent::Changed);
}

void CDataSourcePanel::OnKind(wxCommandEvent& event)
{
    if (m_bShowing)
        return;
    m_page.SetSelection(IDC_DATA_KIND, event.GetSelection());
    Forward(IDC_DATA_KIND, PageEvent::Changed);
}

void CDataSourcePanel::OnField(wxCommandEvent& event)
{
    if (m_bShowing)
        return;
    m_page.SetSelection(IDC_DATA_FIELD, event.GetSelection());
    Forward(IDC_DATA_FIELD, PageEvent::Changed);
}

void CDataSourcePanel::OnEditText(wxCommandEvent& event)
{
    if (m_bShowing)
        return;
    // The edit's window id is its page control id, so one handler serves all four edits.
    m_page.SetText(event.GetId(), event.GetString().utf8_string());
    Forward(event.GetId(), PageEvent::Changed);
}

void CDataSourcePanel::OnNameSelected(wxCommandEvent& event)
{
    if (m_bShowing)
        return;
    m_page.SetSelection(IDC_SHARE_NAME, event.GetSelection());
    Forward(IDC_SHARE_NAME, PageEvent::Changed);
}

void CDataSourcePanel::OnNameTyped(wxCommandEvent& event)
{
    if (m_bShowing)
        return;
    // A typed name: no entry is chosen until the box is left.
    m_page.SetSelection(IDC_SHARE_NAME, -1);
    m_page.SetText(IDC_SHARE_NAME, event.GetString().utf8_string());
}

void CDataSourcePanel::OnNameFocusLost(wxFocusEvent& event)
{
    // Skipped first so that wx still completes the focus change.
    event.Skip();
    if (m_bShowing)
        return;
    // Let the focus move first; then the page may replace the sub-string.
    CallAfter([this] { Forward(IDC_SHARE_NAME, PageEvent::KillFocus); });
}

void CDataSourcePanel::OnSpin(wxSpinEvent& event)
{
    event.Veto(); // the spin's own position is never used
    // The event type picks SpinUp or SpinDown, and the id tells which offset was spun.
    Forward(event.GetId(), event.GetEventType() == wxEVT_SPIN_UP ? PageEvent::SpinUp : PageEvent::SpinDown);
}

void CDataSourcePanel::OnSubCommand(wxCommandEvent& event)
{
    // Commands the page marks disabled are dropped, so a tool or menu click can't get round the
    // page's state.
    if (!m_page.Control(event.GetId()).enabled)
        return;
    Forward(event.GetId(), PageEvent::Clicked);
}

void CDataSourcePanel::OnAdvanced(wxCommandEvent&)
{
    // The page handles the click and runs the sheet through the runner set in Build.
    Forward(IDC_DATA_ADVANCED, PageEvent::Clicked);
}

} // namespace glyph
