// A windowed start as a user makes it: the program started on this display, under its
// window manager, with a label to open, until its main window is on the screen,
// maximised; GTK writes nothing of a control laid out at a size it cannot take
// ("Gtk-CRITICAL") meanwhile.
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/ProgramWindows.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "objects/DrawRect.h"
#include "support/EndChild.h"
#include "support/ProgramChild.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace glyph {
namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the window manager holds a window of process `pid` (its first window up).
bool ProcessWindowShown(pid_t pid) { return !test::ProcessWindows(pid).empty(); }

// Starts the program windowed on the test's display, in a home folder of its own with
// a request socket of its own (no program of another test takes the start over), on a
// label of one rectangle named `name` there, as the desktop opens one; its standard
// error goes to `errorPath`. The process, or -1 when it could not be started.
pid_t StartOnALabel(const test::TempFolder& home, const std::string& name, std::vector<std::string> environment,
                    const std::string& errorPath)
{
    const std::string runtime = home / "run";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    environment.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    environment.push_back("XDG_RUNTIME_DIR=" + runtime);
    const std::vector<std::string> env = test::ChildEnvironment(home.Path(), environment);
    const std::string label = home / name;
    {
        CGMDoc doc;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        if (!OnSaveDocument(doc, label))
            return -1;
    }
    return test::StartProgram({GLYPH_BUILD_DIR "/glyphmill", "/dde", label}, env, errorPath);
}

TEST(WindowedStart, TheMainWindowAndALabelShowWithoutAToolkitCritical)
{
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test runs on a display";

    test::TempFolder home;
    // Its view window is made while the main window is laid out.
    const std::string errorPath = home / "stderr.txt";
    pid_t pid = StartOnALabel(home, "shelf.gmd", {}, errorPath);
    ASSERT_GT(pid, 0);

    const bool shown = test::WaitFor([pid] { return test::MainWindowMaximised(pid); });
    // For the screenshot, the label's view painted: the blue-green workspace around the
    // label shows. The toolkit's messages come while the windows are made and laid out,
    // before this, so the check does not hang on it.
    (void)(shown && test::WaitFor([] {
        const wxImage screen = test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize());
        long workspace = 0;
        const unsigned char* p = screen.GetData();
        for (long i = 0; i < static_cast<long>(screen.GetWidth()) * screen.GetHeight(); ++i, p += 3)
            workspace += p[0] < 40 && p[1] > 100 && p[1] < 160 && p[2] > 100 && p[2] < 160;
        return workspace > 20000;
    }));
    // Laid out at its full size: what a user sees first.
    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), "windowed-start");
    test::EndChild(pid);
    const std::string errors = ReadText(errorPath);
    ASSERT_TRUE(shown) << errors;
    EXPECT_TRUE(test::ToolkitLines(errors).empty()) << errors;
}

// A file name in Latin-1 on the command line of a windowed start: the program says in
// its own message box that it cannot open the name; the toolkit adds nothing of its
// own on standard error (its warning that an argument could not be converted).
TEST(WindowedStart, ALatin1FileNameOnTheCommandLineIsToldByTheProgramAlone)
{
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test runs on a display";

    test::TempFolder home;
    const std::string errorPath = home / "stderr.txt";
    pid_t pid = StartOnALabel(home, "caf\xE9.gmd", {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, errorPath);
    ASSERT_GT(pid, 0);

    // The program's message about the name is its first window.
    const bool shown = test::WaitFor([pid] { return ProcessWindowShown(pid); });
    test::Settle(5);
    test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), "windowed-start-latin1-name");
    test::EndChild(pid);
    const std::string errors = ReadText(errorPath);
    ASSERT_TRUE(shown) << errors;
    EXPECT_EQ(errors.find("couldn't be converted"), std::string::npos) << errors;
    EXPECT_TRUE(test::ToolkitLines(errors).empty()) << errors;
}

} // namespace
} // namespace glyph
