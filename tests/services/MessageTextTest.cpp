#include "services/MessageText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

// The arguments of a message, which may come from a document, are shown safely where
// the message goes; the program's own texts, numbers and the layout of a whole text
// (id 0) stay.
TEST(MessageText, ArgumentsShowTheirControlCharactersSafely)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::vector<MessageTextArg> args = {std::string("a\x1b[2J\nb"), 7};
    const auto text = [](const MessageTextArg& arg) { return std::get<std::string>(arg); };

    const auto terminal = ShownMessageArgs(19122, args, MessageMedium::terminal);
    EXPECT_EQ(text(terminal[0]), "a\\x1B[2J\\x0Ab");
    EXPECT_EQ(std::get<int>(terminal[1]), 7);
    EXPECT_EQ(text(ShownMessageArgs(0, args, MessageMedium::terminal)[0]), "a\\x1B[2J\nb");
    EXPECT_EQ(text(ShownMessageArgs(19122, args, MessageMedium::window)[0]), "a" + bad + "[2J\nb");

    EXPECT_EQ(LoadMessageText(0, {std::string("line\r1\nline 2")}, MessageMedium::terminal), "line\\x0D1\nline 2");
    EXPECT_EQ(FormatMessageText("%1 and %2", ShownMessageArgs(1, {std::string("\x07"), std::string("\xC2\x9B")},
                                                                MessageMedium::terminal)),
              "\\x07 and \\u009B");
}

} // namespace
} // namespace glyph
