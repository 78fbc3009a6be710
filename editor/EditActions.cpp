#include "editor/EditActions.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/ViewInput.h"

namespace glyph {

void EditCopy(IDocumentView& view)
{
    Clipboard().Put(kObjectClipboardFormat, WriteClipboardArchive(view.GetDocument(), view.GetSelection()));
}

void DropOnView(IDocumentView& view)
{
    CGMDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    const std::vector<CDrawObj*> selection = view.GetSelection();
    doc->UpdateAllViews(nullptr, VIEWHINT_OBJECTS, selection);
    view.Select(nullptr);
    doc->UpdateAllViews(nullptr, VIEWHINT_ALL);
}

} // namespace glyph
