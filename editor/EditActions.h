// What the view's Copy command and a drop on the view do, without a window. The
// view's command table (editor/ViewCommandTable.cpp) runs Copy and holds the rules
// of Copy, Cut, Paste, Delete, Group and Ungroup; the drop target calls DropOnView,
// as the view refuses every drag.
#pragma once

namespace glyph {

class IDocumentView;

// Puts the selection with its variables and bindings on the clipboard (an archive
// with empty lists when nothing is selected).
void EditCopy(IDocumentView& view);

// A drop that arrives although the view refuses drags: the selection is repainted
// and emptied and every view of the document repainted. Nothing is inserted.
void DropOnView(IDocumentView& view);

} // namespace glyph
