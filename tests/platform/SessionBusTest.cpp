#include "platform/SessionBus.h"

#include "platform/FileUtil.h"

#include "platform/PrivateFolder.h"
#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glyph {
namespace {

using Env = SessionBusEnvironment;
using std::nullopt;

// The toolkit's settings store for each environment, with the sockets in
// `listening` answering ("@name" for a name in the abstract namespace).
TEST(SessionBus, TheKeyfileStoreIsChosenOnlyWhereNoBusAnswers)
{
    const std::set<std::string> listening{"/run/user/1000/bus", "/tmp/dbus-x y", "@/tmp/dbus-abstract"};
    const SocketAnswers answers = [&](const std::string& name, bool abstract) {
        return listening.count(abstract ? "@" + name : name) > 0;
    };
    struct Case {
        Env environment;
        const char* backend;
        const char* why;
    };
    const Case cases[] = {
        {{nullopt, nullopt, nullopt}, "keyfile", "no address, no runtime folder"},
        {{nullopt, "/run/user/1001", nullopt}, "keyfile", "a runtime folder without a bus"},
        {{nullopt, "/run/user/1000", nullopt}, "", "the runtime folder's bus"},
        {{"", "/run/user/1000", nullopt}, "", "an empty address: the runtime folder's bus"},
        {{nullopt, "run/user/1000", nullopt}, "keyfile", "a relative runtime folder is no place"},
        {{"unix:path=/run/user/1000/bus", nullopt, nullopt}, "", "the address answers"},
        {{"unix:path=/run/user/1000/bus,guid=0123abcd", nullopt, nullopt}, "", "with its guid"},
        {{"unix:path=/tmp/dbus-x%20y", nullopt, nullopt}, "", "an escaped path"},
        {{"unix:abstract=/tmp/dbus-abstract,guid=1", nullopt, nullopt}, "", "an abstract socket"},
        {{"unix:path=/gone;unix:path=/run/user/1000/bus", nullopt, nullopt}, "", "the second of two answers"},
        {{"unix:path=/run/user/1001/none", "/run/user/1000", nullopt}, "keyfile",
         "an address that answers not: the runtime folder's bus is not asked (as GLib does)"},
        {{"unix:abstract=/tmp/dbus-abstract%", nullopt, nullopt}, "keyfile", "a broken escape"},
        {{"unix:tmpdir=/tmp", nullopt, nullopt}, "keyfile", "an address to listen on"},
        {{"no address", nullopt, nullopt}, "keyfile", "not an address"},
        {{"tcp:host=localhost,port=4000", nullopt, nullopt}, "", "TCP cannot be tried: left alone"},
        {{"autolaunch:", nullopt, nullopt}, "", "autolaunch: left alone"},
        {{nullopt, nullopt, "dconf"}, "", "the user chose a store"},
        {{nullopt, nullopt, "memory"}, "", "the user chose a store"},
        {{nullopt, nullopt, ""}, "keyfile", "an empty choice is none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolkitSettingsBackend(c.environment, answers), c.backend) << c.why;
}

// A socket that listens at a path or in the abstract namespace while it lives.
class Listener {
public:
    Listener(const std::string& name, bool abstract)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(m_fd, 4) == 0;
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool listening = false;

private:
    int m_fd = -1;
};

// The choice on this process's environment, with real sockets: set where nothing
// listens (a socket file left by a bus that ended counts as none), left alone where
// a socket answers, at a path or in the abstract namespace.
TEST(SessionBus, TheProcessEnvironmentIsSetOnlyWithoutABus)
{
    test::TempFolder runtime;
    // The keyfile's folders in a place that only this user and root may change.
    test::TempFolder config("config", test::PrivateParent());
    test::ScopedEnv configFolder("XDG_CONFIG_HOME", config.Path());
    const auto chosen = [&](std::optional<std::string> address) {
        test::ScopedEnv backend("GSETTINGS_BACKEND", nullopt);
        test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::move(address));
        test::ScopedEnv folder("XDG_RUNTIME_DIR", runtime.Path());
        ChooseToolkitSettingsBackend();
        const char* value = std::getenv("GSETTINGS_BACKEND");
        return std::string(value ? value : "(unset)");
    };
    EXPECT_EQ(chosen(nullopt), "keyfile");
    {
        const Listener bus(runtime / "bus", false);
        ASSERT_TRUE(bus.listening);
        EXPECT_EQ(chosen(nullopt), "(unset)");
        EXPECT_EQ(chosen("unix:path=" + (runtime / "bus")), "(unset)");
    }
    EXPECT_EQ(chosen(nullopt), "keyfile") << "the socket file stays, nothing listens";
    const std::string abstract = "glyph-test-bus-" + std::to_string(::getpid());
    const Listener bus(abstract, true);
    ASSERT_TRUE(bus.listening);
    EXPECT_EQ(chosen("unix:abstract=" + abstract), "(unset)");
    EXPECT_EQ(chosen("unix:abstract=" + abstract + "-gone"), "keyfile");
}

// Without a bus the keyfile store is taken only where no one besides this user and
// root could change the way to its folder, from the root down: GLib writes the file
// by its path at every change. A configuration folder open to others, or a link on
// the way (another user's home, where root runs with that HOME, holds that user's),
// gives the memory store and names the first such folder.
TEST(SessionBus, TheKeyfileStoreOnlyWhereNoOneElseCanChangeItsWay)
{
    namespace fs = std::filesystem;
    test::TempFolder home("toolkit", test::PrivateParent());
    test::TempFolder elsewhere;
    test::ScopedEnv backend("GSETTINGS_BACKEND", nullopt);
    test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullopt);
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", nullopt);
    const std::string config = home / "config";
    test::ScopedEnv configFolder("XDG_CONFIG_HOME", config);
    const auto choose = [] {
        const ToolkitSettingsChoice choice = ChooseToolkitSettingsBackend();
        const char* set = std::getenv("GSETTINGS_BACKEND");
        EXPECT_EQ(choice.backend, set ? set : "(unset)");
        ::unsetenv("GSETTINGS_BACKEND");
        return choice;
    };
    EXPECT_EQ(ToolkitKeyfileFolder(), config + "/glib-2.0/settings");

    ToolkitSettingsChoice choice = choose();
    EXPECT_EQ(choice.backend, "keyfile") << "folders still to be made are this user's";
    EXPECT_EQ(choice.refusedFolder, "");

    fs::create_directory(config);
    ::chmod(config.c_str(), 0700);
    fs::create_directory(elsewhere / "settings");
    fs::create_symlink(elsewhere.Path(), config + "/glib-2.0");
    choice = choose();
    EXPECT_EQ(choice.backend, "memory") << "a link on the way";
    EXPECT_EQ(choice.refusedFolder, config + "/glib-2.0");

    fs::remove(config + "/glib-2.0");
    fs::create_directories(config + "/glib-2.0/settings");
    ::chmod((config + "/glib-2.0").c_str(), 0700);
    ::chmod((config + "/glib-2.0/settings").c_str(), 0700);
    EXPECT_EQ(choose().backend, "keyfile");

    ::chmod(config.c_str(), 01777);
    choice = choose();
    EXPECT_EQ(choice.backend, "memory") << "a folder open to others, sticky or not";
    EXPECT_EQ(choice.refusedFolder, config);
    ::chmod(config.c_str(), 0700);

    if (::geteuid() != 0)
        GTEST_SKIP() << "a home of another user needs root";
    ASSERT_EQ(::chown(home.Path().c_str(), 65534, 65534), 0);
    choice = choose();
    EXPECT_EQ(choice.backend, "memory") << "root with another user's home";
    EXPECT_EQ(choice.refusedFolder, home.Path());
}

} // namespace
} // namespace glyph
