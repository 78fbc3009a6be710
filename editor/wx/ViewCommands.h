// The editing view's own commands on an event handler (the wx view, or a test's
// frame): undo and redo with their menu texts, select all, the tool commands with
// their radio marks, and the Esc key's cancel, which does nothing.
#pragma once

class wxEvtHandler;

namespace glyph {

class CEditorView;

void BindViewCommands(wxEvtHandler& handler, CEditorView& view);

} // namespace glyph
