#include "app/DesktopRegistration.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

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

TEST(DesktopRegistration, ExecQuotesThePath)
{
    EXPECT_EQ(QuoteExecArgument("/opt/Glyph mill/glyphmill"), "\"/opt/Glyph mill/glyphmill\"");
    EXPECT_EQ(QuoteExecArgument("/a\"b`c$d\\e%f"), "\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\"");
    EXPECT_NE(DesktopEntryText("/usr/bin/glyphmill").find("Exec=\"/usr/bin/glyphmill\" /dde %F\n"), std::string::npos);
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

    ASSERT_TRUE(RegisterDesktopTypes(folders, program));
    std::ofstream(home / "label.gmd") << "x";
    EXPECT_NE(Output("gio info -a standard::content-type '" + (home / "label.gmd") + "'").find(kDocumentMimeType),
              std::string::npos);
    EXPECT_NE(Output(std::string("gio mime ") + kDocumentMimeType).find(": glyphmill.desktop"), std::string::npos);
    EXPECT_NE(Output(std::string("gio mime ") + kTemplateMimeType).find(": other.desktop"), std::string::npos)
        << "another program's default is kept";

    // A second start writes nothing.
    const auto stamp = [&](const std::string& path) { return std::filesystem::last_write_time(path); };
    const std::string entry = folders.dataHome + "/applications/glyphmill.desktop";
    const std::string list = folders.configHome + "/mimeapps.list";
    const std::string cache = folders.dataHome + "/mime/mime.cache";
    const auto entryTime = stamp(entry), listTime = stamp(list), cacheTime = stamp(cache);
    const std::string listText = ReadText(list);
    ASSERT_TRUE(RegisterDesktopTypes(folders, program));
    EXPECT_EQ(stamp(entry), entryTime);
    EXPECT_EQ(stamp(list), listTime);
    EXPECT_EQ(stamp(cache), cacheTime);
    EXPECT_EQ(ReadText(list), listText);

    ASSERT_TRUE(UnregisterDesktopTypes(folders));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(ReadText(list).find("glyphmill.desktop"), std::string::npos);
    EXPECT_NE(ReadText(list).find("other.desktop"), std::string::npos);

    // A folder that cannot be written: silent failure.
    std::ofstream(home / "file") << "x";
    EXPECT_FALSE(RegisterDesktopTypes({home / "file/data", home / "file/config"}, "/usr/bin/glyphmill"));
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

} // namespace
} // namespace glyph
