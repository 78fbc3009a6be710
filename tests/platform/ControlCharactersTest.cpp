#include "platform/ControlCharacters.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

// C0, DEL, C1 (as UTF-8 characters) and bytes that are not UTF-8, on a terminal and
// in a window; other characters, backslashes included, stay.
TEST(ControlCharacters, EscapedForATerminalReplacedForAWindow)
{
    struct Case {
        std::string text;
        std::string escaped;  // layout escaped
        std::string replaced; // layout kept
    };
    const std::string bad = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain C:\\path 1%", "plain C:\\path 1%", "plain C:\\path 1%"},
        {"\x1b[2J\x1b]2;X\x07", "\\x1B[2J\\x1B]2;X\\x07", bad + "[2J" + bad + "]2;X" + bad},
        {std::string("nul\0end", 7), "nul\\x00end", "nul" + bad + "end"},
        {"a\nb\tc\rd\x7f", "a\\x0Ab\\x09c\\x0Dd\\x7F", "a\nb\tc" + bad + "d" + bad},
        {"csi \xC2\x9B" "2J next \xC2\x85 nbsp \xC2\xA0", "csi \\u009B2J next \\u0085 nbsp \xC2\xA0",
         "csi " + bad + "2J next " + bad + " nbsp \xC2\xA0"},
        {"Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD", "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD", "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD"},
        {"bad \x9B tail \xC2", "bad \\x9B tail \\xC2", "bad " + bad + " tail " + bad},
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF", "overlong " + bad + bad},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(ReplaceControlCharacters(c.text), c.replaced) << c.escaped;
    }
    EXPECT_EQ(EscapeControlCharacters("a\nb\tc\r", TextLayout::keep), "a\nb\tc\\x0D");
    EXPECT_EQ(ReplaceControlCharacters("a\nb", TextLayout::escape), "a" + bad + "b");
}

} // namespace
} // namespace glyph
