// The window of one dialog page: builds the page's controls from its layout rows
// the first time the page is shown, shows the page's control states, and hands the
// user's input back to the page.
#pragma once

#include "dialogs/ControlPage.h"

#include <wx/panel.h>

#include <functional>
#include <map>

class wxBookCtrlBase;
class wxGridBagSizer;
class wxStaticText;
class wxTextCtrl;

namespace glyph {

class CPagePanel : public wxPanel {
public:
    // `changed` runs after every event the page handled (the sheet may have to
    // follow added or removed pages).
    CPagePanel(wxWindow* parent, CControlPage& page, std::function<void()> changed);

    CControlPage& Page() const { return m_page; }
    bool IsBuilt() const { return m_bBuilt; }
    // Makes the controls once; the page must have been created.
    virtual void Build();
    // Brings every control in line with the page's state.
    virtual void ShowState();
    // Puts the focus on a control with its text selected.
    virtual void FocusControl(int id);

protected:
    // Hands an event to the page, then shows the page's new state.
    void Forward(int id, PageEvent event);
    // Alt and a caption's mnemonic letter move the focus to the control it labels.
    void OnCharHook(wxKeyEvent& event);
    void AddMnemonic(const wxString& caption, int controlId);
    // Tells GTK the control each caption labels, by the page's layout rows (a caption
    // of two rows labels the one shown), so that GTK's own handling of the caption's
    // key (CaptionKeys.h) reaches it when the hook above lets the key pass.
    void LinkCaptions();

    CControlPage& m_page;
    std::function<void()> m_changed;
    bool m_bBuilt = false;
    bool m_bShowing = false;  // ShowState is writing: events from it are ignored
    std::map<int, wxWindow*> m_controls;
    // Captions made for controls that have no caption control of their own, by the
    // id of the control they label.
    std::map<int, wxStaticText*> m_captions;

private:
    wxWindow* MakeControl(int id, const CtlState& state);
    void OnText(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnCombo(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // Shows the whole-row texts, wrapped to the page's width when they are wider.
    void FitRowTexts();
    // An edit holding a path: its tip and its width follow its text.
    void ShowWholeText(wxTextCtrl& edit);

    int m_nSampleVersion = -1;
    // Texts over a whole row (a hint under a sample): they take the page's width and
    // wrap within it, and never widen the columns of the other rows.
    std::map<int, wxStaticText*> m_rowTexts;
    // The entries last shown in each list, to refill only when they change.
    std::map<int, std::vector<std::string>> m_shownItems;
    std::map<int, std::string> m_shownPictures; // the file each picture shows
    std::map<wxChar, int> m_mnemonics; // lower-case letter -> control id
};

// Gives the tabs of a property sheet whose pages are built when first shown room
// for the largest page any of them has, so that the sheet keeps one size whichever
// tab is shown. A page that needs more still grows the sheet.
void ReserveSheetRoom(wxBookCtrlBase& book);

} // namespace glyph
