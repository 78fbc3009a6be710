// The view's print commands on an event handler: Print (with the dialog), Print
// without dialog (the shell's and the command line's), and Preview with its update
// handler, over the GUI-free print command.
#pragma once

#include <functional>

class wxEvtHandler;
class wxWindow;

namespace glyph {

class CEditorView;

// `window` gives the parent of the dialogs and the window disabled while a job runs.
void BindPrintCommands(wxEvtHandler& handler, CEditorView& view, std::function<wxWindow*()> window);

} // namespace glyph
