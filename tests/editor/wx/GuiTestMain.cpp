// Runs the editor's window tests inside a wx application (under Xvfb in `make test`).
#include "GuiTestSupport.h"

#include "platform/SessionBus.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (for CTest) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::printf("no display: the window tests are skipped\n");
        return 0;
    }
    // Classic scroll bars: overlay ones fade in and out over the client area and
    // would make two grabs of one picture differ.
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    // The toolkit's settings (the choosers' own) go to a folder of this run, in the
    // store the program's windowed start chooses: without a session bus a file, or
    // memory where others could change the way to it (as in /tmp), so that no
    // settings daemon is started and nothing is written on stderr.
    char pattern[] = "/tmp/glyph-editorgui-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    struct Removed {
        const char* folder;
        ~Removed()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removed{pattern};
    setenv("XDG_CONFIG_HOME", pattern, 1);
    glyph::ChooseToolkitSettingsBackend();
    glyph::test::FailOnToolkitMessagesInEveryTest();
    wxApp::SetInstance(new wxApp()); // wx owns the application object
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::printf("the display cannot be opened: the window tests are skipped\n");
        return 0;
    }
    glyph::test::FailOnWxAssertionsInEveryTest();
    glyph::test::StillAnimations();
    int result = 0;
    {
        // The tests pump this loop themselves (see Settle).
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
