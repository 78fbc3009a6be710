// Default values that depend on the user-interface language: the face and size of a
// new text object's font. Rows are language rows (0 Simplified Chinese, 1 Traditional
// Chinese, 2 English, ...); a row without an entry takes row 2's.
#pragma once

#include <string>

namespace glyph {

inline constexpr int DEFVAL_FONT_FACE = 1;
inline constexpr int DEFVAL_FONT_SIZE = 2; // hundredths of a point

// The entry of that id for the language row, else row 2's, else empty.
std::string GetDefaultStringForRow(int id, int languageRow);
int GetDefaultIntForRow(int id, int languageRow);

} // namespace glyph
