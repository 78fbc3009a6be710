#include "app/Display.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace glyph {
namespace {

TEST(Display, XDisplayNames)
{
    EXPECT_EQ(XDisplaySocket(":0"), "/tmp/.X11-unix/X0");
    EXPECT_EQ(XDisplaySocket(":99.0"), "/tmp/.X11-unix/X99");
    EXPECT_EQ(XDisplaySocket("unix:3"), "/tmp/.X11-unix/X3");
    EXPECT_EQ(XDisplaySocket("host:10.0"), "host:6010");
    EXPECT_EQ(XDisplaySocket("host"), "");
    EXPECT_EQ(XDisplaySocket(":x"), "");
    EXPECT_EQ(XDisplaySocket(":"), "");
}

TEST(Display, OnlyADisplayThatAnswersCounts)
{
    test::TempFolder folder;
    test::ScopedEnv display("DISPLAY", std::nullopt);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_FALSE(DisplayAvailable()) << "none set";
    {
        test::ScopedEnv named("DISPLAY", ":987654");
        EXPECT_FALSE(DisplayAvailable()) << "no server behind the name";
    }
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path());
    test::ScopedEnv named("WAYLAND_DISPLAY", "wayland-test");
    EXPECT_FALSE(DisplayAvailable()) << "no socket yet";

    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder / "wayland-test";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    EXPECT_TRUE(DisplayAvailable());
    ::close(fd);
}

} // namespace
} // namespace glyph
