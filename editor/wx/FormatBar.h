// The format tool bar: a font-name combo, a font-size combo and the buttons of the
// text format commands. It shows the face and size of the active view's selection
// and sends a chosen or typed face or size to the view, through the frame's sink.
// What the combos hold and which value applies is CFormatBarLogic's; this window
// mirrors that state and forwards its events.
#pragma once

#include "editor/FormatBarLogic.h"

#include <wx/aui/auibar.h>
#include <wx/combobox.h>

namespace glyph {

class CFontNameBox;
class CGMDoc;

// Control ids of the bar and its buttons (the frame's command ids).
inline constexpr int IDC_FORMAT_FONTNAME = 32879;
inline constexpr int IDC_FORMAT_FONTSIZE = 32880;
// wx takes window and command ids below 0x8000: ids from 0x8000 up lose 0x8000.
constexpr int FormatBarWxId(int id) { return id >= 0x8000 ? id - 0x8000 : id; }

class CFormatBar : public wxAuiToolBar {
public:
    // `language` is the user-interface language row (0 also lists the named sizes).
    CFormatBar(wxWindow* parent, int language);

    // Where notifications go (not owned); none: the bar stays empty.
    void SetSink(IFormatBarSink* sink) { m_pSink = sink; }
    // The interface language changed to `language` (a row of the language table):
    // the buttons take the texts of the pack in use and the size combo the sizes of
    // that language.
    void SetLanguage(int language);
    // Binds the bar to a document and refills the name combo.
    void SetDocument(CGMDoc* document);
    // Asks the view for its selection's face and size and shows them; skipped while
    // the focus is inside the bar, so that typing is not overwritten.
    void RefreshFromView();

    CFontNameBox* NameBox() const { return m_pName; }
    wxComboBox* SizeBox() const { return m_pSize; }
    const CFormatBarLogic& Logic() const { return m_logic; }

private:
    void AddButtons();
    void ShowLogic();
    bool FocusInBar() const;
    bool Notify(int code, FORMATBARNOTIFY* record = nullptr);
    void NotifyFontChange(const std::string& face, int size);
    void ApplyName();
    void ApplySize();
    void OnNameSelected(wxCommandEvent& event);
    void OnSizeSelected(wxCommandEvent& event);
    void OnSizeText(wxCommandEvent& event);
    void OnComboFocus(wxFocusEvent& event);
    void OnNameKillFocus(wxFocusEvent& event);
    void OnSizeKillFocus(wxFocusEvent& event);
    void OnSizeKey(wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);

    CFormatBarLogic m_logic;
    IFormatBarSink* m_pSink = nullptr;
    CFontNameBox* m_pName = nullptr;
    wxComboBox* m_pSize = nullptr;
    bool m_bShowing = false;      // the bar is writing into its combos
    bool m_bNamePending = false;  // picked, not yet applied
    bool m_bSizePending = false;
    std::vector<std::string> m_shownSizes;
};

} // namespace glyph
