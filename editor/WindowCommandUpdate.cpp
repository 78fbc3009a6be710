#include "editor/WindowCommandUpdate.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/CommandProcessor.h"
#include "editor/DocumentCommands.h"
#include "editor/MenuData.h"
#include "editor/PrintCommand.h"
#include "editor/ViewInput.h"

#include <algorithm>

namespace glyph {

namespace {

constexpr int ID_EDIT_SELECT_ALL = 57642;

// The commands beside the table, the tools and the document commands.
constexpr int kOwnCommands[] = {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_SELECT_ALL, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};

bool IsToolCommand(int command)
{
    const std::vector<int> tools = ToolCommandIds();
    return std::ranges::find(tools, command) != tools.end();
}

bool IsDocumentCommand(int command) { return std::ranges::find(DocumentCommandIds(), command) != DocumentCommandIds().end(); }

} // namespace

std::vector<int> WindowCommandIds()
{
    std::vector<int> ids;
    const auto add = [&ids](int id) {
        if (std::ranges::find(ids, id) == ids.end())
            ids.push_back(id);
    };
    for (const ViewCommandRow& row : ViewCommandRows())
        add(row.id);
    for (const int id : ToolCommandIds())
        add(id);
    for (const int id : DocumentCommandIds())
        add(id);
    for (const int id : kOwnCommands)
        add(id);
    return ids;
}

std::optional<ViewCommandState> UpdateWindowCommand(int command, const ViewCommandContext& context)
{
    CGMDoc* doc = context.Document();
    if (const ViewCommandRow* row = FindViewCommand(command))
        return UpdateViewCommand(*row, context);
    if (IsToolCommand(command)) {
        const ToolCommandState tool =
            UpdateToolCommand(command, context.currentShape, context.modes, context.view.GetZoom());
        return ViewCommandState{tool.enabled, tool.checked, std::nullopt};
    }
    if (IsDocumentCommand(command))
        return ViewCommandState{IsDocumentCommandEnabled(context.view, command),
                                DocumentCommandCheck(context.view, command), std::nullopt};
    switch (command) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO: {
        const bool redo = command == ID_EDIT_REDO;
        if (doc == nullptr)
            return ViewCommandState{};
        const CCommandProcessor& history = CommandProcessorOf(*doc);
        return ViewCommandState{redo ? history.CanRedo() : history.CanUndo(), std::nullopt,
                                history.GetUndoRedoText(redo)};
    }
    case ID_EDIT_SELECT_ALL: return ViewCommandState{doc != nullptr && !doc->GetObjectList().empty()};
    // Nothing of the view limits Print: a document window is enough.
    case ID_FILE_PRINT: return ViewCommandState{doc != nullptr};
    case ID_FILE_PRINT_PREVIEW: return ViewCommandState{doc != nullptr && CanPreviewDocument(*doc)};
    default: return std::nullopt;
    }
}

} // namespace glyph
