// Control characters of outside texts written as escapes for a terminal.
#include "services/EscapeText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(EscapeText, ControlCharactersBecomeEscapesAndTextStays)
{
    const struct {
        const char* why;
        std::string text, shown;
    } cases[] = {
        {"plain text, backslashes and CJK stay", "C:\\labels 标签 Grüße", "C:\\labels 标签 Grüße"},
        {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"a terminal title sequence", "x\x1b]2;owned\x07y", "x\\x1b]2;owned\\x07y"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"C1 controls in UTF-8 (CSI, NEL)", "\xc2\x9b" "2J\xc2\x85", "\\u009b2J\\u0085"},
        {"bytes that are no UTF-8: a lone C1 byte, a cut and an overlong character", "\x9b" "a\xe4\xb8" "b\xc0\xaf",
         "\\x9ba\\xe4\\xb8b\\xc0\\xaf"},
        {"a surrogate encoded as UTF-8", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"the last character of Unicode stays", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.why;
}

} // namespace
} // namespace glyph
