// The file chooser on a desktop without a session bus (a bare X session, a remote
// display) and on one with a bus: the program is started as a user starts it, File >
// Open's chooser opened with Ctrl+O and closed with Escape. Without a bus the
// toolkit's settings go to GSettings' keyfile and nothing of dconf's reaches the
// standard error, but only where no one else can change the way to that file: root
// with another user's home keeps them in memory and says so. With a private bus
// (dbus-daemon --session in the user's runtime folder) they go to dconf as before.
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/ProgramWindows.h"
#include "support/EndChild.h"
#include "support/FolderNames.h"
#include "support/PrivateBus.h"
#include "support/ProgramChild.h"

#include "app/SettingsTroubleNotice.h"
#include "platform/ControlCharacters.h"
#include "platform/FileUtil.h"
#include "platform/Settings.h"
#include "platform/PrivateFolder.h"
#include "platform/TestEnvironment.h"
#include "services/MessageText.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace glyph {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the process shows a dialog (the chooser) beside its main window.
bool DialogShown(pid_t pid)
{
    for (const std::string& window : test::ProcessWindows(pid))
        if (test::WindowProperties(window, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") !=
            std::string::npos)
            return true;
    return false;
}

// The program started on this display in a home of its own, with the runtime folder
// given and no session bus address; File > Open's chooser opened and closed there
// with the keys. Its standard error once it ended.
class ChooserRun {
public:
    explicit ChooserRun(const std::string& runtime) : m_runtime(runtime) {}

    // Starts the program, opens and closes the chooser; false (with Failure) when a
    // step did not come.
    bool Run(const test::TempFolder& home, const std::string& shot)
    {
        m_errorPath = home / "stderr.txt";
        m_pid = test::StartProgram(
            {GLYPH_BUILD_DIR "/glyphmill"},
            test::ChildEnvironment(home.Path(),
                                   {std::string("DISPLAY=") + std::getenv("DISPLAY"), "XDG_RUNTIME_DIR=" + m_runtime},
                                   {"DBUS_SESSION_BUS_ADDRESS=", "GSETTINGS_BACKEND="}),
            m_errorPath);
        if (m_pid <= 0)
            return Fail("the program did not start");
        if (!test::WaitFor([&] { return test::MainWindowMaximised(m_pid); }))
            return Fail("its main window did not show");
        // The start's splash window takes the first key that comes while it shows (and
        // eats it): the keys go once the main window is the process's only window.
        if (!test::WaitFor([&] { return test::ProcessWindows(m_pid).size() == 1; }))
            return Fail("the start's splash window stayed");
        // Its window takes the keys, as after a click on its task bar button.
        if (!test::ActivateProcessWindow(m_pid, "") ||
            !test::WaitFor([&] { return test::ProcessWindowActive(m_pid); }))
            return Fail("its main window did not become the active one");
        test::Settle(5);
        wxUIActionSimulator keys;
        keys.Char('o', wxMOD_CONTROL);
        if (!test::WaitFor([&] { return DialogShown(m_pid); }))
            return Fail("Ctrl+O opened no chooser");
        test::Settle(10);
        test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), shot);
        keys.Char(WXK_ESCAPE);
        if (!test::WaitFor([&] { return !DialogShown(m_pid); }))
            return Fail("Escape left the chooser open");
        return true;
    }
    // Ends the program; its standard error.
    std::string End()
    {
        test::EndChild(m_pid);
        return ReadText(m_errorPath);
    }
    ~ChooserRun() { test::EndChild(m_pid); }
    ChooserRun(const ChooserRun&) = delete;
    ChooserRun& operator=(const ChooserRun&) = delete;

    std::string failure;

private:
    bool Fail(const std::string& why)
    {
        failure = why + ":\n" + ReadText(m_errorPath);
        return false;
    }

    std::string m_runtime;
    std::string m_errorPath;
    pid_t m_pid = -1;
};

// A home in the build folder: the keyfile store is taken only where no one besides
// this user and root could change the way to it, which the system's temporary folder
// (open to all) is not.
std::string SafeParent() { return test::PrivateParent(); }

// No session bus: no address and nothing listening in the runtime folder.
TEST(SessionBus, WithoutABusTheChooserWritesNothingOnStderrAndKeepsItsSettingsInAFile)
{
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    test::TempFolder home("nobus", SafeParent());
    const std::string runtime = home / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    ChooserRun run(runtime);
    const bool ran = run.Run(home, "chooser-without-session-bus");
    // The chooser's settings, kept in the keyfile as it closed.
    const std::string keyfile = home / "config/glib-2.0/settings/keyfile";
    const bool kept = ran && test::WaitFor([&] {
        return ReadText(keyfile).find("[org/gtk/settings/file-chooser]") != std::string::npos;
    });
    const std::string errors = run.End();
    ASSERT_TRUE(ran) << run.failure;
    EXPECT_TRUE(kept) << ReadText(keyfile);
    EXPECT_EQ(errors.find("dconf"), std::string::npos) << errors;
    EXPECT_TRUE(test::ToolkitLines(errors).empty()) << errors;
    EXPECT_FALSE(fs::exists(home / "config/dconf/user"));
}

// Root with another user's home and no session bus, whose glib-2.0 in the
// configuration folder is that user's link to a folder of root's: the keyfile store
// would write its file through the link at every change. The chooser's settings stay
// in memory instead, the first folder another user could change (that user's home)
// is told on stderr, root's folder stays empty and the link stays.
TEST(SessionBus, AnotherUsersHomeKeepsTheChoosersSettingsInMemory)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a home and a link of another user need root";
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    constexpr uid_t kNobody = 65534;
    test::TempFolder home("otherhome", SafeParent()); // the other user's
    test::TempFolder rootFolder("rootonly");           // 0700
    const std::string runtime = home / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const std::string config = home / "config";
    fs::create_directory(config);
    {
        CSettingsStore store(config + "/Glyphmill/Glyphmill.ini");
        store.WriteInt(CSettingsStore::kSettingsSection, "LanguageID", 0); // the language of this test
    }
    const std::string link = config + "/glib-2.0";
    fs::create_symlink(rootFolder.Path(), link);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    for (const std::string& theirs : {config, home.Path()})
        ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);

    ChooserRun run(runtime);
    const bool ran = run.Run(home, "chooser-in-another-users-home");
    const std::string errors = run.End();
    ASSERT_TRUE(ran) << run.failure;
    const std::string told = LoadMessageText(IDS_TOOLKIT_SETTINGS_REFUSED, {MarkedName(home.Path())});
    EXPECT_NE(errors.find(told), std::string::npos) << "the memory store is told: " << errors;
    EXPECT_TRUE(test::FolderNames(rootFolder.Path()).empty()) << "nothing is written in root's folder";
    EXPECT_TRUE(fs::is_symlink(link)) << "their link stays";
    EXPECT_EQ(errors.find("dconf"), std::string::npos) << errors;
    EXPECT_TRUE(test::ToolkitLines(errors).empty()) << errors;
}

// A session bus in the runtime folder, as a desktop session's: the environment is
// left alone and the chooser's settings go to dconf through the bus (its service
// writes the user's database); no keyfile is made.
TEST(SessionBus, WithABusTheChooserKeepsItsSettingsInDconf)
{
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    ASSERT_TRUE(fs::exists("/usr/libexec/dconf-service")) << "dconf's service (package dconf-service) is needed";
    test::TempFolder home("withbus");
    const std::string runtime = home / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    test::PrivateBus bus;
    // Its services (dconf's) write in this home, as the program reads it.
    ASSERT_TRUE(bus.Start(runtime + "/bus", home / "bus.log",
                          test::ChildEnvironment(home.Path(), {"XDG_RUNTIME_DIR=" + runtime})))
        << bus.ErrorText();

    ChooserRun run(runtime);
    const bool ran = run.Run(home, "chooser-with-session-bus");
    const std::string database = home / "config/dconf/user";
    const bool kept = ran && test::WaitFor([&] { return fs::exists(database); });
    const std::string errors = run.End();
    ASSERT_TRUE(ran) << run.failure;
    EXPECT_TRUE(kept) << ReadText(home / "bus.log");
    EXPECT_FALSE(fs::exists(home / "config/glib-2.0/settings/keyfile"));
    EXPECT_EQ(errors.find("dconf"), std::string::npos) << errors;
    EXPECT_TRUE(test::ToolkitLines(errors).empty()) << errors;
}

} // namespace
} // namespace glyph
