#include "editor/wx/DocumentCommandBindings.h"

#include "editor/DocumentCommands.h"
#include "editor/EditorView.h"
#include "editor/wx/CommandIds.h"

#include <wx/event.h>

namespace glyph {

void BindDocumentCommands(wxEvtHandler& handler, CEditorView& view)
{
    for (const int id : DocumentCommandIds()) {
        if (FindViewCommand(id) != nullptr)
            continue; // the view's command table runs it
        // The update is the window's (BindViewCommands).
        handler.Bind(wxEVT_MENU, [&view, id](wxCommandEvent&) { OnDocumentCommand(view, id); }, WxCommandId(id));
    }
}

} // namespace glyph
