#include "app/DesktopRegistration.h"

#include "platform/TestEnvironment.h"
#include "support/ProgramChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace glyph {
namespace {

// The output of a command line of the test's own (fixed text, no outside input).
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path goes in quotes only when it holds a character the format reserves.
TEST(DesktopRegistration, ExecQuotesThePathWhereItNeedsIt)
{
    EXPECT_EQ(QuoteExecArgument("/opt/Glyph mill/glyphmill"), "\"/opt/Glyph mill/glyphmill\"");
    EXPECT_EQ(QuoteExecArgument("/a\"b`c$d\\e%f"), "\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\"");
    for (const char* reserved : {"/a b", "/a\tb", "/a'b", "/a>b", "/a<b", "/a~b", "/a|b", "/a&b", "/a;b", "/a*b", "/a?b",
                                 "/a#b", "/a(b", "/a)b", ""})
        EXPECT_EQ(QuoteExecArgument(reserved), "\"" + std::string(reserved) + "\"") << reserved;
    EXPECT_EQ(QuoteExecArgument("/opt/glyph-mill_2.27+x=y,z@é/glyphmill"), "/opt/glyph-mill_2.27+x=y,z@é/glyphmill");
    EXPECT_EQ(QuoteExecArgument("/opt/100%/glyphmill"), "/opt/100%%/glyphmill");
    EXPECT_NE(DesktopEntryText("/usr/bin/glyphmill").find("\nExec=/usr/bin/glyphmill /dde %F\n"), std::string::npos);
    EXPECT_NE(PrintDesktopEntryText("/usr/bin/glyphmill", {}).find("\nExec=/usr/bin/glyphmill /p %f\n"),
              std::string::npos)
        << "one file a start, printed by the command line's print";
    EXPECT_NE(DesktopEntryText("/opt/Glyph mill/glyphmill").find("\nExec=\"/opt/Glyph mill/glyphmill\" /dde %F\n"),
              std::string::npos);
}

// The desktop's texts come from the program's own string tables.
TEST(DesktopRegistration, TextsFromTheStringTables)
{
    const DesktopTexts texts = LoadDesktopTexts();
    EXPECT_FALSE(texts.printName.empty()) << "English where the pack is found, else the built-in text";
    EXPECT_EQ(texts.printNameChinese, "用 Glyphmill 打印");
    EXPECT_EQ(texts.documentTypeChinese, "标签格式文件");
    EXPECT_EQ(texts.templateTypeChinese, "标签模板文件");
}

TEST(DesktopRegistration, DefaultsOnlyWhereNoOtherProgramIsChosen)
{
    const std::string before = "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
                               "application/x-glyphmill-template=other.desktop\n"
                               "application/x-glyphmill-document=\nimage/png=eog.desktop\n";
    const std::string after = WithDefaultApplications(before);
    EXPECT_NE(after.find("application/x-glyphmill-template=other.desktop\n"), std::string::npos);
    EXPECT_NE(after.find("application/x-glyphmill-document=glyphmill.desktop\n"), std::string::npos) << "empty";
    EXPECT_NE(after.find("text/plain=gedit.desktop;\n"), std::string::npos);
    EXPECT_NE(after.find("image/png=eog.desktop\n"), std::string::npos);
    EXPECT_EQ(WithDefaultApplications(after), after) << "nothing accumulates";
    EXPECT_EQ(WithDefaultApplications(""), "[Default Applications]\n"
                                           "application/x-glyphmill-document=glyphmill.desktop\n"
                                           "application/x-glyphmill-template=glyphmill.desktop\n");
    const std::string removed = WithoutDefaultApplications(after);
    EXPECT_EQ(removed.find("glyphmill.desktop"), std::string::npos);
    EXPECT_NE(removed.find("application/x-glyphmill-template=other.desktop\n"), std::string::npos);
}

// Taking the program off as the default gives back the list as it was before it was
// made the default: no section added, the user's lines as they stood, and no empty
// [Default Applications] header left where the program's entries were all it held.
TEST(DesktopRegistration, RemovingTheDefaultsGivesBackTheListAsItWas)
{
    const struct {
        const char* name;
        std::string list;
    } cases[] = {
        {"empty", ""},
        {"other sections only", "[Added Associations]\ntext/plain=gedit.desktop;\n"},
        {"no final line break", "[Added Associations]\ntext/plain=gedit.desktop;"},
        {"defaults of other types", "[Default Applications]\nimage/png=eog.desktop\n\n[Removed Associations]\n"
                                    "text/html=firefox.desktop;\n"},
        {"defaults section between two others", "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                                "[Default Applications]\nimage/png=eog.desktop\n\n"
                                                "[Removed Associations]\ntext/html=firefox.desktop;\n"},
        {"another program for a type", "# chosen by hand\n[Default Applications]\n"
                                       "application/x-glyphmill-template=other.desktop\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string registered = WithDefaultApplications(c.list);
        ASSERT_NE(registered.find("=glyphmill.desktop\n"), std::string::npos);
        std::string expected = c.list;
        if (!expected.empty() && expected.back() != '\n')
            expected += '\n'; // the list is written back line by line
        EXPECT_EQ(WithoutDefaultApplications(registered), expected);
    }

    // The program's two entries were all the list held: nothing at all is left.
    EXPECT_EQ(WithoutDefaultApplications("[Default Applications]\napplication/x-glyphmill-document=glyphmill.desktop\n"
                                         "application/x-glyphmill-template=glyphmill.desktop;\n\n"),
              "");
    // A list that names the program nowhere stays as it is, an empty header of the
    // user's included; no section is added.
    for (const std::string& list : {std::string("[Added Associations]\ntext/plain=gedit.desktop;"),
                                   std::string("[Default Applications]\n\n[Added Associations]\nx=y.desktop;\n")})
        EXPECT_EQ(WithoutDefaultApplications(list), list);
    // An emptied section between two others goes with its blank lines, the one that
    // parts the sections before it stays.
    EXPECT_EQ(WithoutDefaultApplications("[A]\na=b\n\n[Default Applications]\n"
                                         "application/x-glyphmill-document=glyphmill.desktop\n\n[B]\nc=d\n"),
              "[A]\na=b\n\n[B]\nc=d\n");
}

// Private XDG folders in a temporary home, where the desktop's own tools judge the result.
class PrivateDesktop : public ::testing::Test {
protected:
    test::TempFolder home;
    const RegistrationFolders folders{home / "data", home / "config"};
    test::ScopedEnv homeEnv{"HOME", home.Path()};
    test::ScopedEnv dataHome{"XDG_DATA_HOME", folders.dataHome};
    test::ScopedEnv configHome{"XDG_CONFIG_HOME", folders.configHome};
    test::ScopedEnv dataDirs{"XDG_DATA_DIRS", home / "system"};
};

// No desktop session named, as xdg-utils reads the environment: xdg-mime then takes
// its generic way, through the list of defaults and the entries' cache.
struct NoDesktopSession {
    test::ScopedEnv desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    test::ScopedEnv session{"DESKTOP_SESSION", std::nullopt};
    test::ScopedEnv kde{"KDE_FULL_SESSION", std::nullopt};
    test::ScopedEnv gnome{"GNOME_DESKTOP_SESSION_ID", std::nullopt};
};

// The desktop's own tool judges the result in private XDG folders.
TEST_F(PrivateDesktop, GioSeesTheTypesAndTheDefaults)
{
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", std::nullopt);

    std::filesystem::create_directories(folders.dataHome + "/applications");
    std::ofstream(folders.dataHome + "/applications/other.desktop")
        << "[Desktop Entry]\nType=Application\nName=Other\nExec=true %F\nMimeType=" << kTemplateMimeType << ";\n";
    std::filesystem::create_directories(folders.configHome);
    std::ofstream(folders.configHome + "/mimeapps.list")
        << "[Default Applications]\n" << kTemplateMimeType << "=other.desktop\n";

    // gio lists only entries whose program exists.
    std::filesystem::create_directory(home / "Glyph mill");
    const std::string program = home / "Glyph mill/glyphmill";
    std::ofstream(program) << "#!/bin/sh\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    const auto filesUnder = [&](const std::string& folder) {
        std::set<std::string> files;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             it != std::filesystem::recursive_directory_iterator(); ++it)
            if (it->is_regular_file())
                files.insert(it->path().string());
        return files;
    };
    const std::set<std::string> before = filesUnder(home.Path());

    ASSERT_TRUE(RegisterDesktopTypes(folders, program));
    std::ofstream(home / "label.gmd") << "x";
    std::ofstream(home / "label.ldt") << "x";
    EXPECT_NE(Output("gio info -a standard::content-type '" + (home / "label.gmd") + "'").find(kDocumentMimeType),
              std::string::npos);
    const std::string documentApps = Output(std::string("gio mime ") + kDocumentMimeType);
    EXPECT_NE(documentApps.find(": glyphmill.desktop"), std::string::npos) << documentApps;
    EXPECT_NE(Output(std::string("gio mime ") + kTemplateMimeType).find(": other.desktop"), std::string::npos)
        << "another program's default is kept";
    // The print entry is offered for both types, and never their default.
    for (const char* type : {kDocumentMimeType, kTemplateMimeType}) {
        const std::string apps = Output(std::string("gio mime ") + type);
        const auto registered = apps.find("Registered applications:");
        ASSERT_NE(registered, std::string::npos) << apps;
        EXPECT_NE(apps.find("glyphmill_print.desktop", registered), std::string::npos) << apps;
        EXPECT_EQ(apps.substr(0, registered).find("glyphmill_print.desktop"), std::string::npos) << apps;
    }

    // The entries pass the desktop's validator, and name the installed icon.
    const std::string entry = folders.dataHome + "/applications/glyphmill.desktop";
    const std::string printEntry = folders.dataHome + "/applications/glyphmill_print.desktop";
    for (const std::string& path : {entry, printEntry}) {
        EXPECT_EQ(Output("desktop-file-validate '" + path + "'; echo status $?"), "status 0\n") << path;
        EXPECT_NE(ReadText(path).find("\nIcon=glyphmill\n"), std::string::npos) << path;
    }
    EXPECT_NE(ReadText(printEntry).find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_NE(ReadText(printEntry).find("\nName[zh_CN]=用 Glyphmill 打印\n"), std::string::npos);
    const std::string icons = folders.dataHome + "/icons/hicolor/scalable/";
    EXPECT_NE(ReadText(icons + "apps/glyphmill.svg").find("<svg"), std::string::npos);
    // The MIME database took each type's icon and its Chinese description; GIO shows
    // a file of the type with that icon.
    const std::string database = ReadText(folders.dataHome + "/mime/icons");
    for (const auto& [type, icon, file, chinese] :
         {std::tuple{kDocumentMimeType, kDocumentIconName, "label.gmd", "标签格式文件"},
          std::tuple{kTemplateMimeType, kTemplateIconName, "label.ldt", "标签模板文件"}}) {
        EXPECT_NE(ReadText(icons + "mimetypes/" + icon + ".svg").find("<svg"), std::string::npos) << icon;
        EXPECT_NE(database.find(std::string(type) + ":" + icon + "\n"), std::string::npos) << database;
        const std::string shown = Output("gio info -a standard::icon '" + (home / file) + "'");
        EXPECT_NE(shown.find(std::string("standard::icon: ") + icon + ","), std::string::npos) << shown;
        const std::string described = ReadText(folders.dataHome + "/mime/" + type + ".xml");
        EXPECT_NE(described.find(std::string("<comment xml:lang=\"zh_CN\">") + chinese + "</comment>"),
                  std::string::npos) << described;
    }

    // A second start writes nothing.
    const auto stamp = [&](const std::string& path) { return std::filesystem::last_write_time(path); };
    const std::string list = folders.configHome + "/mimeapps.list";
    const std::string cache = folders.dataHome + "/mime/mime.cache";
    const std::string appsCache = folders.dataHome + "/applications/mimeinfo.cache";
    const auto entryTime = stamp(entry), listTime = stamp(list), cacheTime = stamp(cache);
    const auto appsCacheTime = stamp(appsCache);
    const std::string listText = ReadText(list);
    ASSERT_TRUE(RegisterDesktopTypes(folders, program));
    EXPECT_EQ(stamp(entry), entryTime);
    EXPECT_EQ(stamp(list), listTime);
    EXPECT_EQ(stamp(cache), cacheTime);
    EXPECT_EQ(stamp(appsCache), appsCacheTime);
    EXPECT_EQ(ReadText(list), listText);

    ASSERT_TRUE(UnregisterDesktopTypes(folders));
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Every file registration wrote is gone again, but for the desktop's databases
    // (which now name nothing of ours) and the list of defaults.
    for (const std::string& file : filesUnder(home.Path())) {
        if (before.count(file) || file.rfind(folders.dataHome + "/mime/", 0) == 0 || file == list ||
            file == folders.dataHome + "/applications/mimeinfo.cache" || file == home / "label.gmd" ||
            file == home / "label.ldt")
            continue;
        ADD_FAILURE() << "left behind: " << file;
    }
    EXPECT_EQ(ReadText(folders.dataHome + "/mime/icons").find("glyphmill"), std::string::npos);
    const std::string appsCacheAfter = ReadText(folders.dataHome + "/applications/mimeinfo.cache");
    EXPECT_EQ(appsCacheAfter.find("glyphmill.desktop"), std::string::npos) << appsCacheAfter;
    EXPECT_EQ(appsCacheAfter.find("glyphmill_print.desktop"), std::string::npos) << appsCacheAfter;
    EXPECT_EQ(ReadText(list).find("glyphmill.desktop"), std::string::npos);
    EXPECT_NE(ReadText(list).find("other.desktop"), std::string::npos);

    // A folder that cannot be written: silent failure.
    std::ofstream(home / "file") << "x";
    EXPECT_FALSE(RegisterDesktopTypes({home / "file/data", home / "file/config"}, "/usr/bin/glyphmill"));
}

// Root with a user's HOME: a folder under the user's data folder that is a link
// another user made to a folder of root's is neither written in nor emptied by
// registration (the registration fails, silently as every failure of it); the same
// link of root's own is followed. Neither runs the desktop's tools (no refresh is
// reached), so the test needs none.
TEST(DesktopRegistration, AFolderLinkAnotherUserMadeLeadsNowhere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root";
    constexpr uid_t kNobody = 65534;
    for (const uid_t owner : {kNobody, uid_t{0}}) {
        test::TempFolder home;
        test::TempFolder elsewhere;
        const RegistrationFolders folders{home / "data", home / "config"};
        std::filesystem::create_directories(folders.dataHome + "/mime");
        // Root's own type description, where the link leads.
        const std::string rootPackage = elsewhere / "glyphmill.xml";
        std::ofstream(rootPackage) << "root's";
        const std::string link = folders.dataHome + "/mime/packages";
        std::filesystem::create_symlink(elsewhere.Path(), link);
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
        if (owner == kNobody) {
            EXPECT_FALSE(RegisterDesktopTypes(folders, "/usr/bin/glyphmill", MimeRefresh::wait));
            EXPECT_EQ(ReadText(rootPackage), "root's") << "nothing written where the link leads";
            UnregisterDesktopTypes(folders);
            EXPECT_EQ(ReadText(rootPackage), "root's") << "nothing removed where the link leads";
        } else {
            // Written through root's own link; the refresh that follows is the tool's
            // business, whatever it answers here.
            RegisterDesktopTypes(folders, "/usr/bin/glyphmill", MimeRefresh::wait);
            EXPECT_NE(ReadText(rootPackage).find("<mime-info"), std::string::npos) << "root's own link is followed";
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

// A start with windows leaves the MIME database's refresh running on its own: the
// database still comes to know the types, and a start that finds its cache missing
// (a refresh that never finished) runs it again.
TEST_F(PrivateDesktop, DetachedRefreshStillUpdatesTheDatabase)
{
    const std::string cache = folders.dataHome + "/mime/mime.cache";
    // The database's version file is the refresh's last step.
    const std::string version = folders.dataHome + "/mime/version";
    const auto waitForCache = [&] {
        for (int i = 0; i < 3000 && !std::filesystem::exists(version); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(cache);
    };

    ASSERT_TRUE(RegisterDesktopTypes(folders, "/usr/bin/glyphmill", MimeRefresh::detached));
    ASSERT_TRUE(waitForCache()) << "the detached refresh wrote the database";
    std::ofstream(home / "label.gmd") << "x";
    EXPECT_NE(Output("gio info -a standard::content-type '" + (home / "label.gmd") + "'").find(kDocumentMimeType),
              std::string::npos);

    std::filesystem::remove(cache);
    std::filesystem::remove(version);
    ASSERT_TRUE(RegisterDesktopTypes(folders, "/usr/bin/glyphmill", MimeRefresh::detached));
    EXPECT_TRUE(waitForCache()) << "a missing cache is made again";
}

// What xdg-utils answers as the types' default after the program's /Register in a
// fresh home: the open entry, for a program whose path needs no quotes (found through
// the list of defaults) and for one whose path does (xdg-mime cannot find a quoted
// program, passes over the list's entry and takes the entries' cache's first). An
// earlier registration's print entry, which sorted first there, is removed.
TEST_F(PrivateDesktop, XdgMimeAnswersTheOpenEntryAfterRegister)
{
    ASSERT_EQ(Output("command -v xdg-mime >/dev/null; echo $?"), "0\n")
        << "xdg-mime (package xdg-utils) is not installed";
    const NoDesktopSession noSession;
    const std::string built = GLYPH_BUILD_DIR "/glyphmill";
    // The build's own path needs no quotes; a copy in a folder whose name does.
    std::filesystem::create_directory(home / "Glyph mill (2)");
    const std::string quoted = home / "Glyph mill (2)/glyphmill";
    std::filesystem::copy_file(built, quoted);
    for (const std::string& program : {built, quoted}) {
        SCOPED_TRACE(program);
        std::filesystem::remove_all(folders.dataHome);
        std::filesystem::remove_all(folders.configHome);
        const std::string applications = folders.dataHome + "/applications";
        std::filesystem::create_directories(applications);
        std::ofstream(applications + "/glyphmill-print.desktop")
            << "[Desktop Entry]\nType=Application\nName=Old\nExec=true %f\nMimeType=" << kDocumentMimeType << ";\n";

        const test::ChildResult registered = test::RunChild(program, {"/Register"}, home.Path());
        ASSERT_EQ(registered.status, 0) << registered.errorText;
        const std::string entry = ReadText(applications + "/glyphmill.desktop");
        EXPECT_NE(entry.find("\nExec=" + (program == built ? program : "\"" + program + "\"") + " /dde %F\n"),
                  std::string::npos) << entry;
        EXPECT_FALSE(std::filesystem::exists(applications + "/glyphmill-print.desktop"));
        for (const char* type : {kDocumentMimeType, kTemplateMimeType})
            EXPECT_EQ(Output(std::string("xdg-mime query default ") + type), "glyphmill.desktop\n") << type;
        // The entries' cache, read where no list of defaults is, names the open entry first.
        const std::string cache = ReadText(applications + "/mimeinfo.cache");
        EXPECT_NE(cache.find(std::string(kDocumentMimeType) + "=glyphmill.desktop;glyphmill_print.desktop;\n"),
                  std::string::npos) << cache;
        std::filesystem::remove(folders.configHome + "/mimeapps.list");
        EXPECT_EQ(Output(std::string("xdg-mime query default ") + kDocumentMimeType), "glyphmill.desktop\n")
            << "without a list of defaults";
    }
}

// /Unregister after /Register, each run as the program a user starts, in a fresh
// home and in one whose list of defaults held other sections and entries: the list
// comes back byte for byte (or is gone when /Register made it), the program is no
// type's default, and the desktop still answers the user's own defaults.
TEST_F(PrivateDesktop, UnregisterGivesBackTheListOfDefaultsAsItWas)
{
    ASSERT_EQ(Output("command -v xdg-mime >/dev/null; echo $?"), "0\n")
        << "xdg-mime (package xdg-utils) is not installed";
    const NoDesktopSession noSession;
    const std::string program = GLYPH_BUILD_DIR "/glyphmill";
    const std::string list = folders.configHome + "/mimeapps.list";
    const std::string applications = folders.dataHome + "/applications";
    const std::optional<std::string> lists[] = {
        std::nullopt,
        "[Added Associations]\ntext/plain=viewer.desktop;\n\n[Default Applications]\n"
        "text/plain=viewer.desktop\n# the user's note\n\n[Removed Associations]\nimage/png=viewer.desktop;\n",
    };
    for (const std::optional<std::string>& before : lists) {
        SCOPED_TRACE(before ? "a list with other defaults" : "a fresh home");
        std::filesystem::remove_all(folders.dataHome);
        std::filesystem::remove_all(folders.configHome);
        std::filesystem::create_directories(applications);
        std::filesystem::create_directories(folders.configHome);
        std::ofstream(applications + "/viewer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %F\nMimeType=text/plain;\n";
        if (before)
            std::ofstream(list, std::ios::binary) << *before;

        const test::ChildResult registered = test::RunChild(program, {"/Register"}, home.Path());
        ASSERT_EQ(registered.status, 0) << registered.errorText;
        ASSERT_EQ(Output(std::string("xdg-mime query default ") + kDocumentMimeType), "glyphmill.desktop\n");
        const test::ChildResult unregistered = test::RunChild(program, {"/Unregister"}, home.Path());
        ASSERT_EQ(unregistered.status, 0) << unregistered.errorText;

        if (before) {
            EXPECT_EQ(ReadText(list), *before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(list)) << ReadText(list);
        }
        for (const char* type : {kDocumentMimeType, kTemplateMimeType}) {
            const std::string answer = Output(std::string("xdg-mime query default ") + type);
            EXPECT_EQ(answer.find("glyphmill"), std::string::npos) << type << ": " << answer;
        }
        if (before) {
            EXPECT_EQ(Output("xdg-mime query default text/plain"), "viewer.desktop\n");
        }
    }
}

} // namespace
} // namespace glyph
