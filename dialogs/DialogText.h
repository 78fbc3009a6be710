// Texts of the data dialogs built from string-table patterns: each "%d" or "%s" of
// the pattern takes the next argument in order, so a translated pattern never acts
// as a printf format.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace glyph {

std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> arguments);
// The string of that id with its placeholders filled.
std::string FormatResource(int id, std::initializer_list<std::string_view> arguments);

} // namespace glyph
