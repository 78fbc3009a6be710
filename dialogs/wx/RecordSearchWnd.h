// The record search window over CSearchRecord: go to a record number, or search a
// field for a text in a direction. A search that finds nothing says so and keeps
// the window open.
#pragma once

#include "dialogs/RecordSearchDlg.h"

#include <wx/dialog.h>

class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

namespace glyph {

inline constexpr int IDC_SEARCH_NUMBER = 2220;
inline constexpr int IDC_SEARCH_SPIN = 2221;
inline constexpr int IDC_SEARCH_FIELD = 2222;
inline constexpr int IDC_SEARCH_TEXT = 2223;
inline constexpr int IDC_SEARCH_GOTO = 2224;
inline constexpr int IDC_SEARCH_FIND = 2225;
inline constexpr int IDC_SEARCH_DIRECTION = 2226;

class CRecordSearchWnd : public wxDialog {
public:
    CRecordSearchWnd(wxWindow* parent, CSearchRecord& dialog);

private:
    void EnableForMode();
    void OnOK(wxCommandEvent& event);

    CSearchRecord& m_dialog;
    wxRadioButton* m_goTo = nullptr;
    wxRadioButton* m_find = nullptr;
    wxSpinCtrl* m_number = nullptr;
    wxChoice* m_direction = nullptr;
    wxChoice* m_field = nullptr;
    wxTextCtrl* m_text = nullptr;
};

// Runs the record search on the document; true when it ends with OK.
bool RunRecordSearch(wxWindow* parent, CGMDoc& doc);

} // namespace glyph
