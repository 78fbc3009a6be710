// The window of the variable advanced sheet: a property-sheet dialog with OK and
// Cancel, one tab per page, pages built when first shown.
#pragma once

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include <vector>

namespace glyph {

class CDataAdvancedSheet;
class CPagePanel;

class CDataAdvancedSheetWnd : public wxPropertySheetDialog {
public:
    CDataAdvancedSheetWnd(wxWindow* parent, CDataAdvancedSheet& sheet);

    CDataAdvancedSheet& Sheet() { return m_sheet; }
    CPagePanel* PanelAt(int index) const;

private:
    // Builds the shown page's window and shows its state.
    void ShowActive();
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOK(wxCommandEvent& event);

    CDataAdvancedSheet& m_sheet;
    std::vector<CPagePanel*> m_panels; // owned by the book
};

// Runs the sheet modally; true when it closed with OK (its pages then wrote the
// working variable).
bool RunDataAdvancedSheet(wxWindow* parent, CDataAdvancedSheet& sheet);

} // namespace glyph
