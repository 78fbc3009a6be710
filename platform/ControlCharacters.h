// Texts from outside the program (documents, data files, printer queues, scripts)
// made safe to show: on a terminal a control character could move the cursor, clear
// the screen or set the window title; in a window a byte that is not UTF-8 can empty
// the whole text; and anywhere a line or paragraph separator could start a line that
// looks like the program's, or a bidirectional control show a name's end reversed.
// Control characters are C0 (00-1F), DEL (7F), C1 (the code points U+0080-U+009F),
// the separators U+2028 and U+2029, the bidirectional controls (U+061C, U+200E,
// U+200F, U+202A-U+202E, U+2066-U+2069) and bytes that form no UTF-8 character.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// Whether line feeds and tabs, which only lay the text out, stay as they are.
enum class TextLayout { escape, keep };

// For a terminal: a C0 byte, DEL or an invalid byte becomes "\xNN" (its byte in hex),
// any other control character "\uNNNN" (its code point: "\u009B", "\u202E"; hex
// digits in upper case); everything else stays, backslashes included.
std::string EscapeControlCharacters(std::string_view text, TextLayout layout = TextLayout::escape);

// For a window: each control character and each invalid byte becomes U+FFFD.
std::string ReplaceControlCharacters(std::string_view text, TextLayout layout = TextLayout::keep);

// A file or folder name as it goes into a message, whose own line feeds and tabs lay
// the message out: the name's line feeds and tabs are written in a form no UTF-8 text
// holds (their two-byte overlong forms, C0 8A and C0 89), which both functions above
// show as that control character whatever the layout (`\x0A`, U+FFFD), so a name can
// never start a line of its own. Its other control characters are shown as any
// text's are. Used only for texts on their way to being shown, never for opening.
std::string MarkedName(std::string_view name);

} // namespace glyph
