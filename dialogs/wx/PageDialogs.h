// Windows over GUI-free control pages: a property sheet with one tab per page, and a
// dialog with one page. Each shows its pages through CPagePanel and leaves every
// decision to the pages and to the callbacks its owner gives.
#pragma once

#include "dialogs/ControlPage.h"
#include "dialogs/wx/DialogButtons.h"

#include <wx/dialog.h>
#include <wx/propdlg.h>

#include <functional>
#include <vector>

class wxBookCtrlEvent;
class wxChildFocusEvent;

namespace glyph {

class CPagePanel;

// The text of the OK button of the sheets that name it themselves.
inline constexpr int IDS_OK_BUTTON = 21900001;

class CPageSheetWnd : public wxPropertySheetDialog {
public:
    // `activate` creates and activates the page of that index; `changed` runs after
    // every event a page handled.
    CPageSheetWnd(wxWindow* parent, const std::string& caption, std::vector<CControlPage*> pages,
                  std::function<void(int index)> activate, std::function<void()> changed);
    ~CPageSheetWnd() override;

    // Puts a window above the tabs (the sizer of the dialog takes it at the top).
    void AddBand(wxWindow* band);
    // Activates the first page and sizes the dialog; call once before ShowModal.
    void Start();
    CPagePanel* Panel(int index) const { return m_panels[index]; }
    int GetActiveIndex() const;
    // The id of the active page's control that had the keyboard focus last; 0 for none.
    int FocusedControlId() const;
    // Shows the active page's state again (after a change outside its own events).
    void ShowActiveState();

    // Runs before the dialog ends with OK.
    std::function<void()> m_onOK;

private:
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void ShowPage(int index);

    std::vector<CControlPage*> m_pages;
    std::vector<CPagePanel*> m_panels;
    std::function<void(int)> m_activate;
    std::function<void()> m_changed;
    int m_nFocusId = 0;
};

// A button at the foot of a one-page dialog: its id, its text and its place in the row.
struct PageDialogButton {
    int id = 0;
    std::string text;
    ButtonPlace place = ButtonPlace::inside;
};

class CPageDialogWnd : public wxDialog {
public:
    // `buttons` are laid at the bottom in the desktop's order, the affirmative one the
    // default; `pressed` answers whether the dialog ends with that button's id.
    CPageDialogWnd(wxWindow* parent, const std::string& caption, CControlPage& page,
                   const std::vector<PageDialogButton>& buttons, std::function<bool(int id)> pressed,
                   std::function<void()> changed = {});

    // Puts a window above the page.
    void AddBand(wxWindow* band);
    CPagePanel& Panel() const { return *m_panel; }

private:
    CControlPage& m_page;
    CPagePanel* m_panel = nullptr;
    wxBoxSizer* m_sizer = nullptr;
};

} // namespace glyph
