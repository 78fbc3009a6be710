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

// The line and paragraph separators and the bidirectional controls, which start a
// line or reorder the text after them, are shown by their code points on a terminal
// and replaced in a window, whatever the layout; their neighbours in the same blocks
// (other spaces, joiners, Arabic and Hebrew letters) stay.
TEST(ControlCharacters, SeparatorsAndBidirectionalControlsAreShown)
{
    struct Case {
        std::string utf8;
        std::string escaped;
    };
    const Case shown[] = {
        {"\xD8\x9C", "\\u061C"},     {"\xE2\x80\x8E", "\\u200E"}, {"\xE2\x80\x8F", "\\u200F"},
        {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}, {"\xE2\x80\xAA", "\\u202A"},
        {"\xE2\x80\xAB", "\\u202B"}, {"\xE2\x80\xAC", "\\u202C"}, {"\xE2\x80\xAD", "\\u202D"},
        {"\xE2\x80\xAE", "\\u202E"}, {"\xE2\x81\xA6", "\\u2066"}, {"\xE2\x81\xA7", "\\u2067"},
        {"\xE2\x81\xA8", "\\u2068"}, {"\xE2\x81\xA9", "\\u2069"},
    };
    const std::string bad = "\xEF\xBF\xBD";
    for (const Case& c : shown) {
        SCOPED_TRACE(c.escaped);
        for (const TextLayout layout : {TextLayout::escape, TextLayout::keep}) {
            EXPECT_EQ(EscapeControlCharacters("a" + c.utf8 + "b", layout), "a" + c.escaped + "b");
            EXPECT_EQ(ReplaceControlCharacters("a" + c.utf8 + "b", layout), "a" + bad + "b");
        }
    }
    const std::string kept[] = {
        "\xD8\x9B \xD8\x9D \xD8\xB9",        // U+061B, U+061D, an Arabic letter
        "\xE2\x80\x8B \xE2\x80\x8D \xE2\x80\xA7", // U+200B, U+200D, U+2027
        "\xE2\x80\xAF \xE2\x81\xA5 \xE2\x81\xAA", // U+202F, U+2065, U+206A
        "\xD7\x90\xD7\x91",                  // Hebrew letters
    };
    for (const std::string& text : kept) {
        EXPECT_EQ(EscapeControlCharacters(text), text);
        EXPECT_EQ(ReplaceControlCharacters(text), text);
    }
    // The forged printer name: three lines and a reversed extension in one.
    const std::string forged = "PRN\xE2\x80\xA8" "Glyphmill: FORGED LINE ONE\xE2\x80\xA9" "FORGED LINE TWO \xE2\x80\xAEgpj.exe";
    EXPECT_EQ(EscapeControlCharacters(forged), "PRN\\u2028Glyphmill: FORGED LINE ONE\\u2029FORGED LINE TWO \\u202Egpj.exe");
    EXPECT_EQ(ReplaceControlCharacters(forged),
              "PRN" + bad + "Glyphmill: FORGED LINE ONE" + bad + "FORGED LINE TWO " + bad + "gpj.exe");
    // Cut short or overlong, a separator's bytes are no character: each is shown alone.
    EXPECT_EQ(EscapeControlCharacters("\xE2\x80"), "\\xE2\\x80");
    EXPECT_EQ(EscapeControlCharacters("\xF0\x82\x80\xA8"), "\\xF0\\x82\\x80\\xA8");
    EXPECT_EQ(ReplaceControlCharacters("\xE2\x80"), bad + bad);
}

} // namespace
} // namespace glyph
