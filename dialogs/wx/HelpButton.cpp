#include "dialogs/wx/HelpButton.h"

#include "services/Resources.h"

#include <wx/msgdlg.h>

namespace glyph {

void ShowNoHelpBook(wxWindow* parent)
{
    wxMessageBox(wxString::FromUTF8(LoadResourceString(IDS_HELP_FAILED)), wxString::FromUTF8(std::string(kProgramName)),
                 wxOK | wxICON_INFORMATION, parent);
}

} // namespace glyph
