#include "editor/wx/ViewDropTarget.h"

#include "editor/EditActions.h"

namespace glyph {

// The files a user would most likely drag describe what the target is offered; it
// takes none of them.
CViewDropTarget::CViewDropTarget(IDocumentView& view) : wxDropTarget(new wxFileDataObject), m_view(view) {}

wxDragResult CViewDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult suggested)
{
    return OnDragOver(x, y, suggested);
}

wxDragResult CViewDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult) { return wxDragNone; }

bool CViewDropTarget::OnDrop(wxCoord, wxCoord)
{
    DropOnView(m_view);
    return false; // no data is asked for
}

wxDragResult CViewDropTarget::OnData(wxCoord, wxCoord, wxDragResult) { return wxDragNone; }

} // namespace glyph
