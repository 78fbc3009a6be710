// What the view's Copy and Paste commands and a drop on the view do, without a
// window. The view's command table (editor/ViewCommandTable.cpp) runs Copy and Paste
// and holds the rules of Copy, Cut, Paste, Delete, Group and Ungroup; the drop target
// calls DropOnView, as the view refuses every drag.
#pragma once

namespace glyph {

class IDocumentView;

// The message of a Paste whose clipboard owner gave no answer in time.
inline constexpr int MSG_CLIPBOARD_UNANSWERED = 21100;
// The message of a Paste whose clipboard owner sent more than the objects' size limit.
inline constexpr int MSG_CLIPBOARD_TOO_LARGE = 21101;

// Puts the selection with its variables and bindings on the clipboard (an archive
// with empty lists when nothing is selected).
void EditCopy(IDocumentView& view);

// Asks the clipboard for its objects and, once they come, pastes them into the view's
// document as one undoable step (nothing of ours on the clipboard: the selection is
// emptied). When the clipboard's owner gives no answer in the time allowed, or sends
// more than the objects' size limit, the user is told why and nothing changes. A view that closes first withdraws its request.
void EditPaste(IDocumentView& view, int nameId, int op);

// A drop that arrives although the view refuses drags: the selection is repainted
// and emptied and every view of the document repainted. Nothing is inserted.
void DropOnView(IDocumentView& view);

} // namespace glyph
