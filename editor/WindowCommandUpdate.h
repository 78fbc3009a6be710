// The update of every command that a document window decides: one answer for its
// menu item and its bar button alike, so that a button is enabled exactly when its
// item is. The view's command table, the drawing tools, undo and redo, select all,
// the document and data commands, print and preview all answer here.
#pragma once

#include "editor/ViewCommandTable.h"

#include <optional>
#include <vector>

namespace glyph {

// The commands the document window decides, each once.
std::vector<int> WindowCommandIds();

// The state the update gives the command with the context's view; none for a command
// the document window leaves to the main frame (New, Open, About, the bar toggles).
std::optional<ViewCommandState> UpdateWindowCommand(int command, const ViewCommandContext& context);

} // namespace glyph
