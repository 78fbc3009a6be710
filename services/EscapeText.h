// Texts from outside the program (a driver's diagnostic, a file name, a document's
// texts) made safe for a terminal: no byte of them can move the cursor, clear the
// screen or set the window's title.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// The UTF-8 text with its control characters written as escapes: "\n", "\r" and
// "\t" as such, other C0 characters and DEL as "\xNN", C1 characters (U+0080 to
// U+009F) as "\u00NN", and a byte that starts no valid UTF-8 character as "\xNN".
// Every other character, backslashes included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

} // namespace glyph
