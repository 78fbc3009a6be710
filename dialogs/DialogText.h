// Texts of the dialogs built from string-table patterns: each "%d" or "%s" of the
// pattern takes the next argument in order, so a translated pattern never acts as a
// printf format. And names from outside the program as a dialog shows them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> arguments);
// The string of that id with its placeholders filled.
std::string FormatResource(int id, std::initializer_list<std::string_view> arguments);

// A name the program did not make (a print queue's, a paper's, a label stock's, a
// data source's table or field, a port) as a dialog's label or list entry shows it:
// its control characters, line and paragraph separators, bidirectional controls,
// line feeds, tabs and bytes that are no UTF-8 each become U+FFFD, so that a name
// keeps to one line and never shows its end reversed. For showing only: a list
// whose entries are shown so is read by the chosen entry's place, never its text.
std::string ShownName(std::string_view name);
std::vector<std::string> ShownNames(const std::vector<std::string>& names);

} // namespace glyph
