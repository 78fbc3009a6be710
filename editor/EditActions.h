// What the view's Copy, Cut, Paste, Delete, Group and Ungroup commands do, without
// a window, with the rules that enable them; and what a drop on the view does, which
// refuses every drag.
#pragma once

namespace glyph {

class IDocumentView;
struct ViewModes;

// Puts the selection with its variables and bindings on the clipboard (an archive
// with empty lists when nothing is selected).
void EditCopy(IDocumentView& view);
// Copies the selection, then deletes it.
void EditCut(IDocumentView& view);
// Submit a delete, paste, group or ungroup command for the view's selection.
void EditClear(IDocumentView& view);
void EditPaste(IDocumentView& view);
void ArrangeGroup(IDocumentView& view);
void ArrangeUngroup(IDocumentView& view);

// Copy needs a selection; cut and delete also an unrestricted view; paste an
// unrestricted view and our objects on the clipboard; group two selected objects;
// ungroup a selected group.
bool CanCopy(const IDocumentView& view);
bool CanCutOrDelete(const IDocumentView& view, const ViewModes& modes);
bool CanPaste(const ViewModes& modes);
bool CanGroup(const IDocumentView& view, const ViewModes& modes);
bool CanUngroup(const IDocumentView& view, const ViewModes& modes);

// A drop that arrives although the view refuses drags: the selection is repainted
// and emptied and every view of the document repainted. Nothing is inserted.
void DropOnView(IDocumentView& view);

} // namespace glyph
