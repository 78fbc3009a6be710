#include "app/DdeCommands.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

TEST(DdeCommands, WellFormedRequests)
{
    const auto commands = ParseDdeRequest("[open(\"/tmp/a b.gmd\")][PRINT(\"/x/say \"\"hi\"\".gmd\")]"
                                          "[printto(\"/l.ldt\",\"Zebra\",\"drv\",\"usb://z\")]");
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->size(), 3u);
    EXPECT_EQ((*commands)[0], (DdeCommand{DdeVerb::open, {"/tmp/a b.gmd"}}));
    EXPECT_EQ((*commands)[1], (DdeCommand{DdeVerb::print, {"/x/say \"hi\".gmd"}}));
    EXPECT_EQ((*commands)[2], (DdeCommand{DdeVerb::printTo, {"/l.ldt", "Zebra", "drv", "usb://z"}}));

    const std::vector<std::string> files{"/a.gmd", "/with \"quote\".gmd"};
    const auto back = ParseDdeRequest(MakeDdeOpenRequest(files));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[1].args[0], files[1]);
}

TEST(DdeCommands, AnythingMalformedRefusesTheWholeRequest)
{
    const char* bad[] = {
        "",
        "[open(\"/a\")]x",             // trailing text
        "[open(\"/a\")] [open(\"/b\")]", // blank between commands
        "[open(/a)]",                  // unquoted
        "[open(\"/a)]",                // unterminated text
        "[open(\"/a\",\"/b\")]",       // too many arguments
        "[open(\"\")]",                // empty file
        "[delete(\"/a\")]",            // unknown verb
        "[open(\"/a\")",               // no closing bracket
        "open(\"/a\")",
        "[printto(\"/a\",\"p\",\"d\",\"o\",\"x\")]",
    };
    for (const char* request : bad)
        EXPECT_FALSE(ParseDdeRequest(request)) << request;
    EXPECT_FALSE(ParseDdeRequest(std::string("[open(\"/a\0b\")]", 14))) << "NUL inside";
    EXPECT_FALSE(ParseDdeRequest("[open(\"" + std::string(kMaxDdeRequestBytes, 'a') + "\")]")) << "too long";
}

// A request is carried out only when every command of it is: each command runs,
// whatever became of the ones before it, and one file that cannot be opened or
// printed makes the whole answer "not carried out".
TEST(DdeCommands, ARequestIsCarriedOutOnlyWhenEveryCommandIs)
{
    std::vector<std::string> ran;
    const auto action = [&ran](const char* verb) {
        return [&ran, verb](const std::string& file) {
            ran.push_back(std::string(verb) + " " + file);
            return file.find("missing") == std::string::npos;
        };
    };
    const DdeActions actions{action("open"), action("print")};
    const struct {
        const char* request;
        bool done;
        std::vector<std::string> ran;
    } cases[] = {
        {"[print(\"/l/a.gmd\")]", true, {"print /l/a.gmd"}},
        {"[print(\"/l/missing.gmd\")]", false, {"print /l/missing.gmd"}},
        {"[printto(\"/l/missing.gmd\",\"p\",\"d\",\"o\")]", false, {"print /l/missing.gmd"}},
        {"[open(\"/l/missing.gmd\")][print(\"/l/a.gmd\")]", false, {"open /l/missing.gmd", "print /l/a.gmd"}},
        {"[open(\"/l/a.gmd\")][print(\"/l/b.gmd\")]", true, {"open /l/a.gmd", "print /l/b.gmd"}},
    };
    for (const auto& c : cases) {
        ran.clear();
        const auto commands = ParseDdeRequest(c.request);
        ASSERT_TRUE(commands) << c.request;
        EXPECT_EQ(CarryOutDdeCommands(*commands, actions), c.done) << c.request;
        EXPECT_EQ(ran, c.ran) << c.request;
    }
    const auto print = ParseDdeRequest("[print(\"/l/a.gmd\")]");
    EXPECT_FALSE(CarryOutDdeCommands(*print, DdeActions{action("open"), nullptr})) << "no way to print";
}

// The socket lies where only this user can reach it.
TEST(DdeCommands, SocketFolderIsPrivate)
{
    test::TempFolder root;
    const std::string runtime = root / "run";
    const std::string temp = root / "tmp";
    fs::create_directory(runtime);
    fs::create_directory(temp);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(DdeSocketPathIn(runtime, temp), runtime + "/" + kDdeSocketName);

    // A runtime folder open to others, a relative one or none: the private folder,
    // made with mode 0700.
    const std::string own = temp + "/glyphmill-" + std::to_string(::getuid());
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    for (const std::string& bad : {runtime, std::string("run"), std::string()}) {
        EXPECT_EQ(DdeSocketPathIn(bad, temp), own + "/" + kDdeSocketName) << bad;
        EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    }

    // A private folder that someone opened up, or a link in its place, is refused.
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    EXPECT_EQ(DdeSocketPathIn("", temp), "");
    fs::remove(own);
    fs::create_directory_symlink(runtime, own);
    EXPECT_EQ(DdeSocketPathIn("", temp), "");
    EXPECT_EQ(DdeSocketPathIn("", "relative"), "");
}

} // namespace
} // namespace glyph
