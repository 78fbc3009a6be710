// The document and data commands of the editing view on an event handler: object
// properties, label setup, the data-source commands, the prompt order and the
// record commands, each with its enable rule.
#pragma once

class wxEvtHandler;

namespace glyph {

class CEditorView;

void BindDocumentCommands(wxEvtHandler& handler, CEditorView& view);

} // namespace glyph
