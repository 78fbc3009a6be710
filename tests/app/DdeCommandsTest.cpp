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
    EXPECT_EQ(DdeSocketPathIn(runtime, temp, "x0"), runtime + "/glyphmill-x0.dde");

    // A runtime folder open to others, a relative one or none: the private folder,
    // made with mode 0700.
    const std::string own = temp + "/glyphmill-" + std::to_string(::getuid());
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    for (const std::string& bad : {runtime, std::string("run"), std::string()}) {
        EXPECT_EQ(DdeSocketPathIn(bad, temp, ""), own + "/" + kDdeSocketName) << bad;
        EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
    }

    // A private folder that someone opened up, or a link in its place, is refused.
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    EXPECT_EQ(DdeSocketPathIn("", temp, "x0"), "");
    fs::remove(own);
    fs::create_directory_symlink(runtime, own);
    EXPECT_EQ(DdeSocketPathIn("", temp, "x0"), "");
    EXPECT_EQ(DdeSocketPathIn("", "relative", "x0"), "");
}

// The socket is named by the display: the spellings of one display meet on one
// socket, other displays get sockets of their own, and whatever the display's name
// holds, the socket lies in the private folder under a name of safe characters.
TEST(DdeCommands, TheSocketIsNamedByTheDisplay)
{
    struct Case {
        const char* x;
        const char* wayland;
        const char* key;
    };
    const Case cases[] = {
        {":0", "", "x0"},
        {":0.0", "", "x0"},
        {":0.1", "", "x0"}, // another screen of the same server
        {"unix:0", "", "x0"},
        {"UNIX:00.0", "", "x0"},
        {":1", "", "x1"},
        {":10.0", "", "x10"},
        {"localhost:10.0", "", "x10-localhost"}, // a forwarded display, not the local :10
        {"LocalHost:10", "", "x10-localhost"},
        {"host.example:2", "", "x2-host%2Eexample"},
        {"::1:0", "", "x0-%3A%3A1"},     // IPv6
        {"node::0", "", "x0-node%3A"},   // DECnet
        {":0", "wayland-0", "x0"},       // X where both are named (Xwayland)
        {"", "wayland-1", "w-wayland-1"},
        {"", "/run/user/1000/wayland-0", "w-%2Frun%2Fuser%2F1000%2Fwayland-0"},
        {"", "", ""},
        // Names of no known form: kept whole, escaped.
        {"../../x:0", "", "d-%2E%2E%2F%2E%2E%2Fx%3A0"},
        {":0/../..", "", "d-%3A0%2F%2E%2E%2F%2E%2E"},
        {":../0", "", "d-%3A%2E%2E%2F0"},
        {":0.x", "", "d-%3A0%2Ex"},
        {"no-colon", "", "d-no-colon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DdeDisplayKey(c.x, c.wayland), c.key) << '"' << c.x << "\", \"" << c.wayland << '"';
    EXPECT_EQ(DdeDisplayKey(std::string(":0\0/..", 6), ""), "d-%3A0%00%2F%2E%2E");

    test::TempFolder root;
    const std::string runtime = root / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const std::string hostile = DdeDisplayKey("../../../etc/" + std::string(200, 'a') + ":0", "");
    for (const std::string& key : {std::string("x0"), std::string("w-wayland-0"), hostile}) {
        const std::string path = DdeSocketPathIn(runtime, root / "tmp", key);
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(runtime)) << key;
        EXPECT_LT(path.size(), 108u) << "fits a socket address: " << path;
        const std::string name = fs::path(path).filename();
        ASSERT_TRUE(name.starts_with("glyphmill-") && name.ends_with(".dde")) << name;
        EXPECT_EQ(name.substr(10, name.size() - 14).find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-%"),
                  std::string::npos)
            << name;
    }
    // Two long names get two sockets.
    const std::string other = DdeDisplayKey("../../../etc/" + std::string(200, 'b') + ":0", "");
    EXPECT_NE(DdeSocketPathIn(runtime, "", hostile), DdeSocketPathIn(runtime, "", other));
}

} // namespace
} // namespace glyph
