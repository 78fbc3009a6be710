// The keyboard-input window shown before a print job: ten caption and field rows,
// previous and next page buttons, OK and Cancel, over CPromptInputDlg.
#pragma once

#include "dialogs/PromptInputDlg.h"

#include <wx/dialog.h>

#include <array>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace glyph {

inline constexpr int IDC_PROMPT_FIELD = 2000;   // 2000-2009
inline constexpr int IDC_PROMPT_CAPTION = 2010; // 2010-2019
inline constexpr int IDC_PROMPT_PREV = 2020;
inline constexpr int IDC_PROMPT_NEXT = 2021;

class CPromptInputWnd : public wxDialog {
public:
    CPromptInputWnd(wxWindow* parent, CPromptInputDlg& dialog);

    wxTextCtrl* Field(int row) const { return m_fields[static_cast<std::size_t>(row)]; }
    // Return pressed with the focus on `focused` (what the text fields and the
    // dialog's Return key forward).
    void OnReturn(wxWindow* focused);

private:
    void ShowPage();
    std::vector<std::string> ShownValues() const;
    void OnOK(wxCommandEvent& event);
    void OnPage(bool next);

    CPromptInputDlg& m_dialog;
    std::array<wxStaticText*, kPromptRowsPerPage> m_captions{};
    std::array<wxTextCtrl*, kPromptRowsPerPage> m_fields{};
    wxButton* m_prev = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_ok = nullptr;
};

} // namespace glyph
