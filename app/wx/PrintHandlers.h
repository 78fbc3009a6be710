// The view's print commands on an event handler: Print (with the dialog), Print
// without dialog (the shell's and the command line's), and Preview with its update
// handler, over the GUI-free print command.
#pragma once

#include "printing/PrnProcessor.h"

#include <functional>

class wxEvtHandler;
class wxWindow;

namespace glyph {

class CEditorView;

// `window` gives the parent of the dialogs and the window disabled while a job runs.
void BindPrintCommands(wxEvtHandler& handler, CEditorView& view, std::function<wxWindow*()> window);

// Sends Print without dialog to the handler's print commands with the command line's
// quantity (-1: the document's own holds) and answers how its job ended. A print
// progress installed before (the command line's, on stderr) stays in use; otherwise
// the job shows the progress window.
PrintJobResult PrintWithoutDialog(wxEvtHandler& handler, int quantity);

} // namespace glyph
