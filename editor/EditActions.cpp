#include "editor/EditActions.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/CommandProcessor.h"
#include "editor/EditCommands.h"
#include "editor/ViewInput.h"
#include "objects/DrawGroup.h"

#include <algorithm>

namespace glyph {

namespace {

void Submit(IDocumentView& view, std::unique_ptr<CCommand> command)
{
    if (CGMDoc* doc = view.GetDocument())
        doc->GetCommandProcessor().Submit(std::move(command));
}

} // namespace

void EditCopy(IDocumentView& view)
{
    Clipboard().Put(kObjectClipboardFormat, WriteClipboardArchive(view.GetDocument(), view.GetSelection()));
}

void EditCut(IDocumentView& view)
{
    EditCopy(view);
    EditClear(view);
}

void EditClear(IDocumentView& view)
{
    Submit(view, std::make_unique<CDeleteCommand>(IDS_CMD_DELETE, OP_DELETE, &view));
}

void EditPaste(IDocumentView& view)
{
    Submit(view, std::make_unique<CPasteCommand>(IDS_CMD_PASTE, OP_PASTE, &view));
}

void ArrangeGroup(IDocumentView& view)
{
    Submit(view, std::make_unique<CGroupCommand>(IDS_CMD_GROUP, OP_GROUP, &view));
}

void ArrangeUngroup(IDocumentView& view)
{
    Submit(view, std::make_unique<CGroupCommand>(IDS_CMD_UNGROUP, OP_UNGROUP, &view));
}

bool CanCopy(const IDocumentView& view) { return !view.GetSelection().empty(); }

bool CanCutOrDelete(const IDocumentView& view, const ViewModes& modes)
{
    return !modes.Restricted() && !view.GetSelection().empty();
}

bool CanPaste(const ViewModes& modes) { return !modes.Restricted() && Clipboard().Offers(kObjectClipboardFormat); }

bool CanGroup(const IDocumentView& view, const ViewModes& modes)
{
    return !modes.Restricted() && view.GetSelection().size() > 1;
}

bool CanUngroup(const IDocumentView& view, const ViewModes& modes)
{
    const auto& selection = view.GetSelection();
    return !modes.Restricted() && std::any_of(selection.begin(), selection.end(), [](const CDrawObj* object) {
        return dynamic_cast<const CDrawGroup*>(object) != nullptr;
    });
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
