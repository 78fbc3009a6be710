#include "app/wx/ChildFrame.h"

#include "app/wx/GMDocument.h"
#include "app/wx/MainFrame.h"

namespace glyph {

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(parent))
        SetMenuBar(frame->BuildDocumentMenuBar());
    Maximize(true);
    // The tab and the title follow the document's modified flag: whatever changed it
    // (an edit, an undo, a dialog, a save), the window shows it once the event that
    // changed it is handled.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (auto* doc = dynamic_cast<CGMDocument*>(GetDocument()))
            doc->SyncModified();
    });
}

} // namespace glyph
