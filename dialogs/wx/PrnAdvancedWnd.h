// The advanced print options sheet's window: a tab per page the label format offers,
// OK, Cancel and Help. The page-number font comes from the platform's font dialog.
#pragma once

class wxWindow;

namespace glyph {

class CGMDoc;

// Runs the sheet modally on the document's label format; true when it ended with OK
// (the pages' records are then in the label format).
bool RunPrnAdvancedSheet(wxWindow* parent, CGMDoc& doc);

} // namespace glyph
