// The window tests' way of typing a path into the desktop's file chooser, under Xvfb.
// Folders below the home folder give the chooser's path bar a home button, whose icon
// GTK asks for in the background; a folder change that drops that button before its
// icon came aborts the program inside GTK. Typed as the tests type, one folder after
// another, the paths are taken and the program lives on.
#include "dialogs/wx/ModalDriver.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// Two folders below the home folder as GTK knows it, gone with the test.
struct HomeFolders {
    HomeFolders()
    {
        root = fs::path(g_get_home_dir()) / ("glyph-chooser-" + std::to_string(::getpid()));
        fs::create_directories(root / "a" / "deeper");
        fs::create_directories(root / "b");
    }
    ~HomeFolders()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

TEST(ChooserDriverWindowTest, FolderAfterFolderTypedIsTakenWhileTheHomeButtonsIconComesLater)
{
    const HomeFolders folders;
    const std::string paths[] = {
        (folders.root / "b" / "one.txt").string(),
        (folders.root / "a" / "deeper" / "two.txt").string(),
        (folders.root / "three.txt").string(),
        (folders.root / "a" / "four.txt").string(),
        (folders.root / "b" / "five.txt").string(),
        (folders.root / "a" / "deeper" / "six.txt").string(),
    };
    wxFileDialog files(nullptr, "Save", (folders.root / "a").string(), "start.txt", "*.txt",
                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    test::OnModal<wxFileDialog> typing([&](wxFileDialog& shown) {
        for (const std::string& path : paths)
            EXPECT_TRUE(test::ChoosePath(shown, path)) << path;
        test::RespondToChooser(shown, GTK_RESPONSE_ACCEPT);
        test::WaitFor([&] { return !shown.IsModal(); });
    });
    EXPECT_EQ(files.ShowModal(), wxID_OK);
    EXPECT_TRUE(typing.Done());
    EXPECT_EQ(files.GetPath().utf8_string(), paths[std::size(paths) - 1]);
}

} // namespace
} // namespace glyph
