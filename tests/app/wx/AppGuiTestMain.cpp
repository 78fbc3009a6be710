// Runs the shell's window tests inside the program's own application object (under
// Xvfb in `make test`), with the user's folders in a temporary place.
#include "app/Startup.h"
#include "app/wx/AboutBox.h"
#include "app/wx/GlyphmillApp.h"
#include "dialogs/wx/ShellHooks.h"
#include "editor/wx/GuiTestSupport.h"
#include "platform/SessionBus.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    char pattern[] = "/tmp/glyph-appgui-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::filesystem::path home = pattern;
    for (const char* name : {"config", "data", "runtime"}) {
        std::filesystem::create_directories(home / name);
        std::filesystem::permissions(home / name, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    // A test that starts this program again for the next run of the same user shares
    // its settings folder with the runs it starts (GLYPH_TEST_CONFIG_HOME).
    const char* shared = std::getenv("GLYPH_TEST_CONFIG_HOME");
    const std::filesystem::path config = shared ? std::filesystem::path(shared) : home / "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    // The toolkit's settings store, chosen as the program's windowed start chooses it.
    glyph::ChooseToolkitSettingsBackend();
    glyph::CSettingsStore::Global().SetPath((config / "Glyphmill.ini").string());
    // The program's own language, whatever the machine's.
    glyph::CSettingsStore::Global().WriteInt("Settings", "LanguageID", 0);
    glyph::LoadStartSettings(glyph::CSettingsStore::Global());

    glyph::test::FailOnWxAssertionsInEveryTest();
    glyph::test::FailOnToolkitMessagesInEveryTest();
    wxApp::SetInstance(new glyph::CGMApp()); // wx owns the application object
    int result = 0;
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::printf("the display cannot be opened: the window tests are skipped\n");
    } else {
        // New documents of the window tests start on the default stock; the tests of
        // the label-stock chooser install it themselves.
        glyph::GetShellHooks().chooseLabelStock = nullptr;
        glyph::test::StillAnimations();
        // Each test starts without the start's splash window.
        if (glyph::CSplashWnd* splash = glyph::CSplashWnd::Current())
            splash->HideSplashScreen();
        // The tests pump this loop themselves (see Settle).
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        // A person has used the program before a test opens a window: one click on the
        // main window's status bar. A window manager raises and focuses the windows
        // an application opens after its user's input, not those opened before any.
        if (wxFrame* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()); frame && frame->GetStatusBar()) {
            glyph::test::WaitUntilMapped(frame);
            wxStatusBar* status = frame->GetStatusBar();
            wxUIActionSimulator mouse;
            mouse.MouseMove(status->ClientToScreen(wxPoint(status->GetSize().x / 2, status->GetSize().y / 2)));
            mouse.MouseClick();
            glyph::test::Settle(5);
        }
        result = RUN_ALL_TESTS();
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Destroy();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return result;
}
