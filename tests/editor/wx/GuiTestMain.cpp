// Runs the editor's window tests inside a wx application (under Xvfb in `make test`).
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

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
