/*
 * Builds and runs the window of one GUI-free control page. Build turns the page's layout rows into
 * wx controls on a grid-bag sizer, once, and binds the panel's handlers. ShowState copies each
 * control's CtlState from the page into its window; m_bShowing stays set meanwhile so that events
 * raised by those writes are not fed back. User input reaches the On* handlers, which store the
 * value in the page and call Forward: the page handles the event, every control is redrawn, then
 * the owner's callback runs. Caption mnemonics feed an Alt-key hook, and whole-row texts are
 * rewrapped on each resize.
 */
#include "dialogs/wx/PagePanel.h"

#include "dialogs/FontPage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/FontExampleWnd.h"
#include "dialogs/wx/FontNameBox.h"
#include "platform/Paths.h"
#include "services/Resources.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

namespace glyph {

namespace {

// Page texts are held as UTF-8, so every text handed to wx passes through this conversion.
wxString ToWx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// An empty name skips loading and returns a default-constructed bitmap; any other name is looked
// up under the data folder and read as a PNG.
wxBitmap PictureOf(const std::string& file)
{
    wxBitmap bitmap;
    if (!file.empty())
        bitmap.LoadFile(ToWx(GetDataFolder() + "/" + file), wxBITMAP_TYPE_PNG);
    return bitmap;
}

// Reads a list control's entries back as UTF-8, so that ShowState can compare a wxChoice's current
// entries with the page's and refill it only when they differ.
std::vector<std::string> Items(const wxItemContainerImmutable& list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.emplace_back(list.GetString(i).utf8_string());
    return items;
}

// The room of a sheet's tabs, in dialog units (they follow the font): the largest
// object and data page in either language (the data page of the Time kind in
// English the widest), with the tabs themselves.
const wxSize kSheetRoom{400, 248};

// An edit field's width, unless its text asks for more.
constexpr int kEditWidth = 140;

} // namespace

// ConvertDialogToPixels scales kSheetRoom by the book's font, so the reserved room grows and
// shrinks with the font just as the pages' controls do.
void ReserveSheetRoom(wxBookCtrlBase& book) { book.SetMinSize(book.ConvertDialogToPixels(kSheetRoom)); }

// The panel takes the page's dialog id as its window id. Nothing is built here, because Build
// needs the page to have been created first.
CPagePanel::CPagePanel(wxWindow* parent, CControlPage& page, std::function<void()> changed)
    : wxPanel(parent, page.GetDialogId()), m_page(page), m_changed(std::move(changed))
{
}

// Creates the wx window for one control kind as a child of this panel, under the control's own id,
// so that its command events reach the panel's handlers with that id. Values such as edit texts,
// list entries and selections are left to ShowState.
wxWindow* CPagePanel::MakeControl(int id, const CtlState& state)
{
    wxWindow* window = nullptr;
    switch (state.kind) {
    case CtlKind::Label:
        window = new wxStaticText(this, id, ToWx(state.text));
        break;
    case CtlKind::Edit:
        window = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(kEditWidth, -1));
        break;
    case CtlKind::MultiEdit:
        window = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(-1, 70), wxTE_MULTILINE);
        break;
    case CtlKind::NumberEdit:
        // The digits filter rejects any key but a digit, so no sign or decimal point can be typed
        // into the field.
        window = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(kEditWidth, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
        break;
    case CtlKind::DropList:
        window = new wxChoice(this, id);
        break;
    case CtlKind::Combo:
        window = new wxComboBox(this, id);
        break;
    case CtlKind::Check:
        window = new wxCheckBox(this, id, ToWx(state.text));
        break;
    case CtlKind::Radio:
        // The first radio button of a page starts its group.
        window = new wxRadioButton(this, id, ToWx(state.text), wxDefaultPosition, wxDefaultSize,
                                   m_controls.empty() ? wxRB_GROUP : 0);
        break;
    case CtlKind::Button:
        window = new wxButton(this, id, ToWx(state.text));
        break;
    case CtlKind::Spin: {
        // The range of -1000 to 1000 keeps the button from reaching an end, and each veto keeps
        // its position unchanged. A click therefore reaches the page only as SpinUp or SpinDown,
        // and the page changes its own field.
        auto* spin = new wxSpinButton(this, id, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(-1000, 1000);
        spin->Bind(wxEVT_SPIN_UP, [this, id](wxSpinEvent& event) {
            event.Veto(); // the spin's own position is never used
            Forward(id, PageEvent::SpinUp);
        });
        spin->Bind(wxEVT_SPIN_DOWN, [this, id](wxSpinEvent& event) {
            event.Veto();
            Forward(id, PageEvent::SpinDown);
        });
        window = spin;
        break;
    }
    case CtlKind::Sample:
        window = new CFontExampleWnd(this, id, wxSize(-1, 80));
        break;
    case CtlKind::FontBox:
        window = new CFontNameBox(this, id, wxSize(220, -1));
        break;
    case CtlKind::Picture:
        // The file name is recorded so that ShowState reloads the bitmap only when the page names
        // a different file.
        window = new wxStaticBitmap(this, id, PictureOf(state.text));
        m_shownPictures[id] = state.text;
        break;
    }
    // Only ids for which the object sheet has a tip text get a tooltip.
    if (const auto tip = CObjectSheet::GetToolTipText(id))
        window->SetToolTip(ToWx(*tip));
    return window;
}

// Returns at once before the page is created or after the first build. Each layout row puts its
// caption in the column's first grid column, its control in the next, and an optional second
// control and unit in the two after that. Hidden controls are still made, so showing them later
// needs no rebuild.
void CPagePanel::Build()
{
    if (m_bBuilt || !m_page.IsCreated())
        return;
    m_bBuilt = true;
    auto* grid = new wxGridBagSizer(4, 8);
    grid->SetEmptyCellSize(wxSize(0, 0)); // rows whose controls are hidden take no room
    int row = 0;
    int column = 0; // the grid column of the rows' captions
    int rows = 0;   // the rows of the tallest column
    std::vector<int> growingRows;
    // Starts with one entry for the first column of rows; each column break pushes another.
    std::vector<int> captionWidths{0}; // each column's widest caption, shown or hidden
    for (const PageRow& line : m_page.Layout()) {
        // A row with no control, or whose control the page lacks, is skipped whole, with no
        // caption and no grid row.
        if (line.controlId == 0 || !m_page.HasControl(line.controlId))
            continue;
        // Testing row > 0 keeps a break on the first placed row from leaving an empty column
        // behind.
        if (line.newColumn && row > 0) {
            // The next column of rows begins at the top, after a gap column.
            rows = std::max(rows, row);
            row = 0;
            // Each column of rows spans grid columns column to column+3, with the 20-pixel gap in
            // the grid column after it. Example: the first column uses 0 to 3, the gap sits at 4
            // and the second column starts at 5.
            column += 5;
            captionWidths.push_back(0);
            grid->Add(20, 0, wxGBPosition(0, column - 1));
        }
        if (line.groupId != 0) {
            // A group opens with its caption, in bold, over the whole row.
            // Measured in its bold font: GTK draws it wider than wx measures the label.
            const wxString text = ToWx(LoadResourceString(line.groupId));
            auto* group = new wxStaticText(this, wxID_ANY, text);
            group->SetFont(group->GetFont().Bold());
            wxSize least = group->GetTextExtent(text);
            least.IncTo(group->GetBestSize());
            group->SetMinSize(least);
            // The caption spans all four grid columns of its column; it gets a top margin of 6
            // except on a column's first row.
            grid->Add(group, wxGBPosition(row, column), wxGBSpan(1, 4), wxALIGN_CENTER_VERTICAL | wxTOP, row == 0 ? 0 : 6);
            ++row;
        }
        wxWindow* caption = nullptr;
        // A caption control the page owns is kept in m_controls and updated like any other
        // control. Without one, a caption is loaded from the string table by dialog and control id
        // and kept in m_captions, so that it follows its control's enabled and visible state. An
        // empty string gives no caption.
        if (line.captionId != 0 && m_page.HasControl(line.captionId)) {
            caption = MakeControl(line.captionId, m_page.Control(line.captionId));
            m_controls[line.captionId] = caption;
        } else {
            const std::string text = LoadResourceString(CaptionTextId(m_page.GetDialogId(), line.controlId));
            if (!text.empty()) {
                auto* label = new wxStaticText(this, wxID_ANY, ToWx(text));
                m_captions[line.controlId] = label;
                caption = label;
            }
        }
        wxWindow* control = MakeControl(line.controlId, m_page.Control(line.controlId));
        m_controls[line.controlId] = control;
        // A multi-line edit (a script, a remark) takes the page's spare height.
        const bool grows = m_page.Control(line.controlId).kind == CtlKind::MultiEdit;
        if (grows)
            growingRows.push_back(row);
        // The mnemonic and the caption's width are taken even when the row starts out hidden, so
        // they hold once it appears.
        if (caption != nullptr) {
            AddMnemonic(caption->GetLabel(), line.controlId);
            captionWidths.back() = std::max(captionWidths.back(), caption->GetBestSize().x);
        }
        // A growing row gets no vertical centring, so with wxEXPAND its control fills the row's
        // whole height.
        const int flags = grows ? 0 : wxALIGN_CENTER_VERTICAL;
        if (line.wide && caption == nullptr) {
            // A text over the whole row would give its width to the last column (where
            // the grid puts what a spanning item needs beyond the columns it covers),
            // squeezing the growing one: its width never counts.
            if (auto* text = dynamic_cast<wxStaticText*>(control); text != nullptr)
                m_rowTexts[line.controlId] = text;
            grid->Add(control, wxGBPosition(row, column), wxGBSpan(1, 4), flags | wxEXPAND);
        } else {
            if (caption != nullptr)
                grid->Add(caption, wxGBPosition(row, column), wxGBSpan(1, 1), flags);
            // A wide row that has a caption spans the control over grid columns column+1 to
            // column+3.
            grid->Add(control, wxGBPosition(row, column + 1), wxGBSpan(1, line.wide ? 3 : 1), flags | wxEXPAND);
            if (line.secondId != 0 && m_page.HasControl(line.secondId)) {
                wxWindow* second = MakeControl(line.secondId, m_page.Control(line.secondId));
                m_controls[line.secondId] = second;
                grid->Add(second, wxGBPosition(row, column + 2), wxGBSpan(1, 1), flags);
            }
            if (line.unitId != 0 && m_page.HasControl(line.unitId)) {
                wxWindow* unit = MakeControl(line.unitId, m_page.Control(line.unitId));
                m_controls[line.unitId] = unit;
                grid->Add(unit, wxGBPosition(row, column + 3), wxGBSpan(1, 1), flags);
            }
        }
        ++row;
    }
    // Each captions' column is as wide as its widest caption, hidden ones too: a row
    // that appears (a corner radius) leaves the fields where they stood.
    rows = std::max(rows, row);
    // A column that never had a caption gets no spacer, and its caption grid column stays zero
    // wide.
    for (std::size_t c = 0; c < captionWidths.size(); ++c)
        if (captionWidths[c] > 0)
            grid->Add(captionWidths[c], 0, wxGBPosition(rows, static_cast<int>(c) * 5));
    // Grid columns 1, 6, 11 and so on hold each column's controls; column + 1 is the last one, so
    // every control column shares the spare width.
    for (int c = 1; c <= column + 1; c += 5)
        grid->AddGrowableCol(c);
    for (const int grows : growingRows)
        grid->AddGrowableRow(static_cast<std::size_t>(grows));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    // This 10-pixel border on each side is what FitRowTexts subtracts as its 20.
    outer->Add(grid, 1, wxALL | wxEXPAND, 10);
    SetSizer(outer);

    // These command events travel up from the child controls, so binding them once on the panel
    // reaches every control.
    Bind(wxEVT_TEXT, &CPagePanel::OnText, this);
    Bind(wxEVT_CHOICE, &CPagePanel::OnChoice, this);
    Bind(wxEVT_COMBOBOX, &CPagePanel::OnCombo, this);
    Bind(wxEVT_CHECKBOX, &CPagePanel::OnCheck, this);
    Bind(wxEVT_RADIOBUTTON, &CPagePanel::OnRadio, this);
    Bind(wxEVT_BUTTON, &CPagePanel::OnButton, this);
    Bind(wxEVT_CHAR_HOOK, &CPagePanel::OnCharHook, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FitRowTexts();
        event.Skip();
    });
    // Focus events do not travel up to the panel, so KillFocus is bound on each text, combo and
    // choice window itself; other kinds never send it to the page.
    for (const auto& [id, window] : m_controls)
        if (dynamic_cast<wxTextCtrl*>(window) || dynamic_cast<wxComboBox*>(window) || dynamic_cast<wxChoice*>(window))
            window->Bind(wxEVT_KILL_FOCUS, &CPagePanel::OnKillFocus, this);
    ShowState();
}

// Each value is written only where it differs from what is shown, so an edit keeps its cursor and
// lists are not refilled without need. After the controls, the font sample is redrawn if its
// version changed, captions are relinked, row texts rewrapped and the panel laid out.
void CPagePanel::ShowState()
{
    // Before Build there are no windows to update.
    if (!m_bBuilt)
        return;
    m_bShowing = true;
    for (const auto& [id, window] : m_controls) {
        const CtlState& state = m_page.Control(id);
        const wxString text = ToWx(state.text);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
            // ChangeValue sends no wxEVT_TEXT, and the comparison keeps the cursor where it was
            // when the text is unchanged.
            if (edit->GetValue() != text)
                edit->ChangeValue(text);
            edit->SetEditable(!state.readOnly);
            if (state.wholeText)
                ShowWholeText(*edit);
        } else if (auto* names = dynamic_cast<CFontNameBox*>(window)) {
            if (m_shownItems[id] != state.items) {
                names->SetFaces(state.items, state.itemData);
                m_shownItems[id] = state.items;
            }
            names->SetSelection(state.selection);
        } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
            if (m_shownItems[id] != state.items) {
                wxArrayString items;
                for (const std::string& item : state.items)
                    items.Add(ToWx(item));
                combo->Set(items);
                m_shownItems[id] = state.items;
            }
            // A negative selection leaves the combo's selection untouched; the text set after it
            // wins either way.
            if (state.selection >= 0)
                combo->SetSelection(state.selection);
            if (combo->GetValue() != text)
                combo->ChangeValue(text);
        } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
            if (Items(*choice) != state.items) {
                choice->Clear();
                for (const std::string& item : state.items)
                    choice->Append(ToWx(item));
            }
            // A selection of -1 (wxNOT_FOUND) shows no entry selected.
            choice->SetSelection(state.selection);
        } else if (auto* check = dynamic_cast<wxCheckBox*>(window)) {
            check->SetLabel(text);
            check->SetValue(state.checked);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
            radio->SetLabel(text);
            // Only a checked radio is written: checking one clears the others in its group, so a
            // false state is left to whichever sibling is checked.
            if (state.checked)
                radio->SetValue(true);
        } else if (auto* button = dynamic_cast<wxButton*>(window)) {
            button->SetLabel(text);
        } else if (auto* picture = dynamic_cast<wxStaticBitmap*>(window)) {
            if (m_shownPictures[id] != state.text) {
                picture->SetBitmap(PictureOf(state.text));
                m_shownPictures[id] = state.text;
            }
        } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
            if (label->GetLabel() != text)
                label->SetLabel(text);
        }
        // Enable and Show apply to every kind, and a caption made for a control follows it.
        window->Enable(state.enabled);
        window->Show(state.visible);
        if (const auto caption = m_captions.find(id); caption != m_captions.end()) {
            caption->second->Enable(state.enabled);
            caption->second->Show(state.visible);
        }
    }
    // Only a font page has a sample. m_nSampleVersion starts at -1, so any other version is drawn
    // on the first pass, and later only when the page bumps it.
    if (auto* font = dynamic_cast<CFontPage*>(&m_page); font != nullptr && font->GetSampleVersion() != m_nSampleVersion) {
        m_nSampleVersion = font->GetSampleVersion();
        LOGFONT sample;
        int spacing = 0;
        auto* window = dynamic_cast<CFontExampleWnd*>(m_controls[IDC_FONT_SAMPLE]);
        // The font is asked for at 96 DPI times the content scale (192 at a scale of 2); if the
        // page supplies no font, the sample keeps the one it has.
        if (window != nullptr && font->GetSampleFont(GetContentScaleFactor() * 96, sample, spacing))
            window->SetSampleFont(sample, spacing);
    }
    m_bShowing = false;
    LinkCaptions();
    FitRowTexts();
    Layout();
}

// A row whose control was never made or is no longer on the page links nothing.
void CPagePanel::LinkCaptions()
{
    for (const PageRow& line : m_page.Layout()) {
        const auto control = m_controls.find(line.controlId);
        if (control == m_controls.end() || !m_page.HasControl(line.controlId))
            continue;
        wxStaticText* caption = nullptr;
        if (line.captionId != 0) {
            const auto owned = m_controls.find(line.captionId);
            caption = owned != m_controls.end() ? dynamic_cast<wxStaticText*>(owned->second) : nullptr;
        } else if (const auto made = m_captions.find(line.controlId); made != m_captions.end()) {
            caption = made->second;
        }
        // Of the rows one caption heads, the shown one's control is the one it labels.
        if (caption != nullptr && m_page.Control(line.controlId).visible)
            LabelControl(*caption, *control->second);
    }
}

void CPagePanel::ShowWholeText(wxTextCtrl& edit)
{
    // The field grows with its text, up to half the screen's width, so that the
    // dialog still fits; a longer text reads whole in the field's tip.
    const wxString text = edit.GetValue();
    if (edit.GetToolTipText() != text) {
        if (text.empty())
            edit.UnsetToolTip();
        else
            edit.SetToolTip(text);
    }
    // Half the client width of the display the panel is on, e.g. 960 on a 1920-pixel screen.
    const int most = wxDisplay(this).GetClientArea().GetWidth() / 2;
    // The text with room for the field's frame and padding and the cursor after the
    // last character, in the field's font. (GTK's measure of a field from its text
    // goes by the size the field asks for already, so it never grows.)
    const int wanted = edit.GetTextExtent(text).x + 2 * edit.GetCharHeight();
    // The std::max keeps the upper bound from falling below kEditWidth on a narrow screen.
    // Example: a 500-pixel text with a 16-pixel character height wants 532, which lies within 140
    // to 960 and is used as it is.
    const int width = std::clamp(wanted, kEditWidth, std::max(kEditWidth, most));
    // The minimum size is written only when it changes, so an unchanged text causes no new layout.
    if (edit.GetMinSize().x != width)
        edit.SetMinSize(wxSize(width, edit.GetMinSize().y));
}

void CPagePanel::FitRowTexts()
{
    // The room inside the page's margins, once the page has its size.
    const int room = GetClientSize().x - 20;
    for (const auto& [id, label] : m_rowTexts) {
        const wxString text = ToWx(m_page.Control(id).text);
        // Wrap writes line breaks into the label, so the page's text is set back first; this
        // undoes an earlier wrap when the page grows wider.
        if (label->GetLabel() != text)
            label->SetLabel(text);
        if (room > 0 && label->GetTextExtent(text).x > room)
            label->Wrap(room);
        // A minimum width of 1 keeps the text from widening any grid column, while the height of
        // the wrapped lines is kept.
        label->SetMinSize(wxSize(1, label->GetBestSize().y));
    }
}

// An id with no window is ignored; only text fields get their contents selected.
void CPagePanel::FocusControl(int id)
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        return;
    it->second->SetFocus();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(it->second))
        edit->SelectAll();
}

// The order matters: the page handles the event, every control is redrawn from its new state, then
// the owner's callback runs and already sees the controls matching the page.
void CPagePanel::Forward(int id, PageEvent event)
{
    if (m_bShowing)
        return;
    m_page.Handle(id, event);
    ShowState();
    if (m_changed)
        m_changed();
}

// The new text is stored before Changed is handled, so the page's handler reads the typed value.
void CPagePanel::OnText(wxCommandEvent& event)
{
    if (m_bShowing || !m_page.HasControl(event.GetId()))
        return;
    m_page.SetText(event.GetId(), event.GetString().utf8_string());
    Forward(event.GetId(), PageEvent::Changed);
}

void CPagePanel::OnChoice(wxCommandEvent& event)
{
    if (m_bShowing || !m_page.HasControl(event.GetId()))
        return;
    m_page.SetSelection(event.GetId(), event.GetSelection());
    Forward(event.GetId(), PageEvent::Changed);
}

void CPagePanel::OnCombo(wxCommandEvent& event)
{
    if (m_bShowing || !m_page.HasControl(event.GetId()))
        return;
    // Only the selection is stored here; typed text in a combo reaches the page through OnText.
    m_page.SetSelection(event.GetId(), event.GetSelection());
    Forward(event.GetId(), PageEvent::Changed);
}

void CPagePanel::OnCheck(wxCommandEvent& event)
{
    if (m_bShowing || !m_page.HasControl(event.GetId()))
        return;
    m_page.SetChecked(event.GetId(), event.IsChecked());
    Forward(event.GetId(), PageEvent::Clicked);
}

void CPagePanel::OnRadio(wxCommandEvent& event)
{
    if (m_bShowing || !m_page.HasControl(event.GetId()))
        return;
    // wx sends no event for the radio that turns off, so only the clicked one is marked.
    m_page.SetChecked(event.GetId(), true);
    Forward(event.GetId(), PageEvent::Clicked);
}

// A button has no value to store, so the click goes straight to the page.
void CPagePanel::OnButton(wxCommandEvent& event)
{
    if (!m_page.HasControl(event.GetId())) {
        event.Skip(); // the sheet's own buttons
        return;
    }
    Forward(event.GetId(), PageEvent::Clicked);
}

// Takes the letter after the first single ampersand, lower-cased, as the key for controlId.
// Example: "Se&ts:" gives 't', while "A && B" gives none. emplace keeps the first control when two
// captions share a letter, and a trailing '&' is never read.
void CPagePanel::AddMnemonic(const wxString& caption, int controlId)
{
    for (std::size_t i = 0; i + 1 < caption.length(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        m_mnemonics.emplace(static_cast<wxChar>(wxTolower(caption[i + 1])), controlId);
        return;
    }
}

void CPagePanel::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Only Alt alone with an ASCII key is looked up; wx reports letter keys in upper case, hence
    // the lower-casing.
    if (event.GetModifiers() == wxMOD_ALT && key > 0 && key < 128) {
        const auto it = m_mnemonics.find(static_cast<wxChar>(wxTolower(key)));
        if (it != m_mnemonics.end()) {
            wxWindow* control = m_controls[it->second];
            // A hidden or disabled control is passed over, and the key goes on to GTK's own
            // caption handling.
            if (control->IsShownOnScreen() && control->IsEnabled()) {
                FocusControl(it->second);
                return;
            }
        }
    }
    event.Skip();
}

void CPagePanel::OnKillFocus(wxFocusEvent& event)
{
    // Skipped first, so wx still completes its own handling of the focus loss even when the page
    // is not told.
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr || m_bShowing || !m_page.HasControl(window->GetId()))
        return;
    // Let the focus move first; then the page may rewrite what was typed.
    const int id = window->GetId();
    // CallAfter runs once the focus has moved, so the page's rewrite of the field does not disturb
    // the change of focus.
    CallAfter([this, id] { Forward(id, PageEvent::KillFocus); });
}

} // namespace glyph
