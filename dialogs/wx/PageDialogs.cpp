#include "dialogs/wx/PageDialogs.h"

#include "dialogs/wx/BookKeys.h"
#include "dialogs/wx/DialogRoom.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/StockButtons.h"
#include "services/Resources.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace glyph {

namespace {

wxString ToWx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

} // namespace

CPageSheetWnd::CPageSheetWnd(wxWindow* parent, const std::string& caption, std::vector<CControlPage*> pages,
                             std::function<void(int index)> activate, std::function<void()> changed)
    : m_pages(std::move(pages)), m_activate(std::move(activate)), m_changed(std::move(changed))
{
    Create(parent, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    CreateButtons(wxOK | wxCANCEL | wxHELP);
    PlainStockButtons(*this);
    wxBookCtrlBase* book = GetBookCtrl();
    for (CControlPage* page : m_pages) {
        auto* panel = new CPagePanel(book, *page, [this] {
            if (m_changed)
                m_changed();
        });
        m_panels.push_back(panel);
        book->AddPage(panel, ToWx(page->GetTitle()));
    }
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CPageSheetWnd::OnPageChanged, this);
    TurnPagesByKeys(*this, *book);
    Bind(wxEVT_BUTTON, &CPageSheetWnd::OnOK, this, wxID_OK);
    Bind(wxEVT_CHILD_FOCUS, &CPageSheetWnd::OnChildFocus, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, wxID_HELP);
}

CPageSheetWnd::~CPageSheetWnd()
{
    // The panels go before the pages they show.
    DestroyChildren();
}

void CPageSheetWnd::AddBand(wxWindow* band)
{
    GetInnerSizer()->Insert(0, band, 0, wxEXPAND | wxBOTTOM, 5);
}

void CPageSheetWnd::Start()
{
    // Every page's controls are made now, so the dialog is sized for the largest.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        m_pages[i]->Create();
        m_panels[i]->Build();
    }
    ShowPage(0);
    LayoutDialog();
    Centre();
}

int CPageSheetWnd::GetActiveIndex() const
{
    return GetBookCtrl()->GetSelection();
}

int CPageSheetWnd::FocusedControlId() const
{
    return m_nFocusId;
}

void CPageSheetWnd::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    // Clicking OK moves the focus to the button, so the page's control that had it
    // last is kept; leaving the page forgets it.
    const int index = GetActiveIndex();
    for (wxWindow* window = event.GetWindow(); window != nullptr && index >= 0; window = window->GetParent()) {
        if (window->GetParent() == m_panels[index]) {
            m_nFocusId = m_pages[index]->HasControl(window->GetId()) ? window->GetId() : 0;
            return;
        }
    }
}

void CPageSheetWnd::ShowActiveState()
{
    const int index = GetActiveIndex();
    if (index >= 0)
        m_panels[index]->ShowState();
}

void CPageSheetWnd::ShowPage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    if (m_activate)
        m_activate(index);
    CPagePanel* panel = m_panels[index];
    if (!panel->IsBuilt())
        panel->Build();
    panel->ShowState();
    if (m_changed)
        m_changed();
}

void CPageSheetWnd::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    m_nFocusId = 0;
    ShowPage(event.GetSelection());
    GetBookCtrl()->InvalidateBestSize();
    Layout();
}

void CPageSheetWnd::OnOK(wxCommandEvent&)
{
    if (m_onOK)
        m_onOK();
    EndModal(wxID_OK);
}

CPageDialogWnd::CPageDialogWnd(wxWindow* parent, const std::string& caption, CControlPage& page,
                               const std::vector<PageDialogButton>& buttons,
                               std::function<bool(int id)> pressed, std::function<void()> changed)
    : wxDialog(parent, wxID_ANY, ToWx(caption)), m_page(page)
{
    m_page.Create();
    m_page.OnSetActive();
    // A changed text (the chooser's label line) may need more room than it had.
    m_panel = new CPagePanel(this, m_page, [this, changed = std::move(changed)] {
        if (changed)
            changed();
        LayoutKeepingRoom(*this);
    });
    m_panel->Build();
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_sizer->Add(m_panel, 1, wxEXPAND);
    std::vector<PlacedButton> placed;
    for (const PageDialogButton& given : buttons) {
        auto* button = new wxButton(this, given.id, ToWx(given.text));
        ShowTextAsGiven(*button);
        placed.push_back({button, given.place});
        button->Bind(wxEVT_BUTTON, [this, pressed, id = given.id](wxCommandEvent&) {
            if (pressed(id))
                EndModal(id);
        });
    }
    m_sizer->Add(MakeButtonRow(placed), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(m_sizer);
    SetEscapeId(wxID_CANCEL);
    Centre();
    KeepRoomWhenShown(*this);
}

void CPageDialogWnd::AddBand(wxWindow* band)
{
    m_sizer->Insert(0, band, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, 5);
    Fit();
    Centre();
}

} // namespace glyph
