#include "document/DocumentView.h"

namespace glyph {

namespace {

IDocumentShell* g_shell = nullptr;

} // namespace

void IDocumentView::OnUpdateObjects(IDocumentView* sender, int hint, std::span<CDrawObj* const> objects)
{
    if (hint != VIEWHINT_OBJECTS && hint != VIEWHINT_DESELECT)
        return;
    for (CDrawObj* object : objects) {
        OnUpdate(sender, VIEWHINT_OBJECT, object);
        if (hint == VIEWHINT_DESELECT)
            RemoveFromSelection(object);
    }
}

const std::vector<CDrawObj*>& IDocumentView::GetSelection() const
{
    static const std::vector<CDrawObj*> none;
    return none;
}

IDocumentShell* DocumentShell() { return g_shell; }

void SetDocumentShell(IDocumentShell* shell) { g_shell = shell; }

} // namespace glyph
