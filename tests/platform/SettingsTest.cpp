#include "platform/Settings.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace glyph {
namespace {

using test::ScopedEnv;
using test::TempFolder;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Settings, RoundTripInTheUserConfigFolder)
{
    TempFolder xdg;
    ScopedEnv env("XDG_CONFIG_HOME", xdg.Path());
    const std::string path = xdg / "Glyphmill/Glyphmill.ini";
    const std::string awkward = " C:\\out\\file.txt\r\nline two 中 ";
    {
        CSettingsStore store;
        EXPECT_EQ(store.GetPath(), path);
        EXPECT_EQ(store.GetInt("Settings", "LanguageID", -1), -1) << "no file yet";
        EXPECT_TRUE(store.WriteInt("Settings", "Unit", 1));
        EXPECT_TRUE(store.WriteInt("settings", "LanguageID", -1));
        EXPECT_TRUE(store.WriteString("Settings", "OutFileName", awkward));
        EXPECT_TRUE(store.WriteString("Recent File List", "File1", "/home/a/x.gmd"));
        EXPECT_TRUE(store.WriteString("Settings", "UNIT", "2")) << "replaces Unit";
    }
    EXPECT_EQ(std::filesystem::status(xdg / "Glyphmill").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    CSettingsStore again;
    EXPECT_EQ(again.GetInt("SETTINGS", "unit"), 2) << "names compare without case";
    EXPECT_EQ(again.GetInt("Settings", "LanguageID", 7), -1);
    EXPECT_EQ(again.GetString("Settings", "OutFileName"), awkward);
    EXPECT_EQ(again.GetString("Recent File List", "File1"), "/home/a/x.gmd");
    EXPECT_EQ(again.GetString("Recent File List", "File2", "none"), "none");
    EXPECT_NE(Slurp(path).find("[Settings]\nUnit=2\nLanguageID=-1\n"), std::string::npos)
        << "one value per line under its section, first spelling kept:\n" << Slurp(path);

    EXPECT_TRUE(again.DeleteValue("settings", "unit"));
    EXPECT_FALSE(again.HasValue("Settings", "Unit"));
    EXPECT_TRUE(again.DeleteSection("recent file list"));
    CSettingsStore third;
    EXPECT_FALSE(third.HasValue("Recent File List", "File1"));
    EXPECT_EQ(third.GetInt("Settings", "LanguageID"), -1);
}

TEST(Settings, ReadsHandWrittenFiles)
{
    TempFolder dir;
    const std::string path = dir / "hand.ini";
    std::ofstream(path) << "orphan=1\r\n"
                           "; a comment\r\n"
                           "[ Settings ]\r\n"
                           "Spaced = 7 \r\n"
                           "Word=abc\n"
                           "Partly=12x\n"
                           "Huge=99999999999\n"
                           "Empty=\n"
                           "Negative=-40\n"
                           "Twice=1\n"
                           "Twice=2\n"
                           "no equals sign\n"
                           "[FloatBars]\n"
                           "Bar0=x\n"
                           "[settings]\n"
                           "Later=5\n";
    CSettingsStore store(path);
    struct Case { const char* name; int expected; };
    const Case cases[] = {
        {"Spaced", 7}, {"Word", -9}, {"Partly", -9}, {"Huge", -9}, {"Empty", -9},
        {"Negative", -40}, {"Twice", 2}, {"Later", 5}, {"orphan", -9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.GetInt("Settings", c.name, -9), c.expected) << c.name;
    EXPECT_EQ(store.GetString("FloatBars", "Bar0"), "x");
}

TEST(Settings, WritesMergeWithOtherInstances)
{
    TempFolder dir;
    const std::string path = dir / "shared.ini";
    CSettingsStore first(path);
    CSettingsStore second(path);
    EXPECT_TRUE(first.WriteInt("Settings", "Unit", 1));
    EXPECT_TRUE(second.WriteInt("Settings", "EnableScript", 1));
    EXPECT_EQ(second.GetInt("Settings", "Unit"), 1) << "the second store saw the first one's value";
    CSettingsStore reader(path);
    EXPECT_EQ(reader.GetInt("Settings", "Unit"), 1);
    EXPECT_EQ(reader.GetInt("Settings", "EnableScript"), 1);
}

TEST(Settings, RefusedWritesChangeNothing)
{
    TempFolder dir;
    const std::string path = dir / "s.ini";
    CSettingsStore store(path);
    ASSERT_TRUE(store.WriteString("Settings", "Keep", "yes"));
    const std::string before = Slurp(path);

    struct Case { const char* section; const char* name; };
    const Case badNames[] = {
        {"Settings", ""}, {"Settings", "a=b"}, {"Settings", "[x"}, {"Settings", ";x"},
        {"Settings", "line\nbreak"}, {"Settings", " padded"}, {"", "x"}, {"Sec]tion", "x"},
    };
    for (const auto& c : badNames)
        EXPECT_FALSE(store.WriteInt(c.section, c.name, 1)) << '"' << c.section << "\" \"" << c.name << '"';
    EXPECT_EQ(Slurp(path), before);

    // A file the store cannot read is never replaced by one that lacks its values.
    const std::string big = dir / "big.ini";
    const std::string bigText = "[Settings]\nKeep=1\n" + std::string(CSettingsStore::kMaxFileBytes, '#');
    std::ofstream(big) << bigText;
    CSettingsStore bigStore(big);
    EXPECT_FALSE(bigStore.WriteInt("Settings", "Unit", 1));
    EXPECT_EQ(Slurp(big), bigText);

    EXPECT_TRUE(store.WriteString("Settings", "Cut", std::string_view("ab\0cd", 5)));
    EXPECT_EQ(CSettingsStore(path).GetString("Settings", "Cut"), "ab") << "kept up to the NUL";
}

// Each trouble a store tells, in order.
struct TroubleLog {
    std::vector<SettingsTrouble> told;
    CSettingsStore::TroubleReporter Reporter()
    {
        return [this](const SettingsTrouble& trouble) { told.push_back(trouble); };
    }
};

// What a store does with its configuration folder at `config` (XDG_CONFIG_HOME
// set to it): Settings/Unit as read (-1 where there is none), whether saving 1 and
// then 2 there succeeded, and the troubles it told on the way.
struct UnitOfStore {
    int read;
    bool saved;
    std::vector<SettingsTrouble> told;
};
UnitOfStore ReadAndSaveUnit(const std::string& config)
{
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    CSettingsStore store;
    TroubleLog log;
    store.SetTroubleReporter(log.Reporter());
    const int read = store.GetInt("Settings", "Unit", -1);
    const bool saved = store.WriteInt("Settings", "Unit", 1) && store.WriteInt("Settings", "Unit", 2);
    return {read, saved, log.told};
}

// A link at the settings path leads reads and writes only to a file of the
// effective user; the file is replaced in its own folder and the link stays.
TEST(Settings, ALinkIsFollowedOnlyToAFileOfThisUser)
{
    TempFolder config;
    TempFolder elsewhere;
    const std::string path = config / "Glyphmill.ini";

    const std::string own = elsewhere / "own.ini";
    std::ofstream(own) << "[Settings]\nKeep=1\n";
    std::filesystem::create_symlink(own, path);
    struct stat before {};
    ASSERT_EQ(::stat(own.c_str(), &before), 0);
    {
        CSettingsStore store(path);
        TroubleLog log;
        store.SetTroubleReporter(log.Reporter());
        EXPECT_EQ(store.GetInt("Settings", "Keep"), 1) << "read through the link";
        EXPECT_TRUE(store.WriteInt("Settings", "Unit", 2));
        EXPECT_TRUE(log.told.empty());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays";
    EXPECT_EQ(Slurp(own), "[Settings]\nKeep=1\nUnit=2\n");
    struct stat after {};
    ASSERT_EQ(::stat(own.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the target's place";
    EXPECT_EQ(elsewhere.FileCount(), 1u) << "no temporary left beside the target";

    // Another user's file (root's in a root shell that kept the user's HOME); a link
    // that leads nowhere.
    const std::string foreign = elsewhere / "foreign.ini";
    const std::string foreignText = "[Settings]\nOutFileName=/root/secret\n";
    std::ofstream(foreign) << foreignText;
    ::chmod(foreign.c_str(), 0640);
    const uid_t other = ::geteuid() == 0 ? 65534 : 0;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(foreign.c_str(), other, other), 0);
    }
    const std::string nowhere = elsewhere / "missing/x.ini";
    for (const std::string& target : {foreign, nowhere}) {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(target, path);
        CSettingsStore store(path);
        EXPECT_FALSE(store.HasValue("Settings", "OutFileName")) << target << ": not read";
        EXPECT_FALSE(store.WriteInt("Settings", "Unit", 1)) << target;
        EXPECT_FALSE(store.WriteInt("Settings", "Unit", 2)) << target;
        TroubleLog log;
        store.SetTroubleReporter(log.Reporter());
        EXPECT_EQ(log.told, (std::vector<SettingsTrouble>{{SettingsTrouble::linkRefused, path, {}}}))
            << target << ": told once, to the reporter set after the trouble";
        EXPECT_FALSE(store.WriteInt("Settings", "Unit", 3));
        EXPECT_EQ(log.told.size(), 1u) << "and only once";
        EXPECT_EQ(std::filesystem::read_symlink(path), target) << "the link is left as it is";
    }
    EXPECT_EQ(Slurp(foreign), foreignText);
    struct stat foreignStat {};
    ASSERT_EQ(::stat(foreign.c_str(), &foreignStat), 0);
    EXPECT_EQ(foreignStat.st_uid, other);
    EXPECT_EQ(foreignStat.st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// Root with a user's HOME: a link in the user's configuration folder is followed only
// when root made it. The store runs in a child, with the configuration folder as its
// own; the user here is `nobody`, the target a root-only file such as /etc/shadow.
TEST(Settings, ALinkAnotherUserMadeIsNeitherReadNorReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    constexpr uid_t kNobody = 65534;
    struct Case {
        uid_t linkOwner; // of the configuration folder and the link
        bool followed;
    };
    for (const Case c : {Case{kNobody, false}, Case{0, true}}) {
        TempFolder home;
        TempFolder elsewhere;
        const std::string folder = home / "Glyphmill";
        std::filesystem::create_directory(folder);
        const std::string target = elsewhere / "shadow";
        const std::string targetText = "root:$y$j9T$abcdefghijklmnop:20000::::\n";
        std::ofstream(target) << targetText;
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        const std::string link = folder + "/Glyphmill.ini";
        std::filesystem::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.linkOwner, c.linkOwner), 0);

        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
            CSettingsStore store;
            TroubleLog log;
            store.SetTroubleReporter(log.Reporter());
            const bool saved = store.WriteInt("Settings", "Unit", 1) && store.WriteInt("Settings", "Unit", 2);
            const std::vector<SettingsTrouble> refused{{SettingsTrouble::linkRefused, link, {}}};
            const bool asExpected = c.followed ? saved && log.told.empty() : !saved && log.told == refused;
            ::_exit(asExpected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "link of uid " << c.linkOwner << (c.followed ? ": saved, nothing told" : ": refused, told once");
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays";
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (c.followed)
            EXPECT_EQ(Slurp(target), "[Settings]\nUnit=2\n") << "root's own link is followed";
        else
            EXPECT_EQ(Slurp(target), targetText) << "another user's link leads nowhere";
    }
}

// Root with a user's HOME: the configuration folder, or the program's folder in it,
// as a link another user made to a folder of root's is neither read from nor written
// in (nothing made there either), and is told once; root's own link is followed.
// The store runs in a child; the other user is `nobody`.
TEST(Settings, AFolderLinkAnotherUserMadeLeadsNowhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* what;
        bool configFolderIsTheLink; // else the program's folder in it
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"the program's folder, another user's link", false, kNobody, false},
        {"the program's folder, root's own link", false, 0, true},
        {"the configuration folder, another user's link", true, kNobody, false},
        {"the configuration folder, root's own link", true, 0, true},
    };
    const std::string rootText = "[Settings]\nUnit=7\n";
    for (const Case& c : cases) {
        TempFolder home;
        TempFolder elsewhere; // root's, 0700
        const std::string config = home / "config";
        // The link leads to a folder of root's holding root's own settings file (for
        // the program's folder), or to an empty one of root's (for the configuration
        // folder: the store would make its folder and file there).
        const std::string rootFolder = elsewhere / "root";
        std::filesystem::create_directory(rootFolder);
        const std::string rootFile = c.configFolderIsTheLink ? rootFolder + "/Glyphmill/Glyphmill.ini"
                                                             : rootFolder + "/Glyphmill.ini";
        const std::string link = c.configFolderIsTheLink ? config : config + "/Glyphmill";
        if (!c.configFolderIsTheLink) {
            std::filesystem::create_directory(config);
            ASSERT_EQ(::chown(config.c_str(), kNobody, kNobody), 0);
            std::ofstream(rootFile) << rootText;
            ASSERT_EQ(::chmod(rootFile.c_str(), 0640), 0);
        }
        std::filesystem::create_symlink(rootFolder, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto [read, saved, told] = ReadAndSaveUnit(config);
            const std::vector<SettingsTrouble> refused{{SettingsTrouble::folderLinkRefused, link, {}}};
            const bool asExpected =
                c.followed ? saved && told.empty() && read == (c.configFolderIsTheLink ? -1 : 7)
                           : !saved && told == refused && read == -1;
            ::_exit(asExpected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.what << (c.followed ? ": read and saved, nothing told" : ": neither read nor saved, told once");
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.what << ": the link stays";
        if (c.followed) {
            EXPECT_EQ(Slurp(rootFile), "[Settings]\nUnit=2\n") << c.what << ": root's own link is followed";
        } else if (c.configFolderIsTheLink) {
            EXPECT_TRUE(std::filesystem::is_empty(rootFolder)) << c.what << ": nothing is made where it leads";
        } else {
            EXPECT_EQ(Slurp(rootFile), rootText) << c.what << ": root's file is left as it was";
            struct stat st {};
            ASSERT_EQ(::stat(rootFile.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
    }
}

// Every file below `folder` with its content, for comparing before and after.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? Slurp(entry.path().string()) : "(folder)";
    return files;
}

// The way to the configuration folder: a link above it is followed only when the
// effective user or root owns it, and a path through ".." is not taken. Root with a
// configuration folder named through another user's link (or through ".." after
// any link) neither reads nor saves there: root's files stay byte for byte, nothing
// is made, and the refusal is told once, naming the link (or the path). The store
// runs in a child, as root or as the user `nobody`.
TEST(Settings, TheWayToTheConfigurationFolderTakesOnlyLinksOfTheUserOrRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of another user need root";
    constexpr uid_t kNobody = 65534;
    constexpr uid_t kDaemon = 1;
    struct Case {
        const char* what;
        uid_t runAs;
        uid_t linkOwner;     // of <dir>/l, a link to <root>/inner
        const char* after;   // the configuration folder is <dir>/l<after>
        const char* refused; // what the refusal names after <dir>; nullptr: followed
    };
    const Case cases[] = {
        {"root, another user's link above the folder", 0, kNobody, "/conf", "/l"},
        {"root, \"..\" after another user's link", 0, kNobody, "/..", "/l/.."},
        {"root, \"..\" after root's own link", 0, 0, "/..", "/l/.."},
        {"root, root's own link above the folder", 0, 0, "/./conf", nullptr},
        {"a user, the user's own link above the folder", kNobody, kNobody, "/conf", nullptr},
        {"a user, root's link above the folder", kNobody, 0, "/conf", nullptr},
        {"a user, a third user's link above the folder", kNobody, kDaemon, "/conf", "/l"},
    };
    const std::string rootText = "[Settings]\nUnit=7\nOutFileName=/etc/owned\n";
    for (const Case& c : cases) {
        TempFolder dir;
        TempFolder root; // 0700
        // The folder "<dir>/l/conf" reaches, and the one "<dir>/l/.." reaches, each
        // with a settings file.
        const std::string viaConf = root / "inner/conf/Glyphmill/Glyphmill.ini";
        const std::string viaParent = root / "Glyphmill/Glyphmill.ini";
        for (const std::string& file : {viaConf, viaParent}) {
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file) << rootText;
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        }
        const std::string link = dir / "l";
        std::filesystem::create_symlink(root / "inner", link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        if (c.runAs != 0) {
            ASSERT_EQ(::chown(dir.Path().c_str(), c.runAs, c.runAs), 0);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path()))
                ASSERT_EQ(::chown(entry.path().c_str(), c.runAs, c.runAs), 0);
            ASSERT_EQ(::chown(root.Path().c_str(), c.runAs, c.runAs), 0);
        }
        const std::map<std::string, std::string> before = FilesBelow(root.Path());
        const std::string config = link + c.after;

        const pid_t pid = ::fork();
        if (pid == 0) {
            if (c.runAs != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(c.runAs) != 0 || ::setuid(c.runAs) != 0))
                ::_exit(2);
            const auto [read, saved, told] = ReadAndSaveUnit(config);
            const bool asExpected =
                c.refused == nullptr
                    ? saved && read == 7 && told.empty()
                    : !saved && read == -1 &&
                          told == std::vector<SettingsTrouble>{
                                          {SettingsTrouble::folderLinkRefused, dir.Path() + c.refused, {}}};
            ::_exit(asExpected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.what << (c.refused ? ": neither read nor saved, told once" : ": read and saved, nothing told");
        if (c.refused == nullptr) {
            EXPECT_EQ(Slurp(viaConf), "[Settings]\nUnit=2\nOutFileName=/etc/owned\n") << c.what;
            continue;
        }
        EXPECT_EQ(FilesBelow(root.Path()), before) << c.what << ": nothing changed or made where it leads";
        for (const std::string& file : {viaConf, viaParent}) {
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, c.runAs) << c.what;
            EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
        }
    }
}

// A file the store cannot read or save is told once, with the path and the reason.
TEST(Settings, TroubleIsToldOnceWithThePathAndTheReason)
{
    TempFolder config;
    const std::string folder = config / "Glyphmill.ini";
    std::filesystem::create_directory(folder);
    CSettingsStore store(folder);
    TroubleLog log;
    store.SetTroubleReporter(log.Reporter());
    EXPECT_FALSE(store.WriteInt("Settings", "Unit", 1));
    EXPECT_EQ(log.told, (std::vector<SettingsTrouble>{{SettingsTrouble::unreadable, folder, "Is a directory"}}));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
} // namespace glyph
