#include "services/MessageText.h"

#include "platform/ControlCharacters.h"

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

// A file or folder name shows every control character it holds, its line feeds and
// tabs too, both as a message's argument and inside a whole text, whose own line
// breaks stay: no name starts a line of its own on stderr or in a box.
TEST(MessageText, NamesShowTheirLineBreaksWhereTheMessageKeepsItsOwn)
{
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        std::string name;
        std::string terminal; // as stderr shows it
        std::string window;   // as a box shows it
    } const cases[] = {
        {"a\nb", "a\\x0Ab", "a" + bad + "b"},
        {"a\rb", "a\\x0Db", "a" + bad + "b"},
        {"a\tb", "a\\x09b", "a" + bad + "b"},
        {"a\x1B[2Jb", "a\\x1B[2Jb", "a" + bad + "[2Jb"},
        {"a\xC2\x9B" "b", "a\\u009Bb", "a" + bad + "b"},
        {"a\x7F" "b", "a\\x7Fb", "a" + bad + "b"},
        {"a\xC0\x8A", "a\\x0A", "a" + bad}, // a name holding the marked form is no line break either
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xE2\x80\xAE" "d", "a\\u2028b\\u2029c\\u202Ed", "a" + bad + "b" + bad + "c" + bad + "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        const std::string name = MarkedName(c.name);
        const std::string& window = c.window;
        const std::string whole = FormatMessageText("%1:\nnext %1", {name});
        EXPECT_EQ(LoadMessageText(0, {whole}, MessageMedium::terminal), c.terminal + ":\nnext " + c.terminal);
        EXPECT_EQ(LoadMessageText(0, {whole}, MessageMedium::window), window + ":\nnext " + window);
        for (const MessageMedium medium : {MessageMedium::terminal, MessageMedium::window})
            EXPECT_EQ(std::get<std::string>(ShownMessageArgs(19122, {name}, medium)[0]),
                      medium == MessageMedium::terminal ? c.terminal : window);
    }
    EXPECT_EQ(MarkedName("/home/you/Pictures"), "/home/you/Pictures") << "a plain name stays as it is";
}

} // namespace
} // namespace glyph
