#include "app/wx/ChildFrame.h"

#include "app/wx/MainFrame.h"

namespace glyph {

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(parent))
        SetMenuBar(frame->BuildDocumentMenuBar());
    Maximize(true);
}

} // namespace glyph
