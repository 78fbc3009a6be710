#include "platform/Paths.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(Paths, DataFolder)
{
    {
        ScopedEnv data("GLYPHMILL_DATA", "/opt/glyph/data/");
        EXPECT_EQ(GetDataFolder(), "/opt/glyph/data");
    }
    ScopedEnv data("GLYPHMILL_DATA", std::nullopt);
    EXPECT_TRUE(fs::is_directory(GetDataFolder()));
    // The test program lives in the build tree, where no share/glyphmill sits above it.
    if (!fs::exists(GLYPH_INSTALL_DATA_DIR)) {
        EXPECT_EQ(GetDataFolder(), GLYPH_SOURCE_DATA_DIR);
    }
    EXPECT_EQ(GetExecutableFolder(), fs::path(GLYPH_BUILD_DIR "/tests").lexically_normal().string());
}

TEST(Paths, XdgBaseFolders)
{
    ScopedEnv home("HOME", "/home/tester");
    struct Case {
        std::optional<std::string> config, cache, data;
        std::string expectConfig, expectCache, expectData;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "/home/tester/.config", "/home/tester/.cache",
         "/home/tester/.local/share"},
        {"/xdg/conf/", "/xdg/cache", "/xdg/data//", "/xdg/conf", "/xdg/cache", "/xdg/data"},
        // relative values are ignored
        {"relative/conf", "", "share", "/home/tester/.config", "/home/tester/.cache", "/home/tester/.local/share"},
    };
    for (const auto& c : cases) {
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        ScopedEnv cache("XDG_CACHE_HOME", c.cache);
        ScopedEnv data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(GetConfigFolder(), c.expectConfig);
        EXPECT_EQ(GetCacheFolder(), c.expectCache);
        EXPECT_EQ(GetDataHomeFolder(), c.expectData);
        EXPECT_EQ(GetUserTemplateFolder(), c.expectData + "/Glyphmill/Template");
    }
}

TEST(Paths, DocumentsAndDesktopFromUserDirs)
{
    TempFolder config;
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path());

    EXPECT_EQ(GetDocumentsFolder(), "/home/tester/Documents") << "no user-dirs.dirs";
    EXPECT_EQ(GetDesktopFolder(), "/home/tester/Desktop");

    struct Case { std::string file, documents, desktop; };
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"/srv/desk top/\"\n",
         "/home/tester/Dokumente", "/srv/desk top"},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n",
         "/home/tester/Documents", "/home/tester"}, // "$HOME/" turns the folder off: home itself
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\nXDG_DESKTOP_DIR=relative\n",
         "/home/tester/My \"Docs\"", "/home/tester/Desktop"},
        {"XDG_DOCUMENTS_DIR=\"no/home\"\nXDG_DESKTOP_DIR=\"$HOME/Unclosed\n",
         "/home/tester/Documents", "/home/tester/Desktop"},
    };
    for (const auto& c : cases) {
        std::ofstream(config / "user-dirs.dirs") << c.file;
        EXPECT_EQ(GetDocumentsFolder(), c.documents) << c.file;
        EXPECT_EQ(GetDesktopFolder(), c.desktop) << c.file;
    }
}

// A user-dirs.dirs file counts only when the effective user or root owns it: root
// with another user's HOME takes no folder from that user's file, and the defaults
// under HOME stand. A file the user reaches through a link of the user's own counts
// by the file it leads to.
TEST(Paths, UserDirsCountOnlyFromTheUserOrRoot)
{
    constexpr uid_t kNobody = 65534;
    TempFolder config;
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path());
    const std::string file = config / "user-dirs.dirs";
    struct Case {
        const char* what;
        uid_t owner;
        std::string documents, desktop;
    };
    const Case cases[] = {
        {"the user's own", ::geteuid(), "/srv/theirs", "/srv/desk"},
        {"root's", 0, "/srv/theirs", "/srv/desk"},
        {"another user's", kNobody, "/home/tester/Documents", "/home/tester/Desktop"},
    };
    for (const Case& c : cases) {
        if (c.owner != ::geteuid() && ::geteuid() != 0)
            continue; // only root hands a file to another user
        std::ofstream(file) << "XDG_DOCUMENTS_DIR=\"/srv/theirs\"\nXDG_DESKTOP_DIR=\"/srv/desk\"\n";
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0) << c.what;
        EXPECT_EQ(GetDocumentsFolder(), c.documents) << c.what;
        EXPECT_EQ(GetDesktopFolder(), c.desktop) << c.what;
        EXPECT_EQ(DocumentsFolderPath().Whole(), c.documents) << c.what;
    }
}

// A home folder of "/" gives clean paths below it, never "//Documents".
TEST(Paths, TheRootAsHomeGivesCleanPaths)
{
    TempFolder config;
    ScopedEnv home("HOME", "/");
    ScopedEnv xdgConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv xdgData("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(GetConfigFolder(), "/.config");
    EXPECT_EQ(GetDataHomeFolder(), "/.local/share");
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path());
    EXPECT_EQ(GetDocumentsFolder(), "/Documents");
    EXPECT_EQ(GetDesktopFolder(), "/Desktop");
    const OwnPath documents = DocumentsFolderPath();
    EXPECT_EQ(documents.base, "/");
    EXPECT_EQ(documents.below, "Documents");
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/\"\n";
    EXPECT_EQ(GetDocumentsFolder(), "/Docs");
    EXPECT_EQ(GetDesktopFolder(), "/");
}

// The documents folder is reached from the home folder when it lies under it, so
// that every folder on the way from there is taken under the user's own link rule.
TEST(Paths, TheDocumentsFolderIsWalkedFromHome)
{
    TempFolder config;
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv xdg("XDG_CONFIG_HOME", config.Path());
    struct Case {
        std::string file, base, below;
    };
    const Case cases[] = {
        {"", "/home/tester", "Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/Sub\"\n", "/home/tester", "Dokumente/Sub"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/tester", ""},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs", ""},
        {"XDG_DOCUMENTS_DIR=\"/home/testers/docs\"\n", "/home/testers/docs", ""}, // not under HOME
    };
    for (const auto& c : cases) {
        std::ofstream(config / "user-dirs.dirs") << c.file;
        const OwnPath documents = DocumentsFolderPath();
        EXPECT_EQ(documents.base, c.base) << c.file;
        EXPECT_EQ(documents.below, c.below) << c.file;
        EXPECT_EQ(documents.Whole(), GetDocumentsFolder()) << c.file;
    }
}

TEST(Paths, TempFolder)
{
    TempFolder tmp;
    struct Case { std::optional<std::string> value; std::string expected; };
    const Case cases[] = {
        {tmp.Path() + "/", tmp.Path()},
        {tmp / "missing", "/tmp"},
        {"", "/tmp"},
        {std::nullopt, "/tmp"},
    };
    for (const auto& c : cases) {
        ScopedEnv env("TMPDIR", c.value);
        EXPECT_EQ(GetTempFolder(), c.expected) << c.value.value_or("(unset)");
    }
}

TEST(Paths, PrivateFolderIsCreatedOwnedAndClosed)
{
    TempFolder runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
    const std::string folder = GetPrivateFolder();
    EXPECT_EQ(folder, runtime / "glyphmill");
    EXPECT_EQ(ModeOf(folder), 0700u);

    ::chmod(folder.c_str(), 0777);
    EXPECT_EQ(GetPrivateFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u) << "group and other access are taken away";
}

TEST(Paths, PrivateFolderRefusesWhatIsNotOurs)
{
    TempFolder dir;
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "link");
    EXPECT_FALSE(EnsurePrivateFolder(dir / "link")) << "a symbolic link";
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(EnsurePrivateFolder(dir / "file")) << "a file";
    EXPECT_FALSE(EnsurePrivateFolder(dir / "no/such/parent"));

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    fs::create_directory(dir / "foreign");
    ASSERT_EQ(::chown((dir / "foreign").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(EnsurePrivateFolder(dir / "foreign"));

    // A runtime folder owned by someone else is passed over for the cache folder.
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir / "foreign");
    ScopedEnv cache("XDG_CACHE_HOME", dir / "cache");
    EXPECT_EQ(GetPrivateFolder(), dir / "cache/glyphmill");
    EXPECT_EQ(ModeOf(dir / "cache"), 0700u);

    // Our own folder holding another user's file (placed while it was open) is set
    // aside with what it holds, and a fresh one takes its place.
    std::ofstream(dir / "cache/glyphmill/planted") << "x";
    ASSERT_EQ(::chown((dir / "cache/glyphmill/planted").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(EnsurePrivateFolder(dir / "cache/glyphmill"));
    EXPECT_EQ(GetPrivateFolder(), dir / "cache/glyphmill");
    EXPECT_TRUE(fs::is_empty(dir / "cache/glyphmill"));
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(dir / "cache"))
        setAside += entry.path().filename().string().starts_with("glyphmill.untrusted-") &&
                    fs::exists(entry.path() / "planted");
    EXPECT_EQ(setAside, 1);
}

} // namespace
} // namespace glyph
