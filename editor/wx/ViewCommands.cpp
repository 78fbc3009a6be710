#include "editor/wx/ViewCommands.h"

#include "app/MenuData.h"
#include "app/wx/CommandIds.h"
#include "document/Document.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/ViewInput.h"

#include <wx/event.h>

namespace glyph {

namespace {

constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_CANCEL_EDIT = 32768;

CCommandProcessor* HistoryOf(const CEditorView& view)
{
    CGMDoc* doc = view.GetDocument();
    return doc ? &doc->GetCommandProcessor() : nullptr;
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
    handler.Bind(wxEVT_MENU, [](wxCommandEvent&) {}, WxCommandId(ID_CANCEL_EDIT));
}

} // namespace glyph
