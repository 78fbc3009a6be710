#include "editor/wx/ClipboardCommands.h"

#include "app/wx/CommandIds.h"
#include "editor/EditActions.h"
#include "editor/EditorView.h"

#include <wx/event.h>

#include <array>

namespace glyph {

namespace {

struct ClipboardCommand {
    int id;
    void (*run)(IDocumentView& view);
    bool (*enabled)(const CEditorView& view);
};

// Command id, what it does, when it is enabled.
const std::array kClipboardCommands{
    ClipboardCommand{57634, EditCopy, [](const CEditorView& view) { return CanCopy(view); }},
    ClipboardCommand{57635, EditCut, [](const CEditorView& view) { return CanCutOrDelete(view, view.Modes()); }},
    ClipboardCommand{57637, EditPaste, [](const CEditorView& view) { return CanPaste(view.Modes()); }},
    ClipboardCommand{57632, EditClear, [](const CEditorView& view) { return CanCutOrDelete(view, view.Modes()); }},
    ClipboardCommand{32830, ArrangeGroup, [](const CEditorView& view) { return CanGroup(view, view.Modes()); }},
    ClipboardCommand{32831, ArrangeUngroup, [](const CEditorView& view) { return CanUngroup(view, view.Modes()); }},
};

} // namespace

void BindClipboardCommands(wxEvtHandler& handler, CEditorView& view)
{
    for (const ClipboardCommand& command : kClipboardCommands) {
        handler.Bind(
            wxEVT_MENU,
            [&view, command](wxCommandEvent&) {
                if (view.GetDocument() != nullptr && command.enabled(view))
                    command.run(view);
            },
            WxCommandId(command.id));
        handler.Bind(
            wxEVT_UPDATE_UI,
            [&view, command](wxUpdateUIEvent& event) { event.Enable(view.GetDocument() != nullptr && command.enabled(view)); },
            WxCommandId(command.id));
    }
}

} // namespace glyph
