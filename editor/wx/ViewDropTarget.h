// The editing view's drop target: it refuses every drag, files and any other data,
// so the pointer shows that nothing can be dropped. A drop that arrives all the same
// empties the selection and inserts nothing.
#pragma once

#include <wx/dnd.h>

namespace glyph {

class IDocumentView;

class CViewDropTarget : public wxDropTarget {
public:
    explicit CViewDropTarget(IDocumentView& view);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult suggested) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override {}
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

private:
    IDocumentView& m_view;
};

} // namespace glyph
