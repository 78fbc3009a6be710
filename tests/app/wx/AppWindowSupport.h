// Helpers of the window tests that run in the program's own application object: the
// application, its main frame, a document's view and view window, and a menu command
// sent to a document's window.
#pragma once

#include "editor/wx/GuiTestSupport.h"

#include "app/wx/GMView.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"

#include <wx/docview.h>

namespace glyph::test {

inline CGMApp& App() { return static_cast<CGMApp&>(*wxTheApp); }
inline CMainFrame& Frame() { return *App().GetMainFrame(); }

inline CGMView& ViewOf(wxDocument* doc) { return dynamic_cast<CGMView&>(*doc->GetFirstView()); }

inline CViewCanvas* CanvasOf(wxDocument* doc)
{
    for (wxWindow* child : ViewOf(doc).GetFrame()->GetChildren())
        if (auto* canvas = dynamic_cast<CViewCanvas*>(child))
            return canvas;
    return nullptr;
}

// Closes every open document without asking to save it, and lets the windows settle.
inline void CloseEveryDocument()
{
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector()) {
        doc->Modify(false);
        App().GetDocManager()->CloseDocument(doc, true);
    }
    Settle(3);
}

// A menu command of the document's window, as its menu sends it.
inline void RunCommand(wxDocument* doc, int command)
{
    wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
    ViewOf(doc).GetFrame()->GetEventHandler()->ProcessEvent(event);
    Settle(5);
}

} // namespace glyph::test
