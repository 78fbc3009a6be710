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

// An opener that keeps what it was asked for and ends with `status`.
void WriteOpener(const std::string& folder, int status)
{
    const std::string path = folder + "/xdg-open";
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << folder << "/asked'\nexit " << status
                        << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(DesktopOpener, ItsExitStatusSaysWhatBecameOfTheTarget)
{
    test::TempFolder bin("opener");
    test::ScopedEnv path("PATH", bin.Path());
    const struct {
        int status;
        OpenerResult result;
    } cases[] = {
        {0, {OpenerOutcome::opened, 0}},
        {2, {OpenerOutcome::noSuchFile, 2}},
        {3, {OpenerOutcome::noProgram, 3}}, // "no method available"
        {4, {OpenerOutcome::failed, 4}},    // the program it found failed
        {1, {OpenerOutcome::failed, 1}},
    };
    for (const auto& c : cases) {
        WriteOpener(bin.Path(), c.status);
        EXPECT_EQ(RunDesktopOpener("-x file with blanks.txt"), c.result) << c.status;
        std::ifstream asked(bin / "asked");
        std::string count, argument;
        std::getline(asked, count);
        std::getline(asked, argument);
        EXPECT_EQ(count, "1") << "one argument, no shell";
        EXPECT_EQ(argument, "-x file with blanks.txt");
    }
    EXPECT_EQ(OpenerResultOf(-1), (OpenerResult{OpenerOutcome::failed, -1})) << "ended by a signal";
}

TEST(DesktopOpener, OneOnlyInARelativeFolderOrNoneAtAllIsMissing)
{
    test::TempFolder bin("opener");
    WriteOpener(bin.Path(), 0);
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(bin.Path());
    for (const char* path : {"", ".", ":/nonexistent:", "/nonexistent"}) {
        test::ScopedEnv scoped("PATH", std::string(path));
        EXPECT_EQ(FindDesktopOpener(), "") << path;
        EXPECT_EQ(RunDesktopOpener("https://x").outcome, OpenerOutcome::missing) << path;
    }
    std::filesystem::current_path(here);
    EXPECT_FALSE(std::filesystem::exists(bin / "asked")) << "the opener of the current folder never ran";
}

} // namespace
} // namespace glyph
