// The value edit of the data pages: a multi-line edit in which Return confirms the
// dialog (a click of its OK button) unless Return is allowed to break the line.
#pragma once

#include <wx/textctrl.h>

namespace glyph {

class CDataEdit : public wxTextCtrl {
public:
    CDataEdit(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);

    // On: Return inserts a line break (a multi-line text object's value).
    void SetAllowReturn(bool allow) { m_bAllowReturn = allow; }
    bool GetAllowReturn() const { return m_bAllowReturn; }
    // On: the edit sits directly on its dialog; off: on a page of a sheet, whose OK
    // button belongs to the window around the page.
    void SetParentIsDialog(bool direct) { m_bParentIsDialog = direct; }
    bool GetParentIsDialog() const { return m_bParentIsDialog; }

private:
    void OnKeyDown(wxKeyEvent& event);

    bool m_bAllowReturn = false;
    bool m_bParentIsDialog = false;
};

} // namespace glyph
