/*
 * Turns an unmodified Return or keypad Enter into a click of the dialog's OK button, and passes
 * the key on when Return may break lines, a modifier is held, or no enabled OK button is found.
 */
#include "dialogs/wx/DataEdit.h"

#include <wx/toplevel.h>

namespace glyph {

CDataEdit::CDataEdit(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, wxTE_MULTILINE)
{
    Bind(wxEVT_KEY_DOWN, &CDataEdit::OnKeyDown, this);
}

void CDataEdit::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || m_bAllowReturn || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    // An edit on a sheet page looks for OK in its top-level window, because the page's direct
    // parent does not hold the button.
    wxWindow* dialog = m_bParentIsDialog ? GetParent() : wxGetTopLevelParent(this);
    wxWindow* ok = dialog != nullptr ? dialog->FindWindow(wxID_OK) : nullptr;
    if (ok == nullptr || !ok->IsEnabled()) {
        event.Skip();
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    ok->GetEventHandler()->ProcessEvent(click);
}

} // namespace glyph
