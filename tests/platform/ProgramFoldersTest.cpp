// Folders the program takes code and data from may be changed by no one but the user
// and root. A folder with the sticky bit (as /tmp) may lie on the way to one, where
// no one else can remove or rename what lies in it, but is never the folder itself,
// and a name missing right below it is refused, since anyone may make it. The rule
// for the toolkit's keyfile folder still refuses every sticky folder.
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include "PrivateFolder.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr uid_t kOtherUser = 65534; // nobody

// Folders below `top`, each made 0755 whatever the umask, the last with the mode.
void MakeFolder(const TempFolder& top, const std::string& below, mode_t mode)
{
    std::string path = top.Path();
    for (const auto& name : fs::path(below)) {
        path += "/" + name.string();
        fs::create_directory(path);
        ::chmod(path.c_str(), 0755);
    }
    ::chmod(path.c_str(), mode);
}

TEST(ProgramFolders, AStickyFolderMayLieOnTheWayButNeverEndIt)
{
    TempFolder top("sticky", test::PrivateParent());
    MakeFolder(top, "sticky/a/b", 0755);
    MakeFolder(top, "sticky/open/x", 0755);
    MakeFolder(top, "sticky/inner/c", 0755);
    MakeFolder(top, "plain/d", 0755);
    ::chmod((top / "sticky").c_str(), 01777);
    ::chmod((top / "sticky/open").c_str(), 0777);
    ::chmod((top / "sticky/inner").c_str(), 01777);
    ::chmod((top / "plain").c_str(), 0777);
    const SoleGroupMemberCheck shared = [](gid_t, uid_t) { return false; };
    struct Case {
        std::string below;
        StickyFolders sticky;
        std::string refused; // below the top; "-" for none
    };
    const Case cases[] = {
        {"sticky/a/b", StickyFolders::onTheWay, "-"},
        {"sticky/a/missing", StickyFolders::onTheWay, "-"},
        {"sticky/inner/c", StickyFolders::onTheWay, "-"},
        {"sticky", StickyFolders::onTheWay, "sticky"},
        {"sticky/inner", StickyFolders::onTheWay, "sticky/inner"},
        {"sticky/missing", StickyFolders::onTheWay, "sticky/missing"},
        {"sticky/open/x", StickyFolders::onTheWay, "sticky/open"},
        {"plain/d", StickyFolders::onTheWay, "plain"},
        {"sticky/a/b", StickyFolders::refused, "sticky"},
    };
    for (const Case& c : cases) {
        const std::string expected = c.refused == "-" ? std::string() : top / c.refused;
        EXPECT_EQ(FolderOthersMayChange(top.Path(), c.below, shared, c.sticky), expected) << c.below;
    }
    EXPECT_EQ(ProgramFolderRefusal(top / "sticky/a/b"), "");
    EXPECT_EQ(ProgramFolderRefusal(top / "sticky"), "someone besides this user and root may change " + (top / "sticky"));
    EXPECT_NE(ProgramFolderRefusal("lib/glyphmill"), "");

    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of another user need root";
    // Another user's sticky folder: its owner may rename what lies in it.
    ASSERT_EQ(::chown((top / "sticky/inner").c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(FolderOthersMayChange(top.Path(), "sticky/inner/c", shared, StickyFolders::onTheWay),
              top / "sticky/inner");
    // Another user's folder below a sticky one.
    ASSERT_EQ(::chown((top / "sticky/a").c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(FolderOthersMayChange(top.Path(), "sticky/a/b", shared, StickyFolders::onTheWay), top / "sticky/a");
}

// A module file is taken only as a regular file of the user or root that no one else
// may write, in a folder ProgramFolderRefusal accepts.
TEST(ProgramFolders, AModuleFileIsTheUsersOrRootsAlone)
{
    TempFolder top("module", test::PrivateParent());
    MakeFolder(top, "lib", 0755);
    const auto file = [&](const std::string& name, mode_t mode) {
        std::ofstream(top / name) << "module\n";
        ::chmod((top / name).c_str(), mode);
        return top / name;
    };
    const std::string changeable = "someone besides this user and root may change it";
    EXPECT_EQ(ProgramModuleRefusal(file("lib/own.so", 0755)), "");
    EXPECT_EQ(ProgramModuleRefusal(file("lib/open.so", 0757)), changeable);
    fs::create_symlink(top / "lib/own.so", top / "lib/link.so");
    EXPECT_EQ(ProgramModuleRefusal(top / "lib/link.so"), "it is a symbolic link");
    ::chmod((top / "lib").c_str(), 0777);
    EXPECT_EQ(ProgramModuleRefusal(top / "lib/own.so"), "someone besides this user and root may change " + (top / "lib"));
    ::chmod((top / "lib").c_str(), 0755);

    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root";
    ASSERT_EQ(::chown((top / "lib/own.so").c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_EQ(ProgramModuleRefusal(top / "lib/own.so"), changeable);
}

} // namespace
} // namespace glyph
