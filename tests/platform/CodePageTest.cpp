#include "platform/CodePage.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

TEST(CodePage, RoundTripsThroughGb18030)
{
    struct Case { const char* utf8; std::string codePage; const char* why; };
    const Case cases[] = {
        {"A1 ~", "A1 ~", "ASCII passes unchanged"},
        {"中文", "\xD6\xD0\xCE\xC4", "GBK double-byte characters"},
        {"é", "\xA8\xA6", "a pinyin letter of GB2312"},
        {"€", "\xA2\xE3", "the euro sign, not the Windows 0x80"},
        {"©", std::string("\x81\x30\x84\x38", 4), "outside GBK: four bytes"},
        {"\xF0\xA0\x80\x80", std::string("\x95\x32\x82\x36", 4), "U+20000, outside the BMP"},
        {"a中©b", std::string("a\xD6\xD0\x81\x30\x84\x38" "b", 8), "mixed widths"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToCodePage(c.utf8), c.codePage) << c.why;
        EXPECT_EQ(FromCodePage(c.codePage), c.utf8) << c.why;
        EXPECT_EQ(CodePageLength(c.utf8), c.codePage.size()) << c.why;
    }
}

TEST(CodePage, BadInputIsReplacedNotDropped)
{
    struct Case { std::string in; std::string out; const char* why; };
    const Case toCodePage[] = {
        {"a\xFF" "b", "a?b", "a byte that never occurs in UTF-8"},
        {"\xE4\xB8" "a", "??a", "a cut-off sequence: each byte on its own"},
        {"\xC0\xAF", "??", "overlong form of '/'"},
        {"\xED\xA0\x80", "???", "a UTF-16 surrogate encoded in UTF-8"},
        {"\xF4\x90\x80\x80", "????", "beyond U+10FFFF"},
    };
    for (const auto& c : toCodePage)
        EXPECT_EQ(ToCodePage(c.in), c.out) << c.why;

    const Case fromCodePage[] = {
        {"\x80" "a", "\uFFFD" "a", "0x80 is no character in GB18030"},
        {"\xD6", "\uFFFD", "a lead byte at the end"},
        {"\xD6\xD0\xCE", "中\uFFFD", "the last character cut off"},
        {"\xFF" "b", "\uFFFD" "b", "0xFF"},
    };
    for (const auto& c : fromCodePage)
        EXPECT_EQ(FromCodePage(c.in), c.out) << c.why;
}

TEST(CodePage, AMegabyteOfBadBytesDecodesToReplacementCharacters)
{
    // Bad bytes between characters: iconv stops at each one. How the cost grows with
    // the bytes is measured by `make bench` (BM_CodePageBadBytes_Growth).
    const std::string decoded = FromCodePage(std::string(1024 * 1024, '\x80') + "a");
    ASSERT_EQ(decoded.size(), 1024 * 1024 * 3 + 1);
    EXPECT_EQ(decoded.substr(0, 6), "\uFFFD\uFFFD");
    EXPECT_EQ(decoded.substr(decoded.size() - 4), "\uFFFDa");
}

TEST(CodePage, CutNeverSplitsACharacter)
{
    struct Case { const char* text; std::size_t maxBytes; const char* cut; };
    const Case cases[] = {
        {"a中文", 0, ""},
        {"a中文", 2, "a"},           // 中 needs bytes 2-3
        {"a中文", 3, "a中"},
        {"a中文", 5, "a中文"},
        {"中©", 5, "中"},            // © takes four bytes
        {"中©", 6, "中©"},
        {"x\xFFy", 2, "x\xFF"},      // a stray byte counts as its one '?'
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutToCodePageBytes(c.text, c.maxBytes), c.cut) << c.text << " to " << c.maxBytes;
}

TEST(Utf8, CountsAndCutsWholeCharacters)
{
    const std::string text = "a中\xF0\xA0\x80\x80" "b"; // 1 + 3 + 4 + 1 bytes
    EXPECT_EQ(Utf8CharCount(text), 4u);
    EXPECT_EQ(Utf8CharLength(text, 1), 3u);
    EXPECT_EQ(Utf8CharLength(text, 4), 4u);
    EXPECT_EQ(Utf8CharLength(text, 2), 1u) << "a continuation byte on its own";
    EXPECT_EQ(Utf8CharLength(text, text.size()), 0u);
    EXPECT_EQ(Utf8Left(text, 2), "a中");
    EXPECT_EQ(Utf8Left(text, 9), text);
    EXPECT_EQ(Utf8Right(text, 2), "\xF0\xA0\x80\x80" "b");
    EXPECT_EQ(Utf8Right(text, 0), "");
    EXPECT_EQ(Utf8Right(text, 4), text);
    EXPECT_EQ(Utf8CharCount("\x80\x80" "a\xE4\xB8"), 5u) << "stray bytes count one each";
}

TEST(Utf16, SurrogatePairsAndStrayHalves)
{
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x2D\x4E\x40\xD8\x00\xDC" "A\0", 8)), "中\xF0\xA0\x80\x80" "A");
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x40\xD8" "A\0", 4)), "\uFFFD" "A") << "high half without its low half";
    EXPECT_EQ(Utf16LeToUtf8(std::string("\x00\xDC", 2)), "\uFFFD") << "low half alone";
}

} // namespace
} // namespace glyph
