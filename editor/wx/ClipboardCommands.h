// The view's Copy, Cut, Paste, Delete, Group and Ungroup commands on an event handler
// (the wx view): each update shows the command's enable rule, and each handler tests
// that rule again before it runs, so a key never runs a disabled command.
#pragma once

class wxEvtHandler;

namespace glyph {

class CEditorView;

void BindClipboardCommands(wxEvtHandler& handler, CEditorView& view);

} // namespace glyph
