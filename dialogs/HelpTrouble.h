// What the program says when it is asked for help it cannot give: the framework's
// message 61703 ("Unable to start Help.") and, on a line after it, why. No help book
// ships with the program, so every Help button and the shell's help commands say that
// none is installed; a book that is installed but cannot be shown is named.
#pragma once

#include <string>

namespace glyph {

// 61703 and that no help book is installed with the program.
std::string NoHelpBookText();
// 61703 and that the help book at `book` cannot be shown.
std::string HelpBookNotShownText(const std::string& book);

} // namespace glyph
