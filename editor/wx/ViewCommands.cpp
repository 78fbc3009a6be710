#include "editor/wx/ViewCommands.h"

#include "document/Document.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewInput.h"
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
        handler.Bind(
            wxEVT_UPDATE_UI,
            [&view, &row](wxUpdateUIEvent& event) {
                const ViewCommandState state = UpdateViewCommand(row, ContextOf(view));
                event.Enable(state.enabled);
                if (state.checked && event.IsCheckable())
                    event.Check(*state.checked);
                if (state.text)
                    event.SetText(wxString::FromUTF8(*state.text));
            },
            id);
    }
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
        handler.Bind(
            wxEVT_UPDATE_UI,
            [&view, redo](wxUpdateUIEvent& event) {
                const CCommandProcessor* history = HistoryOf(view);
                event.Enable(history && (redo ? history->CanRedo() : history->CanUndo()));
                if (history)
                    event.SetText(wxString::FromUTF8(history->GetUndoRedoText(redo)));
            },
            id);
    }

    handler.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { view.SelectAll(); }, WxCommandId(ID_EDIT_SELECT_ALL));
    handler.Bind(
        wxEVT_UPDATE_UI,
        [&view](wxUpdateUIEvent& event) {
            const CGMDoc* doc = view.GetDocument();
            event.Enable(doc && !doc->GetObjectList().empty());
        },
        WxCommandId(ID_EDIT_SELECT_ALL));

    for (const int id : ToolCommandIds()) {
        handler.Bind(
            wxEVT_MENU,
            [id](wxCommandEvent&) {
                if (const int shape = ToolCommandShape(id); shape >= 0)
                    CDrawTool::SetCurrentShape(shape);
            },
            WxCommandId(id));
        handler.Bind(
            wxEVT_UPDATE_UI,
            [&view, id](wxUpdateUIEvent& event) {
                const ToolCommandState state =
                    UpdateToolCommand(id, CDrawTool::GetCurrentShape(), view.Modes(), view.GetZoom());
                event.Enable(state.enabled);
                if (event.IsCheckable())
                    event.Check(state.checked);
            },
            WxCommandId(id));
    }
    BindTableRows(handler, view);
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
