// Texts the dialogs build: patterns filled in order, and names from outside the
// program as a label or list entry shows them.
#include "dialogs/DialogText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(DialogText, PatternsTakeTheirArgumentsInOrderAndNeverAsFormats)
{
    EXPECT_EQ(FillPattern("%s of %d", {"7", "9"}), "7 of 9");
    EXPECT_EQ(FillPattern("100%% %x %s", {"a"}), "100%% %x a");
    EXPECT_EQ(FillPattern("%s %s", {"%d"}), "%d %s") << "an argument is not read again, nor a missing one";
}

// A name keeps to one line and its order: each control character, separator,
// bidirectional control, line feed, tab and byte that is no UTF-8 becomes U+FFFD;
// "&", other scripts and marks stay as they are.
TEST(DialogText, ShownNamesKeepToOneLineAndTheirOrder)
{
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        const char* why;
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "Zebra ZM400 (203 dpi)", "Zebra ZM400 (203 dpi)"},
        {"other scripts and an ampersand", "仓库 & Co — Étiquettes", "仓库 & Co — Étiquettes"},
        {"override and separators", "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE\xE2\x80\xA9TWO",
         "Z&Q" + bad + "gpj.exe" + bad + "LINE" + bad + "TWO"},
        {"line feed, tab and return", "a\nb\tc\rd", "a" + bad + "b" + bad + "c" + bad + "d"},
        {"escape, DEL and C1", "a\x1B[2Jb\x7F\xC2\x9B", "a" + bad + "[2Jb" + bad + bad},
        {"isolates and marks", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8F", bad + "x" + bad + bad},
        {"bytes that are no UTF-8", "q\xFF\xC0", "q" + bad + bad},
        {"empty", "", ""},
    };
    std::vector<std::string> names;
    std::vector<std::string> shown;
    for (const Case& c : cases) {
        EXPECT_EQ(ShownName(c.name), c.shown) << c.why;
        names.push_back(c.name);
        shown.push_back(c.shown);
    }
    EXPECT_EQ(ShownNames(names), shown) << "a list keeps its entries' places";
}

} // namespace
} // namespace glyph
