#include "editor/wx/FormatBar.h"

#include "dialogs/wx/FontNameBox.h"
#include "document/Document.h"
#include "editor/MenuData.h"
#include "editor/wx/BarTexts.h"
#include "services/AppOptions.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace glyph {

namespace {

// How the buttons after the two combos look (their order is FormatBarCommands):
// command id, glyph drawn on the button, whether the view's update marks it. Their
// texts are their commands' strings (BarTexts).
struct FormatButton {
    int id;
    const char* glyph;
    bool marked = false;
};
constexpr FormatButton kButtons[] = {
    {32870, "B", true}, {32871, "I", true}, {32872, "U", true}, {32878, "W", true}, {32873, "A"},
    {32874, "<", true}, {32875, "=", true}, {32876, ">", true}, {32877, "#", true}, {32830, "G"},
    {32831, "g"},       {32769, "P"},
};
constexpr FormatButton kPlainButton{0, "?"};

const FormatButton& ButtonOf(int id)
{
    for (const FormatButton& button : kButtons)
        if (button.id == id)
            return button;
    return kPlainButton;
}
constexpr int kButtonSize = 16;

// The letters' font: the window font at 12 pixels. Finding the point size of a pixel
// height measures the font at one size after another, so the bar does it once.
wxFont LetterFont()
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, 12));
    return font;
}

// A button picture: a letter for the text styles, lines for the alignments.
wxBitmap ButtonBitmap(const FormatButton& button, const wxFont& letterFont)
{
    wxBitmap bitmap(kButtonSize, kButtonSize);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    const std::string glyph = button.glyph;
    const auto lines = [&](int align) {
        for (int row = 0; row < 5; ++row) {
            const int width = (row % 2 == 0 || align == 3) ? 12 : 8;
            const int x = align == 0 || align == 3 ? 2 : align == 1 ? 8 - width / 2 : 14 - width;
            dc.DrawLine(x, 3 + row * 2, x + width, 3 + row * 2);
        }
    };
    if (glyph == "<") {
        lines(0);
    } else if (glyph == "=") {
        lines(1);
    } else if (glyph == ">") {
        lines(2);
    } else if (glyph == "#") {
        lines(3);
    } else {
        wxFont font = letterFont;
        if (glyph == "B")
            font.MakeBold();
        if (glyph == "I")
            font.MakeItalic();
        if (glyph == "U")
            font.MakeUnderlined();
        if (glyph == "W") {
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(1, 1, 14, 14);
            dc.SetTextForeground(*wxWHITE);
        }
        dc.SetFont(font);
        const wxSize extent = dc.GetTextExtent(glyph);
        dc.DrawText(glyph, (kButtonSize - extent.x) / 2, (kButtonSize - extent.y) / 2);
        if (glyph == "A") {
            dc.SetBrush(*wxRED_BRUSH);
            dc.SetPen(*wxRED_PEN);
            dc.DrawRectangle(1, 13, 14, 3);
        }
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

CFormatBar::CFormatBar(wxWindow* parent, int language)
    : wxAuiToolBar(parent, FormatBarWxId(IDW_FORMATBAR), wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_GRIPPER),
      m_logic(language)
{
    const int charWidth = GetCharWidth();
    m_pName = new CFontNameBox(this, FormatBarWxId(IDC_FORMAT_FONTNAME), wxSize(charWidth * 48, -1)); // the bar owns it
    m_pSize = new wxComboBox(this, FormatBarWxId(IDC_FORMAT_FONTSIZE), wxEmptyString, wxDefaultPosition, wxSize(charWidth * 10, -1),
                             0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    AddControl(m_pName);
    AddControl(m_pSize);
    AddButtons();

    m_pName->Bind(wxEVT_COMBOBOX, &CFormatBar::OnNameSelected, this);
    m_pSize->Bind(wxEVT_COMBOBOX, &CFormatBar::OnSizeSelected, this);
    m_pSize->Bind(wxEVT_TEXT, &CFormatBar::OnSizeText, this);
    m_pSize->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        ApplySize();
        Notify(BARN_RETURN);
    });
    m_pName->Bind(wxEVT_SET_FOCUS, &CFormatBar::OnComboFocus, this);
    m_pSize->Bind(wxEVT_SET_FOCUS, &CFormatBar::OnComboFocus, this);
    m_pName->Bind(wxEVT_KILL_FOCUS, &CFormatBar::OnNameKillFocus, this);
    m_pSize->Bind(wxEVT_KILL_FOCUS, &CFormatBar::OnSizeKillFocus, this);
    m_pSize->Bind(wxEVT_KEY_DOWN, &CFormatBar::OnSizeKey, this);
    m_pSize->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        event.Skip();
        Notify(BARN_RETURN);
    });
    Bind(wxEVT_IDLE, &CFormatBar::OnIdle, this);
    ShowLogic();
}

void CFormatBar::AddButtons()
{
    const wxFont letterFont = LetterFont();
    for (const int command : FormatBarCommands()) {
        if (command == 0) {
            AddSeparator();
            continue;
        }
        const FormatButton& button = ButtonOf(command);
        AddTool(FormatBarWxId(command), wxString(), ButtonBitmap(button, letterFont), wxNullBitmap,
                button.marked ? wxITEM_CHECK : wxITEM_NORMAL, wxString(), wxString(), nullptr)
            ->SetUserData(command);
    }
    LabelBar(this);
}

void CFormatBar::SetLanguage(int language)
{
    LabelBar(this);
    m_logic.SetLanguage(language);
    ShowLogic();
}

void CFormatBar::SetDocument(CGMDoc* document)
{
    m_logic.SetDocument(document);
    ShowLogic();
}

bool CFormatBar::Notify(int code, FORMATBARNOTIFY* record)
{
    return m_pSink && m_pSink->FormatBarNotify(code, record);
}

void CFormatBar::NotifyFontChange(const std::string& face, int size)
{
    FORMATBARNOTIFY record;
    record.face = face;
    record.size = size;
    Notify(FBN_APPLY, &record);
}

bool CFormatBar::FocusInBar() const
{
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (w == this)
            return true;
    }
    return false;
}

void CFormatBar::RefreshFromView()
{
    if (FocusInBar())
        return;
    FORMATBARNOTIFY record;
    const bool answered = Notify(FBN_QUERY, &record);
    // Print-only mode unless the view's document is exempt from it.
    const bool printOnly =
        AppOptions().m_bPrintOnly && !(record.document && record.document->IsEditableInPrintOnlyMode());
    m_logic.Refresh(printOnly, answered, record.document, record.face, record.size);
    ShowLogic();
}

void CFormatBar::ShowLogic()
{
    m_bShowing = true;
    const FormatCombo& name = m_logic.NameCombo();
    if (m_pName->GetCount() != name.items.size() ||
        (!name.items.empty() && m_pName->GetString(0).utf8_string() != name.items.front()) ||
        (!name.items.empty() && m_pName->GetString(m_pName->GetCount() - 1).utf8_string() != name.items.back()))
        m_pName->SetFaces(name.items, name.itemData);
    if (m_pName->GetSelection() != name.selection)
        m_pName->SetSelection(name.selection);
    m_pName->Enable(name.enabled);

    const FormatCombo& size = m_logic.SizeCombo();
    if (m_shownSizes != size.items) {
        m_pSize->Clear();
        for (const std::string& item : size.items)
            m_pSize->Append(wxString::FromUTF8(item));
        m_shownSizes = size.items;
    }
    m_pSize->SetEditable(size.editable);
    if (size.selection >= 0) {
        if (m_pSize->GetSelection() != size.selection)
            m_pSize->SetSelection(size.selection);
    } else if (m_pSize->GetValue().utf8_string() != size.text) {
        m_pSize->SetSelection(wxNOT_FOUND);
        m_pSize->ChangeValue(wxString::FromUTF8(size.text));
    }
    m_pSize->Enable(size.enabled);
    m_bShowing = false;
}

void CFormatBar::ApplyName()
{
    if (!m_bNamePending)
        return;
    m_bNamePending = false;
    if (const auto face = m_logic.ApplyName()) {
        ShowLogic();
        NotifyFontChange(*face, 0);
    }
}

void CFormatBar::ApplySize()
{
    if (!m_bSizePending)
        return;
    m_bSizePending = false;
    if (const auto size = m_logic.ApplySize())
        NotifyFontChange(std::string(), *size);
}

void CFormatBar::OnNameSelected(wxCommandEvent&)
{
    if (m_bShowing)
        return;
    m_logic.NameSelected(m_pName->GetSelection());
    m_bNamePending = true;
    // Closing the list hands the focus back to the view, which applies the face.
    ApplyName();
    Notify(BARN_RETURN);
}

void CFormatBar::OnSizeSelected(wxCommandEvent&)
{
    if (m_bShowing)
        return;
    m_logic.SizeSelected(m_pSize->GetSelection());
    m_bSizePending = true;
    ApplySize();
    Notify(BARN_RETURN);
}

void CFormatBar::OnSizeText(wxCommandEvent&)
{
    if (m_bShowing)
        return;
    m_logic.SizeTyped(m_pSize->GetValue().utf8_string());
    m_bSizePending = true;
}

void CFormatBar::OnComboFocus(wxFocusEvent& event)
{
    event.Skip();
    Notify(BARN_SETFOCUS);
}

void CFormatBar::OnNameKillFocus(wxFocusEvent& event)
{
    event.Skip();
    Notify(BARN_KILLFOCUS);
    ApplyName();
}

void CFormatBar::OnSizeKillFocus(wxFocusEvent& event)
{
    event.Skip();
    Notify(BARN_KILLFOCUS);
    ApplySize();
}

void CFormatBar::OnSizeKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        m_pSize->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_ESCAPE:
        // Drops what was typed: the view's size again, then back to the view.
        m_bSizePending = false;
        m_pSize->SetSelection(wxNOT_FOUND);
        m_pSize->ChangeValue(wxString());
        {
            FORMATBARNOTIFY record;
            const bool answered = Notify(FBN_QUERY, &record);
            m_logic.Refresh(false, answered, record.document, record.face, record.size);
            ShowLogic();
        }
        Notify(BARN_RETURN);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        ApplySize();
        Notify(BARN_RETURN);
        return;
    case WXK_UP:
    case WXK_DOWN:
        if (!event.AltDown() && !event.ControlDown()) {
            m_pSize->Popup();
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

void CFormatBar::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    RefreshFromView();
}

} // namespace glyph
