#include "editor/wx/BarTexts.h"

#include "services/Resources.h"

#include <wx/aui/auibar.h>
#include <wx/utils.h>

namespace glyph {

CommandText CommandTextOf(int id) { return SplitCommandText(LoadResourceString(id)); }

wxString ToolTipText(int id)
{
    return wxStripMenuCodes(wxString::FromUTF8(CommandTextOf(id).label), wxStrip_All);
}

wxString PromptText(int id) { return wxString::FromUTF8(CommandTextOf(id).prompt); }

void LabelBar(wxAuiToolBar* bar)
{
    for (std::size_t i = 0; i < bar->GetToolCount(); ++i) {
        wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
        const int command = static_cast<int>(tool->GetUserData());
        if (command == 0)
            continue;
        tool->SetLabel(ToolTipText(command));
        tool->SetShortHelp(ToolTipText(command));
        tool->SetLongHelp(PromptText(command));
    }
    bar->Realize();
}

} // namespace glyph
