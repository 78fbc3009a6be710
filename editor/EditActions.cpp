/*
 * Turns the view's Copy, Paste and drop into clipboard and document work. Copy stores the
 * document's archive of the selection. Paste asks the clipboard asynchronously, keyed by the view.
 * Its reply either reports a failed request or hands any received bytes to a CPasteCommand on the
 * document's command processor.
 */
#include "editor/EditActions.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "document/UserInteraction.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/ClipboardRequests.h"
#include "editor/CommandProcessor.h"
#include "editor/EditCommands.h"
#include "editor/ViewInput.h"

#include <chrono>
#include <memory>

namespace glyph {

void EditCopy(IDocumentView& view)
{
    Clipboard().Put(kObjectClipboardFormat, WriteClipboardArchive(view.GetDocument(), view.GetSelection()));
}

void EditPaste(IDocumentView& view, int nameId, int op)
{
    Clipboard().Request(kObjectClipboardFormat, &view, [&view, nameId, op](ClipboardReply reply) {
        if (reply.outcome == ClipboardReply::Outcome::unanswered) {
            // duration_cast truncates, so the message shows whole seconds of the request limit.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(CClipboardRequests::kLimit);
            UserInteraction().ShowMessage(MSG_CLIPBOARD_UNANSWERED, {static_cast<int>(seconds.count())},
                                          MessageButtons::ok, MessageIcon::warning);
            return;
        }
        if (reply.outcome == ClipboardReply::Outcome::tooLarge) {
            // Shifting by 20 gives whole mebibytes and drops any remainder: a limit of 3,145,728
            // bytes shows 3.
            UserInteraction().ShowMessage(MSG_CLIPBOARD_TOO_LARGE, {static_cast<int>(kMaxObjectArchiveBytes >> 20)},
                                          MessageButtons::ok, MessageIcon::warning);
            return;
        }
        CGMDoc* doc = view.GetDocument();
        if (doc == nullptr)
            return;
        std::optional<std::vector<std::uint8_t>> data;
        // Any other outcome leaves data empty, which the paste command takes as nothing of ours on
        // the clipboard.
        if (reply.outcome == ClipboardReply::Outcome::received)
            data = std::move(reply.bytes);
        CommandProcessorOf(*doc).Submit(std::make_unique<CPasteCommand>(nameId, op, &view, std::move(data)));
    });
}

void DropOnView(IDocumentView& view)
{
    CGMDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    // The selection is copied because Select(nullptr) empties it, and the first update must still
    // repaint those objects.
    const std::vector<CDrawObj*> selection = view.GetSelection();
    doc->UpdateAllViews(nullptr, VIEWHINT_OBJECTS, selection);
    view.Select(nullptr);
    doc->UpdateAllViews(nullptr, VIEWHINT_ALL);
}

} // namespace glyph
