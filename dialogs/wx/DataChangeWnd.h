// The change-data window over CDataChangeDlg: the object's variables by value on
// the left (each drawn with its kind's image, its context menu shown but doing
// nothing), the selected one's counter and share name, its value edit, and a
// sample of all values with the selected one marked.
#pragma once

#include "dialogs/DataChangeDlg.h"

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

namespace glyph {

class CSubVarListBox;

inline constexpr int IDC_CHANGE_VALUE = 2500;
inline constexpr int IDC_CHANGE_LIST = 2501;
inline constexpr int IDC_CHANGE_SAMPLE = 2502;
inline constexpr int IDC_CHANGE_COUNTER = 2503;
inline constexpr int IDC_CHANGE_NAME = 2504;

class CDataChangeWnd : public wxDialog {
public:
    CDataChangeWnd(wxWindow* parent, CDataChangeDlg& dialog);

    CSubVarListBox* List() const { return m_list; }
    wxTextCtrl* ValueEdit() const { return m_value; }
    wxTextCtrl* Sample() const { return m_sample; }
    void OnSelChangeSubList();

private:
    void OnChangeData();
    void UpdateSample();
    void RefillList();

    CDataChangeDlg& m_dialog;
    CSubVarListBox* m_list = nullptr;
    wxStaticText* m_counter = nullptr;
    wxStaticText* m_name = nullptr;
    wxTextCtrl* m_value = nullptr;
    wxTextCtrl* m_sample = nullptr;
};

} // namespace glyph
