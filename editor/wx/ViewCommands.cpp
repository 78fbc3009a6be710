#include "editor/wx/ViewCommands.h"

#include "document/Document.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewInput.h"
#include "editor/WindowCommandUpdate.h"
#include "editor/wx/CommandIds.h"

#include <vector>

#include <wx/event.h>

namespace glyph {

namespace {

constexpr int ID_EDIT_SELECT_ALL = 57642;

CCommandProcessor* HistoryOf(const CEditorView& view)
{
    CGMDoc* doc = view.GetDocument();
    return doc ? &CommandProcessorOf(*doc) : nullptr;
}

ViewCommandContext ContextOf(CEditorView& view) { return {view, view.Modes(), CDrawTool::GetCurrentShape()}; }

// The table's rows: the menu runs the row (which tests its rule again), the update
// shows its state.
void BindTableRows(wxEvtHandler& handler, CEditorView& view)
{
    for (const ViewCommandRow& row : ViewCommandRows()) {
        const int id = WxCommandId(row.id);
        if (!row.UpdateOnly())
            handler.Bind(wxEVT_MENU, [&view, &row](wxCommandEvent&) { RunViewCommand(row, ContextOf(view)); }, id);
    }
}

// One update for each command the window decides, its menu item and its bar button
// alike.
void BindUpdates(wxEvtHandler& handler, CEditorView& view)
{
    for (const int command : WindowCommandIds())
        handler.Bind(
            wxEVT_UPDATE_UI,
            [&view, command](wxUpdateUIEvent& event) {
                const std::optional<ViewCommandState> state = UpdateWindowCommand(command, ContextOf(view));
                if (!state) {
                    event.Skip();
                    return;
                }
                event.Enable(state->enabled);
                if (state->checked && event.IsCheckable())
                    event.Check(*state->checked);
                // A text that changes keeps the command's key beside it.
                if (state->text)
                    event.SetText(wxString::FromUTF8(WithMenuKey(command, *state->text)));
            },
            WxCommandId(command));
}

// A virtual key as wx key codes: the main keyboard's plus key is "=" unshifted and
// "+" shifted, so it answers to both.
std::vector<int> WxKeyCodes(int key)
{
    switch (key) {
    case VK_BACK: return {WXK_BACK};
    case VK_RETURN: return {WXK_RETURN};
    case VK_ESCAPE: return {WXK_ESCAPE};
    case VK_INSERT: return {WXK_INSERT};
    case VK_DELETE: return {WXK_DELETE};
    case VK_OEM_MINUS: return {'-'};
    case VK_OEM_PLUS: return {'=', '+'};
    default: return {key};
    }
}

} // namespace

void BindViewCommands(wxEvtHandler& handler, CEditorView& view)
{
    for (const bool redo : {false, true}) {
        const int id = WxCommandId(redo ? ID_EDIT_REDO : ID_EDIT_UNDO);
        handler.Bind(
            wxEVT_MENU,
            [&view, redo](wxCommandEvent&) {
                if (CCommandProcessor* history = HistoryOf(view))
                    redo ? history->Redo() : history->Undo();
            },
            id);
    }

    handler.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { view.SelectAll(); }, WxCommandId(ID_EDIT_SELECT_ALL));

    for (const int id : ToolCommandIds()) {
        handler.Bind(
            wxEVT_MENU,
            [id](wxCommandEvent&) {
                if (const int shape = ToolCommandShape(id); shape >= 0)
                    CDrawTool::SetCurrentShape(shape);
            },
            WxCommandId(id));
    }
    BindTableRows(handler, view);
    BindUpdates(handler, view);
}

wxAcceleratorTable ViewAccelerators()
{
    std::vector<wxAcceleratorEntry> entries;
    for (const ViewKey& key : ViewKeys()) {
        const int flags = ((key.modifiers & KEYMOD_CTRL) ? wxACCEL_CTRL : 0) |
                          ((key.modifiers & KEYMOD_ALT) ? wxACCEL_ALT : 0) |
                          ((key.modifiers & KEYMOD_SHIFT) ? wxACCEL_SHIFT : 0);
        for (const int code : WxKeyCodes(key.key))
            entries.emplace_back(flags, code, WxCommandId(key.command));
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

} // namespace glyph
