// The prompt-order window over CDataNameVarDlg: the keyboard-input variables in
// prompt order (each drawn with its kind's image, its context menu shown but doing
// nothing), buttons that move the selected one, its name and prompt, and OK,
// Cancel and Help.
#pragma once

#include "dialogs/DataNameVarDlg.h"

#include <wx/dialog.h>

class wxStaticText;

namespace glyph {

class CSubVarListBox;

inline constexpr int IDC_ORDER_LIST = 3151;
inline constexpr int IDC_ORDER_FIRST = 3152;
inline constexpr int IDC_ORDER_UP = 3153;
inline constexpr int IDC_ORDER_DOWN = 3154;
inline constexpr int IDC_ORDER_LAST = 3155;
inline constexpr int IDC_ORDER_NAME = 3156;
inline constexpr int IDC_ORDER_PROMPT = 3157;

class CDataNameVarWnd : public wxDialog {
public:
    CDataNameVarWnd(wxWindow* parent, CDataNameVarDlg& dialog);

    CSubVarListBox* List() const { return m_list; }

private:
    // Shows the dialog's order, selection, name and prompt.
    void ShowOrder();

    CDataNameVarDlg& m_dialog;
    CSubVarListBox* m_list = nullptr;
    wxStaticText* m_name = nullptr;
    wxStaticText* m_prompt = nullptr;
};

} // namespace glyph
