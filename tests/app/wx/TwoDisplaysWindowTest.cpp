// Two programs of one user on two displays, as two sessions of one user (a remote X
// session beside the local one) run them: both share the user's runtime folder, and
// each start hands its files only to the program on its own display. This test's
// program is the one on the test's display; the other runs on a second Xvfb display
// of its own, with its window manager (support/with-display.sh).
#include "app/wx/AppWindowSupport.h"

#include "app/wx/ProgramWindows.h"
#include "objects/DrawRect.h"
#include "support/EndChild.h"
#include "support/ProgramChild.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using test::App;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits while this program's loop runs (it answers the requests of the starts);
// a few times the usual limit, for a display, its window manager and a program to
// come up on a busy machine.
template <class Condition> bool WaitLong(Condition done)
{
    for (int round = 0; round < 4; ++round)
        if (test::WaitFor(done))
            return true;
    return false;
}

// The Unix sockets in a folder.
std::vector<std::string> SocketsIn(const std::string& folder)
{
    std::vector<std::string> sockets;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_socket())
            sockets.push_back(entry.path().filename());
    return sockets;
}

bool OpenHere(const std::string& path)
{
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector())
        if (wxFileName(doc->GetFilename()).SameAs(wxFileName(wxString::FromUTF8(path))))
            return true;
    return false;
}

// A start "glyphmill /dde file" on a display, in a home of its own and the user's
// runtime folder; its exit status once it ended (it hands its file over and ends),
// -1 when it did not end: it runs as a program of its own, ended here.
int StartHandingOver(const std::string& display, const std::string& runtime, const std::string& file)
{
    test::TempFolder home("ddestart");
    pid_t pid = test::StartProgram({GLYPH_BUILD_DIR "/glyphmill", "/dde", file},
                                   test::ChildEnvironment(home.Path(), {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtime}),
                                   home / "stderr.txt");
    if (pid <= 0)
        return -1;
    int status = -1;
    if (WaitLong([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    test::EndChild(pid);
    return -1;
}

// The other session: a second display with the program started there on a file.
class OtherDisplay {
public:
    OtherDisplay(const std::string& runtime, const std::string& file)
    {
        const std::string started = m_home / "started";
        // The shell names its display and its process, then becomes the program.
        const std::string script = "echo \"$DISPLAY $$\" > '" + started + "' && exec '" GLYPH_BUILD_DIR
                                   "/glyphmill' /dde '" + file + "'";
        m_wrapper = test::StartProgram({GLYPH_WITH_DISPLAY, "/bin/sh", "-c", script},
                                       test::ChildEnvironment(m_home.Path(), {"XDG_RUNTIME_DIR=" + runtime}),
                                       m_home / "stderr.txt");
        WaitLong([&] {
            std::istringstream words(ReadText(started));
            return Ended() || static_cast<bool>(words >> display >> pid);
        });
    }
    ~OtherDisplay()
    {
        if (pid > 0 && !Ended())
            ::kill(pid, SIGKILL);
        test::EndChild(m_wrapper);
    }
    OtherDisplay(const OtherDisplay&) = delete;
    OtherDisplay& operator=(const OtherDisplay&) = delete;

    // Whether the display and its program have ended (the wrapper ends with them).
    bool Ended()
    {
        if (m_wrapper > 0 && ::waitpid(m_wrapper, &m_status, WNOHANG) == m_wrapper)
            m_wrapper = -1;
        return m_wrapper <= 0;
    }
    std::string ErrorText() const { return ReadText(m_home / "stderr.txt"); }
    // The recent-file list the program kept at its end.
    std::string Settings() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_home.Path()))
            if (entry.path().filename() == "Glyphmill.ini")
                return ReadText(entry.path());
        return {};
    }

    std::string display;
    pid_t pid = -1;

private:
    test::TempFolder m_home{"otherdisplay"};
    pid_t m_wrapper = -1;
    int m_status = 0;
};

// Two programs of one user, one on each display. A start on the other display with a
// file starts the program there (before, it handed its file to this program); a start
// on each display, spelled otherwise (":N.0", "unix:M.0"), hands its file to the
// program on its own display and ends. Judged outside the programs: the starts' exit
// statuses, the two sockets in the runtime folder, the window the other program shows
// and the recent-file list it keeps at its end; this program holds only its own file.
TEST(TwoDisplays, EachStartHandsItsFilesToTheProgramOnItsOwnDisplay)
{
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    ASSERT_FALSE(test::CommandOutput("command -v Xvfb").empty()) << "Xvfb (package xvfb) is needed";
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string display = std::getenv("DISPLAY");
    ASSERT_EQ(fs::path(App().GetDdeSocketPath()).parent_path(), fs::path(runtime));
    ASSERT_EQ(SocketsIn(runtime).size(), 1u) << "this program's socket";

    test::TempFolder labels("twodisplays");
    for (const char* name : {"b.gmd", "c.gmd", "d.gmd"}) {
        CGMDoc doc;
        doc.GetLabelFormat().m_sizeLabel = {5000, 3000};
        doc.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, labels / name));
    }

    OtherDisplay other(runtime, labels / "b.gmd");
    ASSERT_GT(other.pid, 0) << other.ErrorText();
    ASSERT_NE(other.display, display);
    // Its program runs there, on its own file: a start that handed the file over
    // would have ended.
    const bool shown = WaitLong([&] { return other.Ended() || test::MainWindowMaximised(other.pid, other.display); });
    ASSERT_TRUE(shown && !other.Ended()) << other.ErrorText();
    test::Settle(5);
    EXPECT_FALSE(OpenHere(labels / "b.gmd")) << "the other display's file came here";
    EXPECT_EQ(SocketsIn(runtime).size(), 2u) << "a socket for each display";

    // This display's start hands its file to this program.
    EXPECT_EQ(StartHandingOver(display + ".0", runtime, labels / "c.gmd"), 0);
    test::Settle(5);
    EXPECT_TRUE(OpenHere(labels / "c.gmd"));
    // The other display's start, spelled otherwise, hands its file to the program there.
    const std::string otherSpelled = "unix" + other.display + ".0";
    EXPECT_EQ(StartHandingOver(otherSpelled, runtime, labels / "d.gmd"), 0) << otherSpelled;
    test::Settle(5);
    EXPECT_FALSE(OpenHere(labels / "d.gmd")) << "the other display's file came here";
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 1u);

    // The other program, closed as a person closes it, kept the two files it opened.
    ASSERT_TRUE(test::CloseProcessWindows(other.pid, other.display));
    EXPECT_TRUE(WaitLong([&] { return other.Ended(); })) << other.ErrorText();
    const std::string settings = other.Settings();
    EXPECT_NE(settings.find(labels / "b.gmd"), std::string::npos) << settings;
    EXPECT_NE(settings.find(labels / "d.gmd"), std::string::npos) << settings;
    EXPECT_EQ(settings.find(labels / "c.gmd"), std::string::npos) << settings;
    EXPECT_TRUE(test::ToolkitLines(other.ErrorText()).empty()) << other.ErrorText();
    test::CloseEveryDocument();
}

} // namespace
} // namespace glyph
