// The object property sheet's window: a property-sheet dialog with OK, Cancel and
// Help, one tab per page of the GUI-free sheet in its order. Tabs follow pages the
// sheet adds or removes; a removed page's window is kept for when it comes back.
#pragma once

#include "dialogs/ObjectSheet.h"

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include <map>

namespace glyph {

class CDrawObj;
class CPagePanel;

class CObjectSheetWnd : public wxPropertySheetDialog, public IPageServices {
public:
    CObjectSheetWnd(wxWindow* parent, const std::string& caption);
    ~CObjectSheetWnd() override;

    CObjectSheet& Sheet() { return m_sheet; }
    // Gives the sheet its object and shows the start page; answers its index.
    int SetObject(CDrawObj* object);
    // The window of a page; nullptr before the sheet has shown it.
    CPagePanel* PanelOf(const CObjectPage& page) const;

    // IPageServices: the platform's colour and file choosers.
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    std::optional<std::string> ChoosePictureFile(const std::string& initial) override;

private:
    // Brings the tabs in line with the sheet's pages and the shown page.
    void SyncPages();
    // Grows the dialog (never shrinks it) until every built page fits.
    void GrowToFit();
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    CObjectSheet m_sheet;
    std::map<const CObjectPage*, CPagePanel*> m_panels; // owned by wx (as tabs or hidden children)
    bool m_bSyncing = false;
};

// Runs the property sheet for one object as a modal dialog with the caption for its
// kind; answers SHEET_OK when the pages stored their values, SHEET_CANCEL otherwise.
int RunObjectSheet(wxWindow* parent, CDrawObj& object);

} // namespace glyph
