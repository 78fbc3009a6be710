// The desktop's opener as the program starts it: found on the PATH (absolute folders
// only), given the target as one argument, and its exit status read as xdg-open
// means it.
#include "platform/DesktopOpener.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace glyph {
namespace {

TEST(DesktopOpener, ItsExitStatusSaysWhatBecameOfTheTarget)
{
    const struct {
        int status;
        OpenerResult result;
    } cases[] = {
        {0, {OpenerOutcome::opened, 0}},
        {2, {OpenerOutcome::noSuchFile, 2}},
        {3, {OpenerOutcome::noProgram, 3}}, // "no method available"
        {4, {OpenerOutcome::failed, 4}},    // the program it found failed
        {1, {OpenerOutcome::failed, 1}},
        {-1, {OpenerOutcome::failed, -1}}, // ended by a signal
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenerResultOf(c.status), c.result) << c.status;
}

TEST(DesktopOpener, OneOnlyInARelativeFolderOrNoneAtAllIsMissing)
{
    test::TempFolder bin("opener");
    const std::string opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(bin.Path());
    for (const char* path : {"", ".", ":/nonexistent:", "/nonexistent"}) {
        test::ScopedEnv scoped("PATH", std::string(path));
        EXPECT_EQ(FindDesktopOpener(), "") << path;
    }
    std::filesystem::current_path(here);
    test::ScopedEnv scoped("PATH", "/nonexistent:" + bin.Path());
    EXPECT_EQ(FindDesktopOpener(), opener) << "found in an absolute folder";
}

} // namespace
} // namespace glyph
