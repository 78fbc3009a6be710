// The editing view's own commands on an event handler (the wx view, or a test's
// frame): undo and redo with their menu texts, select all, the tool commands with
// their radio marks, and every row of the view's command table (ViewCommandTable.h)
// with its enable state, mark and text; and the update of every command the document
// window decides (WindowCommandUpdate.h), the document, data and print commands too.
// The document window's keys are made from the table's key list.
#pragma once

#include <wx/accel.h>

class wxEvtHandler;

namespace glyph {

class CEditorView;

void BindViewCommands(wxEvtHandler& handler, CEditorView& view);
// The document window's accelerator table.
wxAcceleratorTable ViewAccelerators();

} // namespace glyph
