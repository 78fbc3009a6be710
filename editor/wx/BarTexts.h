// The texts of menu items and bar buttons from their commands' strings, in the
// language pack in use: the menu text, the tool tip (the short text without its
// mnemonic and key) and the message-line prompt. Every bar's buttons take them the
// same way and take them again when the language changes.
#pragma once

#include "editor/MenuData.h"

#include <wx/string.h>

class wxAuiToolBar;

namespace glyph {

CommandText CommandTextOf(int id);
// The command's short text without its key and mnemonic.
wxString ToolTipText(int id);
// The command's message-line prompt; empty when its string has none.
wxString PromptText(int id);

// Gives every button of a bar whose user data is its command the texts of the pack
// in use (label, tool tip, prompt as the long help), then lays the bar out again.
void LabelBar(wxAuiToolBar* bar);

} // namespace glyph
