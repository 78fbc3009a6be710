#include "dialogs/wx/ObjectSheetWnd.h"

#include "dialogs/DataSourcePage.h"
#include "dialogs/wx/BookKeys.h"
#include "dialogs/wx/DataSourcePanel.h"
#include "dialogs/wx/DialogCentring.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/StockButtons.h"
#include "objects/DrawObj.h"
#include "services/Resources.h"

#include <wx/bookctrl.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <algorithm>

namespace glyph {

namespace {

// String ids of the window's texts.
constexpr int IDS_PICTURE_FILE_FILTER = 14018;
constexpr int kOpenChooserTitle = 61440; // "Open", the title of every open chooser

wxString ToWx(const std::string& text)
{
    return wxString::FromUTF8(text);
}


// A chooser filter written "text|patterns|...||" as wx wants it: no empty pair at the end.
wxString FileFilter(std::string filter)
{
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    return ToWx(filter);
}

} // namespace

CObjectSheetWnd::CObjectSheetWnd(wxWindow* parent, const std::string& caption) : m_sheet(caption, *this)
{
    Create(parent, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL | wxHELP);
    PlainStockButtons(*this);
    ReserveSheetRoom(*GetBookCtrl());
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CObjectSheetWnd::OnPageChanged, this);
    TurnPagesByKeys(*this, *GetBookCtrl());
    Bind(wxEVT_BUTTON, &CObjectSheetWnd::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CObjectSheetWnd::OnHelp, this, wxID_HELP);
    // GTK gives some controls their final size only once the sheet is on the screen:
    // then the sheet grows where its page needs more room.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { GrowToFit(); });
    });
}

CObjectSheetWnd::~CObjectSheetWnd()
{
    // Panels not in the book (removed pages) are still our children; the book's
    // panels go with the book. Either way wx deletes them before the sheet's pages.
    DestroyChildren();
}

int CObjectSheetWnd::SetObject(CDrawObj* object)
{
    const int start = m_sheet.SetObject(object);
    SyncPages();
    GetBookCtrl()->InvalidateBestSize();
    LayoutDialog();
    return start;
}

CPagePanel* CObjectSheetWnd::PanelOf(const CObjectPage& page) const
{
    const auto it = m_panels.find(&page);
    return it == m_panels.end() ? nullptr : it->second;
}

void CObjectSheetWnd::SyncPages()
{
    m_bSyncing = true;
    wxBookCtrlBase* book = GetBookCtrl();
    const std::vector<CObjectPage*>& pages = m_sheet.Pages();
    // Tabs the sheet no longer has leave the book, their windows kept hidden for when
    // they come back; tabs it gained go in at their places. The others stay where
    // they are: the page whose control asked for the change is never taken out.
    for (std::size_t i = book->GetPageCount(); i-- > 0;) {
        wxWindow* panel = book->GetPage(i);
        const bool kept = std::any_of(pages.begin(), pages.end(), [&](const CObjectPage* page) {
            return PanelOf(*page) == panel;
        });
        if (!kept) {
            book->RemovePage(i);
            panel->Hide();
        }
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        CObjectPage* page = pages[i];
        CPagePanel* panel = PanelOf(*page);
        if (panel == nullptr) {
            const auto changed = [this] { SyncPages(); };
            if (page == m_sheet.DataSourcePage())
                panel = new CDataSourcePanel(book, m_sheet.DataSource(), changed);
            else
                panel = new CPagePanel(book, *page, changed);
            m_panels[page] = panel;
        }
        if (i < book->GetPageCount() && book->GetPage(i) == panel)
            continue;
        if (const int at = book->FindPage(panel); at != wxNOT_FOUND)
            book->RemovePage(static_cast<std::size_t>(at));
        // A page taken out earlier was hidden, and GTK gives a hidden page no tab:
        // it is shown again as it goes back in.
        panel->Show();
        book->InsertPage(i, panel, ToWx(page->GetTitle()));
    }
    for (CObjectPage* page : pages) {
        CPagePanel* panel = PanelOf(*page);
        if (page->IsCreated() && !panel->IsBuilt())
            panel->Build();
    }
    const int active = m_sheet.GetActiveIndex();
    if (active >= 0 && book->GetSelection() != active)
        book->ChangeSelection(static_cast<std::size_t>(active));
    if (wxWindow* shown = book->GetCurrentPage())
        shown->Show();
    m_bSyncing = false;
    GrowToFit();
}

void CObjectSheetWnd::GrowToFit()
{
    wxBookCtrlBase* book = GetBookCtrl();
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        book->GetPage(i)->InvalidateBestSize();
    book->InvalidateBestSize();
    // The book keeps the room reserved for every sheet, and grows to what its pages
    // need beyond it.
    wxSize least = book->GetMinSize();
    least.IncTo(book->GetBestSize());
    book->SetMinSize(least);
    if (GetSizer() == nullptr)
        return;
    const wxSize need = GetSizer()->ComputeFittingWindowSize(this);
    const wxSize now = GetSize();
    if (need.x > now.x || need.y > now.y) {
        SetSize(wxSize(std::max(need.x, now.x), std::max(need.y, now.y)));
        if (IsShown())
            CentreOnOwner(*this);
    }
    Layout();
    // The pages place their controls again at the sizes just measured.
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        book->GetPage(i)->Layout();
}

void CObjectSheetWnd::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (m_bSyncing)
        return;
    m_sheet.SetActivePage(event.GetSelection());
    if (CObjectPage* page = m_sheet.GetActivePage()) {
        CPagePanel* panel = PanelOf(*page);
        if (!panel->IsBuilt())
            panel->Build();
        panel->ShowState();
        GrowToFit();
    }
}

void CObjectSheetWnd::OnOK(wxCommandEvent&)
{
    if (!m_sheet.OnOK()) {
        // A page refused: it comes forward with its control focused.
        SyncPages();
        if (CObjectPage* page = m_sheet.GetActivePage()) {
            CPagePanel* panel = PanelOf(*page);
            panel->ShowState();
            panel->FocusControl(page->GetFocusRequest());
            page->ClearFocusRequest();
        }
        return;
    }
    if (IsModal())
        EndModal(wxID_OK);
    else {
        SetReturnCode(wxID_OK);
        Hide();
    }
}

void CObjectSheetWnd::OnHelp(wxCommandEvent&)
{
    ShowNoHelpBook(this);
}

std::optional<COLORREF> CObjectSheetWnd::ChooseColour(COLORREF initial)
{
    wxColourData data;
    data.SetColour(wxColour(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF));
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    const wxColour chosen = dialog.GetColourData().GetColour();
    return RGB(chosen.Red(), chosen.Green(), chosen.Blue());
}

std::optional<std::string> CObjectSheetWnd::ChoosePictureFile(const std::string& initial)
{
    const wxFileName name(ToWx(initial));
    // Titled as the program's other open choosers are, in the language in use.
    wxFileDialog dialog(this, ToWx(LoadResourceString(kOpenChooserTitle)), name.GetPath(), name.GetFullName(),
                        FileFilter(LoadResourceString(IDS_PICTURE_FILE_FILTER)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath().utf8_string();
}

int RunObjectSheet(wxWindow* parent, CDrawObj& object)
{
    CObjectSheetWnd sheet(parent, CObjectSheet::CaptionFor(object));
    sheet.SetObject(&object);
    return sheet.ShowModal() == wxID_OK ? SHEET_OK : SHEET_CANCEL;
}

} // namespace glyph
