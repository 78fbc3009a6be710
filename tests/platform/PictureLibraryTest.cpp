// The picture module is code the program loads: only the copy in the program's own
// folder is ever opened, and a module that is missing, damaged, foreign or of another
// build makes each picture fail with its reason instead of ending the program. Each
// case runs a small program reading one picture (probe/PictureProbe.cpp), copied into
// a folder with the module the case puts beside it, started from a working folder
// and with a loader search path that both hold a good module.
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureLibrary.h"
#include "platform/image/PictureLibraryLoader.h"

#include "platform/TestEnvironment.h"
#include "support/ProgramChild.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;

const std::string kPicture = std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png";
const std::string kModule = std::string(GLYPH_BUILD_DIR) + "/" + std::string(kPictureLibraryName);

// A shared library that is no picture module: the zlib this test links.
std::string ForeignLibrary()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&::zlibVersion), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

enum class Beside { nothing, text, foreign, module };

TEST(PictureLibrary, OnlyTheModuleInTheProgramsFolderIsOpenedAndAnyOtherFailsThePictureWithItsReason)
{
    struct Case {
        const char* name;
        Beside beside;
        int status;
        std::string told;
    };
    const std::string name(kPictureLibraryName);
    const std::vector<Case> cases = {
        {"none beside the program", Beside::nothing, 1, "was not found in the program's folder"},
        {"a text file", Beside::text, 1, "bin/" + name},
        {"another library", Beside::foreign, 1, std::string(kPictureLibrarySymbol) + " is missing"},
        {"the module", Beside::module, 0, "32x16"},
    };
    ASSERT_FALSE(ForeignLibrary().empty());
    for (const Case& c : cases) {
        test::TempFolder root("picture-module");
        for (const char* folder : {"bin", "work", "ld", "home"})
            fs::create_directories(root / folder);
        fs::copy_file(GLYPH_PICTURE_PROBE, root / "bin/picture-probe");
        fs::copy_file(kModule, root / ("work/" + name));
        fs::copy_file(kModule, root / ("ld/" + name));
        const std::string beside = root / ("bin/" + name);
        if (c.beside == Beside::text)
            std::ofstream(beside) << "not a library\n";
        else if (c.beside == Beside::foreign)
            fs::copy_file(ForeignLibrary(), beside);
        else if (c.beside == Beside::module)
            fs::copy_file(kModule, beside);

        const test::ChildResult run = test::RunChild(root / "bin/picture-probe", {kPicture, root / "work"},
                                                     root / "home", {"LD_LIBRARY_PATH=" + (root / "ld")});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.errorText;
        EXPECT_NE(run.errorText.find(c.told), std::string::npos) << c.name << ": " << run.errorText;
        if (c.status != 0) {
            EXPECT_EQ(run.errorText.rfind("pictures cannot be read or written: ", 0), 0u) << c.name << ": " << run.errorText;
        }
    }
}

// The content decides the coder even for the first picture of a process, before any
// picture of its type was read: a file whose extension names another type still reads.
TEST(PictureLibrary, TheFirstPictureOfAProcessIsRecognisedByItsContent)
{
    test::TempFolder root("picture-content");
    const std::vector<std::pair<std::string, std::string>> renamed = {
        {"pattern.png", "png.jpg"}, {"pattern.bmp", "bmp.png"}, {"pattern.gif", "gif.tif"},
        {"pattern.jpg", "jpg.bmp"}, {"pattern.tif", "tif.gif"}};
    for (const auto& [fixture, name] : renamed) {
        fs::copy_file(std::string(GLYPH_TEST_FIXTURES) + "/pictures/" + fixture, root / name);
        const test::ChildResult run = test::RunChild(GLYPH_PICTURE_PROBE, {root / name, root.Path()}, root.Path());
        EXPECT_EQ(run.status, 0) << name << ": " << run.errorText;
        EXPECT_EQ(run.errorText, "32x16\n") << name;
    }
}

TEST(PictureLibrary, TheProgramsFolderMustBeKnown)
{
    for (const std::string folder : {"", "bin", "./bin"}) {
        EXPECT_TRUE(PictureLibraryPaths(folder).empty()) << folder;
        const PictureLibraryLoad load = LoadPictureLibrary(PictureLibraryPaths(folder));
        EXPECT_EQ(load.library, nullptr);
        EXPECT_NE(load.reason.find("own folder cannot be found"), std::string::npos) << load.reason;
    }
    const std::vector<std::string> paths = PictureLibraryPaths("/opt/labels/bin");
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "/opt/labels/bin/" + std::string(kPictureLibraryName));
    for (const std::string& path : paths)
        EXPECT_EQ(path.rfind("/opt/labels/", 0), 0u) << path;
}

// The picture library leaves the signals to the program: where SIGTERM and SIGINT are
// at their default (the windowed program), its own handlers would catch them and
// write the library's line on stderr before ending the process.
TEST(PictureLibrary, LoadingItLeavesTheStopSignalsAtTheProgramsChoice)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(::sigaction(signal, &action, nullptr), 0);
    }
    CImage picture;
    ASSERT_TRUE(picture.Load(kPicture, IMAGE_FORMAT_PNG)) << picture.GetLastError();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

} // namespace
} // namespace glyph
