// Reading the values the pages show back from their edits: a length edit whose text
// is still the one the page wrote keeps the exact value behind it, so that showing
// a length rounded to the unit and confirming does not move anything.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// The length as the page shows it: 2 decimals in the unit.
std::string ShownLength(int hundredthsMm, int unit);
// The edit's length: `shownValue` while the text is what ShownLength gave for it,
// else the text parsed in the unit.
int EditedLength(std::string_view text, int shownValue, int unit);
// A signed integer at the start of the text; `fallback` when there is none.
int ParseInt(std::string_view text, int fallback = 0);
// A number at the start of the text (C locale); nothing when there is none.
bool ParseNumber(std::string_view text, double& value);
// printf-style "%.*f" in the C locale.
std::string FormatFixed(double value, int decimals);

} // namespace glyph
