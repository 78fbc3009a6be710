#include "dialogs/wx/DataAdvancedSheetWnd.h"

#include "dialogs/DataAdvancedSheet.h"
#include "dialogs/wx/BookKeys.h"
#include "dialogs/wx/PagePanel.h"
#include "dialogs/wx/StockButtons.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <algorithm>

namespace glyph {

CDataAdvancedSheetWnd::CDataAdvancedSheetWnd(wxWindow* parent, CDataAdvancedSheet& sheet) : m_sheet(sheet)
{
    Create(parent, wxID_ANY, wxString::FromUTF8(sheet.GetCaption()), wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    CreateButtons(wxOK | wxCANCEL);
    PlainStockButtons(*this);
    wxBookCtrlBase* book = GetBookCtrl();
    for (CObjectPage* page : sheet.Pages()) {
        auto* panel = new CPagePanel(book, *page, {});
        m_panels.push_back(panel);
        book->AddPage(panel, wxString::FromUTF8(page->GetTitle()));
    }
    // Pages are built when first shown: a page never shown writes nothing on OK.
    if (sheet.GetActiveIndex() < 0)
        sheet.SetActivePage(0);
    ShowActive();
    sheet.SetScriptReport([this](const std::string& text, const std::string& caption, bool error) {
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption),
                     wxOK | (error ? wxICON_EXCLAMATION : wxICON_INFORMATION), this);
    });
    ReserveSheetRoom(*book);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CDataAdvancedSheetWnd::OnPageChanged, this);
    TurnPagesByKeys(*this, *book);
    Bind(wxEVT_BUTTON, &CDataAdvancedSheetWnd::OnOK, this, wxID_OK);
    LayoutDialog();
}

CPagePanel* CDataAdvancedSheetWnd::PanelAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_panels.size()) ? m_panels[static_cast<std::size_t>(index)] : nullptr;
}

void CDataAdvancedSheetWnd::ShowActive()
{
    CPagePanel* panel = PanelAt(m_sheet.GetActiveIndex());
    if (panel == nullptr)
        return;
    panel->Build();
    panel->ShowState();
    // Grows (never shrinks) until the built page fits.
    panel->InvalidateBestSize();
    GetBookCtrl()->InvalidateBestSize();
    if (GetSizer() == nullptr)
        return;
    const wxSize need = GetSizer()->ComputeFittingWindowSize(this);
    const wxSize now = GetSize();
    if (need.x > now.x || need.y > now.y)
        SetSize(wxSize(std::max(need.x, now.x), std::max(need.y, now.y)));
    Layout();
}

void CDataAdvancedSheetWnd::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    m_sheet.SetActivePage(event.GetSelection());
    ShowActive();
}

void CDataAdvancedSheetWnd::OnOK(wxCommandEvent&)
{
    if (!m_sheet.OnOK()) {
        // A page refused: it comes forward with its control focused.
        const int active = m_sheet.GetActiveIndex();
        GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(active));
        ShowActive();
        if (CObjectPage* page = m_sheet.GetActivePage()) {
            PanelAt(active)->FocusControl(page->GetFocusRequest());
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

bool RunDataAdvancedSheet(wxWindow* parent, CDataAdvancedSheet& sheet)
{
    CDataAdvancedSheetWnd window(parent, sheet);
    return window.ShowModal() == wxID_OK;
}

} // namespace glyph
