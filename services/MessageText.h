// The text of a user message: its string-table text with the arguments put in.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glyph {

using MessageTextArg = std::variant<int, std::string>;

// Fills a message text: "%1" to "%9" take the argument of that number; the printf
// conversions (%s, %d, %i, %u, %x, %c and %f with flags, width and precision) take
// the arguments in order, each converted to what the conversion asks for; "%%" is
// one "%". Missing arguments leave their place empty. Numbers are written without
// the locale.
std::string FormatMessageText(std::string_view text, const std::vector<MessageTextArg>& args);

// The message of that string id with its arguments; id 0 has no string and its first
// argument is the whole text.
std::string LoadMessageText(int id, const std::vector<MessageTextArg>& args);

// Where a message is shown. Its arguments may hold texts from a document, a data file
// or a queue: on a terminal their control characters show as escapes, in a window as
// replacement characters (platform/ControlCharacters.h). The string table's own text
// is the program's and stays as it is. Line feeds and tabs of id 0's whole text
// stay, as do those of every argument in a window.
enum class MessageMedium { terminal, window };
std::vector<MessageTextArg> ShownMessageArgs(int id, const std::vector<MessageTextArg>& args, MessageMedium medium);
std::string LoadMessageText(int id, const std::vector<MessageTextArg>& args, MessageMedium medium);

} // namespace glyph
