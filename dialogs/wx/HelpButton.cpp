#include "dialogs/wx/HelpButton.h"

#include "dialogs/HelpTrouble.h"
#include "services/Resources.h"

#include <wx/msgdlg.h>

namespace glyph {

void ShowNoHelpBook(wxWindow* parent)
{
    wxMessageBox(wxString::FromUTF8(NoHelpBookText()), wxString::FromUTF8(std::string(kProgramName)),
                 wxOK | wxICON_INFORMATION, parent);
}

} // namespace glyph
