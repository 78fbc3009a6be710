// Names of document files before any document call: a name that is not UTF-8 is
// refused and shown by its bytes, and an open document is found by the file it is
// (device and inode), else by its whole path taken literally.
#include "app/DocumentFileNames.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

TEST(DocumentFileNames, OnlyUtf8NamesAreOpenedAndOthersShowTheirBytes)
{
    struct Case {
        std::string name;
        bool openable;
        const char* shown;
    };
    const Case cases[] = {
        {"/labels/caf\xC3\xA9.gmd", true, "/labels/caf\xC3\xA9.gmd"},
        {"/labels/caf\xE9.gmd", false, "/labels/caf\\xE9.gmd"},       // Latin-1
        {"/labels/\xFF\xFE.gmd", false, "/labels/\\xFF\\xFE.gmd"},
        {"/labels/\xC0\xAF.gmd", false, "/labels/\\xC0\\xAF.gmd"},    // an overlong "/"
        {"/labels/\xED\xA0\x80.gmd", false, "/labels/\\xED\\xA0\\x80.gmd"}, // a surrogate
        {"/labels/\xE6\xA0", false, "/labels/\\xE6\\xA0"},                 // a cut character
        {"", false, ""},
        {std::string("/a\0b.gmd", 8), false, "/a\\x00b.gmd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenableFileName(c.name), c.openable) << ShownFileName(c.name);
        if (c.shown) {
            EXPECT_EQ(ShownFileName(c.name), c.shown);
        }
    }
    EXPECT_EQ(ShownFileName("/labels/\xE6\xA0").find('\xE6'), std::string::npos) << "no stray byte is shown";
}

TEST(DocumentFileNames, OpenDocumentsAreFoundByTheFileTheyAre)
{
    test::TempFolder folder("names");
    const std::string dir = folder.Path();
    for (const char* name : {"C.UTF-8.gmd", "$LANG.gmd", "$(HOME).gmd"})
        std::ofstream(dir + "/" + name) << name;
    fs::create_hard_link(dir + "/C.UTF-8.gmd", dir + "/hard.gmd");
    fs::create_directory(dir + "/sub");
    ::setenv("LANG", "C.UTF-8", 1);

    const std::vector<std::string> open{dir + "/C.UTF-8.gmd", dir + "/$(HOME).gmd", dir + "/gone/${X}.gmd"};
    struct Case {
        std::string path;
        std::size_t found;
        const char* why;
    };
    const Case cases[] = {
        {dir + "/$LANG.gmd", std::string::npos, "a variable is part of the name, not expanded"},
        {dir + "/sub/../C.UTF-8.gmd", 0, "the same file by another path"},
        {dir + "/hard.gmd", 0, "the same file under another name"},
        {dir + "/$(HOME).gmd", 1, "a name with $( is found, not expanded"},
        {dir + "/gone/${X}.gmd", 2, "no file: the same whole path"},
        {dir + "/gone/./${X}.gmd", 2, "no file: the path normalised by its text"},
        {dir + "/gone/${Y}.gmd", std::string::npos, "no file: another path"},
        {"~/C.UTF-8.gmd", std::string::npos, "~ is part of the name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindOpenDocument(open, c.path), c.found) << c.why;

    // A relative name is made whole against the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(FindOpenDocument(open, "gone/${X}.gmd"), 2u);
    fs::current_path(before);
}

} // namespace
} // namespace glyph
