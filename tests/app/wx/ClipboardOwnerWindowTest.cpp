// Another program that holds the desktop's clipboard and does not answer (a frozen
// one, a remote one over a slow link) stops nothing in this one: with a label open,
// the File menu opens while the program's question is still out, and Paste, asked for
// while the owner is silent, says that no answer came. When the
// owner answers late, Paste follows its answer and pastes its objects. A box of the
// toolkit's own, brought up from inside a file chooser while the owner is silent,
// paints and takes the keys as any other does. An owner that sends too much (chunks
// without end, one huge property) leaves the program alive, its memory bounded and
// Paste saying why nothing came; one that lists thousands of atoms naming nothing
// puts no line on standard error; one that takes the clipboard back each time it has
// answered costs the program little CPU time; junk in the objects' format is told as
// the clipboard's. The owner is a small X client
// (tests/support/ClipboardOwner.c) that answers when the test tells it.
#include "app/wx/AppWindowSupport.h"
#include "editor/wx/GuiTestSupport.h"

#include "app/wx/MainFrame.h"
#include "app/wx/ProgramWindows.h"
#include "document/DocumentFile.h"
#include "dialogs/Language.h"
#include "editor/ClipboardArchive.h"
#include "editor/ClipboardOffers.h"
#include "editor/ClipboardRequests.h"
#include "editor/EditActions.h"
#include "editor/MenuData.h"
#include "editor/ViewCommandTable.h"
#include "editor/wx/WxClipboard.h"
#include "objects/DrawRect.h"
#include "services/MessageText.h"
#include "platform/TestEnvironment.h"
#include "support/EndChild.h"
#include "support/Sanitizers.h"
#include "support/ProcessStatus.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace glyph {
namespace {

using test::Frame;

// The clipboard owner running beside the program, its requests read as it reports them.
class ClipboardOwner {
public:
    // Holds the clipboard offering `format`, with the bytes of `file` under it, and
    // answers as the options say (--endless, --huge BYTES, --atoms COUNT).
    ClipboardOwner(const std::string& format, const std::string& file, const std::vector<std::string>& options = {})
    {
        // Its input is a socket: a line sent after it ended (it lets go of the clipboard
        // when another program takes it) is lost, not a broken pipe's signal.
        int in[2];
        int out[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, in) != 0 || ::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> args{GLYPH_CLIPBOARD_OWNER};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(format);
        if (!file.empty())
            args.push_back(file);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_to = in[1];
        m_from = out[0];
        ::fcntl(m_from, F_SETFL, ::fcntl(m_from, F_GETFL) | O_NONBLOCK);
    }
    ~ClipboardOwner()
    {
        Tell("quit");
        if (m_to >= 0)
            ::close(m_to);
        if (m_pid > 0) {
            int status = 0;
            if (!test::WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; })) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
        }
        if (m_from >= 0)
            ::close(m_from);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Waits until it holds the clipboard.
    bool Holds()
    {
        return m_pid > 0 && test::WaitFor([&] { return Reported("owner") > 0; });
    }
    // How often it reported the line so far ("request TARGETS").
    int Reported(const std::string& line)
    {
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(m_from, buffer, sizeof buffer)) > 0)
            m_read.append(buffer, static_cast<std::size_t>(got));
        int count = 0;
        for (std::size_t at = 0; (at = m_read.find(line + "\n", at)) != std::string::npos; at += line.size())
            if (at == 0 || m_read[at - 1] == '\n')
                ++count;
        return count;
    }
    // The number of the last line it reported that starts with the word ("gone 1024");
    // -1 when it reported none.
    long ReportedNumber(const std::string& word)
    {
        Reported(word);
        long number = -1;
        std::istringstream lines(m_read);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(word + " "))
                number = std::atol(line.c_str() + word.size() + 1);
        return number;
    }
    // From now on it answers every request, those held back first.
    void Answer() { Tell("answer"); }
    // It ends, and the clipboard has no owner.
    void Quit() { Tell("quit"); }

private:
    void Tell(const std::string& line)
    {
        if (m_to >= 0) {
            const std::string text = line + "\n";
            [[maybe_unused]] const ssize_t sent = ::send(m_to, text.data(), text.size(), MSG_NOSIGNAL);
        }
    }

    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
    std::string m_read;
};

// The clock of the program's clipboard while this lives, driven by the test: it stands
// still until the test moves it on. A question to a silent owner then stays out, and a
// paste waits, until the test lets the time allowed pass, however slow the machine.
class DrivenClipboardClock {
public:
    using Clock = CClipboardRequests::Clock;
    DrivenClipboardClock()
    {
        s_now = Clock::now();
        WxClipboard().SetClock(&Now);
    }
    ~DrivenClipboardClock() { WxClipboard().SetClock(nullptr); }
    DrivenClipboardClock(const DrivenClipboardClock&) = delete;
    DrivenClipboardClock& operator=(const DrivenClipboardClock&) = delete;

    void Advance(Clock::duration by) { s_now += by; }

private:
    static Clock::time_point Now() { return s_now; }
    static inline Clock::time_point s_now;
};

// Whether GTK shows the widget on the screen.
bool Mapped(GtkWidget* widget)
{
    return widget != nullptr && gtk_widget_get_mapped(widget);
}

// A message box of GTK's own on the screen (one that GTK, not this program, made and
// runs), or none.
GtkWidget* ShownToolkitBox()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !found; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && Mapped(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    g_list_free(windows);
    return found;
}

// Whether the window manager gave the GTK window the keyboard.
bool Active(GtkWidget* window)
{
    return gtk_window_is_active(GTK_WINDOW(window));
}

// Asks the window manager to make the GTK window the active one, as a person's click
// on it does (_NET_ACTIVE_WINDOW from a pager or task bar); true once GTK says it has
// the keyboard.
bool Activate(GtkWidget* window)
{
    if (Active(window))
        return true;
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (!gdkWindow)
        return false;
    ::Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gdk_x11_window_get_xid(gdkWindow);
    event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return test::WaitFor([&] { return Active(window); });
}

// Watches for a message box of GTK's own; once it is on the screen, photographs it,
// then presses Escape at it as a person does, and keeps what it saw. GTK runs such a
// box in a loop of its own, and this runs from a timer inside that loop: the box
// answers Escape at once, but GTK takes it off the screen only once its loop has
// ended, after this returns. So this waits for the answer, never for the box to go.
class ToolkitBoxEscape {
public:
    explicit ToolkitBoxEscape(std::string shot) : m_shot(std::move(shot))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            GtkWidget* box = ShownToolkitBox();
            if (box == nullptr)
                return;
            m_timer.Stop();
            shown = true;
            const gulong handler = g_signal_connect(
                box, "response",
                G_CALLBACK(+[](GtkDialog*, gint answer, gpointer kept) { *static_cast<int*>(kept) = answer; }),
                &response);
            test::Settle(3);
            // Every window on the screen, the chooser under the box too, paints a frame.
            painted = test::WaitForFrames();
            GdkWindow* drawn = gtk_widget_get_window(box);
            const wxImage own = test::GrabGdkWindow(
                drawn, wxPoint(0, 0), wxSize(gdk_window_get_width(drawn), gdk_window_get_height(drawn)));
            blank = !own.IsOk() || test::OneColour(own);
            test::SaveArtefact(own, m_shot);
            test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), m_shot + "_screen");
            // The window manager gives a new box the keyboard, as a person expects;
            // should it not, the test gives it as a click would, to go on.
            activeOnItsOwn = test::WaitFor([&] { return Active(box); });
            active = Activate(box);
            wxUIActionSimulator().Char(WXK_ESCAPE);
            test::WaitFor([&] { return response != 0; });
            g_signal_handler_disconnect(box, handler);
        });
        m_timer.Start(20);
    }
    ToolkitBoxEscape(const ToolkitBoxEscape&) = delete;
    ToolkitBoxEscape& operator=(const ToolkitBoxEscape&) = delete;

    bool shown = false;
    bool painted = false;
    bool blank = true;
    bool activeOnItsOwn = false;
    bool active = false;
    int response = 0; // GTK's response to the box's Escape, 0 before it
private:
    std::string m_shot;
    wxTimer m_timer;
};

class ClipboardOwnerWindowTest : public test::LanguageWindowTest {
protected:
    ClipboardOwnerWindowTest() : LanguageWindowTest("clipboard-owner", "clipboard_owner") {}

    // A label with one box, open in a window with the box selected and the keyboard
    // in its view.
    CGMDocument* OpenBox(const std::string& name)
    {
        CGMDoc label;
        label.AddObject(std::make_unique<CDrawRect>(CRect(500, 500, 2500, 1500)));
        CGMDocument* doc = Open(label, name);
        if (doc == nullptr)
            return nullptr;
        Frame().Raise();
        test::CanvasOf(doc)->SetFocus();
        test::Settle(3);
        return doc;
    }
    wxMenuBar* MenuBarOf(CGMDocument* doc)
    {
        auto* window = dynamic_cast<wxFrame*>(test::ViewOf(doc).GetFrame());
        return window && window->GetMenuBar() ? window->GetMenuBar() : Frame().GetMenuBar();
    }
    // Alt and the File menu's mnemonic, as a person opens it: true once GTK has the
    // menu on the screen; the menu is photographed, then closed with Escape.
    bool FileMenuOpens(CGMDocument* doc, const std::string& shot)
    {
        wxMenuBar* bar = MenuBarOf(doc);
        const wxString title = bar->GetMenuLabel(0);
        const int mnemonic = title.Find('&');
        if (mnemonic == wxNOT_FOUND)
            return false;
        wxMenu* file = bar->GetMenu(0);
        wxUIActionSimulator().Char(static_cast<int>(wxToupper(title[static_cast<std::size_t>(mnemonic) + 1])),
                                   wxMOD_ALT);
        const bool opened = test::WaitFor([&] { return Mapped(file->m_menu); });
        if (opened) {
            test::Settle(3);
            test::SaveArtefact(test::GrabScreen(wxPoint(0, 0), wxGetDisplaySize()), Name(shot));
            wxUIActionSimulator().Char(WXK_ESCAPE);
            test::WaitFor([&] { return !Mapped(file->m_menu); });
            test::Settle(3);
        }
        return opened;
    }
    // Once the owner holds the clipboard, the program sees it change hands (the X
    // server's events run), and the least time between two questions passes on its
    // clock: true once its question for the formats is out and has reached the owner.
    static bool AsksTheNewOwner(ClipboardOwner& owner, DrivenClipboardClock& clock)
    {
        test::Settle(1);
        clock.Advance(CClipboardOffers::kGap);
        return test::WaitFor(
            [&] { return owner.Reported("request TARGETS") > 0 && WxClipboard().AskingForFormats(); });
    }
    static bool PasteButtonEnabled()
    {
        auto* bar = dynamic_cast<wxAuiToolBar*>(Frame().FindWindow(WxCommandId(ID_STANDARD_BAR)));
        return bar != nullptr && bar->GetToolEnabled(WxCommandId(ID_EDIT_PASTE));
    }
};

TEST_P(ClipboardOwnerWindowTest, ASilentOwnerHoldsBackNoKeyAndPasteSaysItDidNotAnswer)
{
    CGMDocument* doc = OpenBox("silent");
    ASSERT_NE(doc, nullptr);
    // The user copied the box: Paste is enabled by what the clipboard then offered.
    wxUIActionSimulator().Char('c', wxMOD_CONTROL);
    test::Settle(3);
    ASSERT_TRUE(test::WaitFor(PasteButtonEnabled));

    // Another program takes the clipboard over and answers nothing.
    DrivenClipboardClock clock;
    ClipboardOwner owner(std::string(kObjectClipboardFormat), "");
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    ASSERT_TRUE(AsksTheNewOwner(owner, clock)) << "the program never asked the new owner what it offers";

    // The File menu opens while the question is still out.
    EXPECT_TRUE(FileMenuOpens(doc, "menu_open_owner_silent")) << "the File menu did not open";
    EXPECT_TRUE(WxClipboard().AskingForFormats()) << "the question was answered: the owner is not silent";

    // Paste asked for at the silent owner waits; once the time allowed has passed, a
    // message says so, and nothing was pasted.
    test::MessageBoxAnswer told;
    told.shot = Name("paste_unanswered");
    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return owner.Reported("request " + std::string(kObjectClipboardFormat)) > 0; }))
        << "Paste asked the owner for nothing";
    EXPECT_FALSE(told.answered) << "Paste gave up before the time allowed";
    clock.Advance(CClipboardRequests::kLimit);
    test::WaitFor([&] { return told.answered; });
    ASSERT_TRUE(told.answered) << "Paste said nothing of the silent owner";
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(CClipboardRequests::kLimit).count();
    EXPECT_EQ(told.text, LoadMessageText(MSG_CLIPBOARD_UNANSWERED, {static_cast<int>(seconds)}, MessageMedium::window));
    test::Settle(3);
    EXPECT_EQ(doc->Doc().GetObjectList().size(), 1u);
    // The window still runs.
    EXPECT_TRUE(FileMenuOpens(doc, "menu_open_after_paste")) << "the File menu did not open after Paste";
}

TEST_P(ClipboardOwnerWindowTest, PasteFollowsALateOwnersAnswerAndPastesItsObjects)
{
    CGMDocument* doc = OpenBox("late");
    ASSERT_NE(doc, nullptr);
    // The late owner's objects: a box elsewhere, as this program would have copied it.
    CGMDoc source;
    CDrawObj* box = source.AddObject(std::make_unique<CDrawRect>(CRect(3000, 2000, 4000, 3000)));
    const std::string objects = (m_folder / "objects.bin").string();
    {
        const std::vector<CDrawObj*> copied{box};
        const std::vector<std::uint8_t> bytes = WriteClipboardArchive(&source, copied);
        std::ofstream(objects, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    }

    ClipboardOwner owner(std::string(kObjectClipboardFormat), objects);
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    ASSERT_TRUE(test::WaitFor([&] { return owner.Reported("request TARGETS") > 0; }));
    test::Settle(3);
    EXPECT_FALSE(PasteButtonEnabled()) << "Paste enabled before the owner answered";
    EXPECT_TRUE(FileMenuOpens(doc, "menu_open_owner_late")) << "the File menu did not open";

    owner.Answer();
    EXPECT_TRUE(test::WaitFor(PasteButtonEnabled)) << "Paste did not follow the owner's answer";
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("paste_enabled"));

    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return doc->Doc().GetObjectList().size() == 2; })) << "nothing was pasted";
    EXPECT_EQ(doc->Doc().GetObjectList()[1]->m_rect, CRect(3100, 2100, 4100, 3100));
    test::Settle(3);
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("pasted"));
}

TEST_P(ClipboardOwnerWindowTest, JunkInTheObjectsFormatIsToldAsTheClipboardsAndPastesNothing)
{
    CGMDocument* doc = OpenBox("junk");
    ASSERT_NE(doc, nullptr);
    const std::string junk = (m_folder / "junk.bin").string();
    std::ofstream(junk, std::ios::binary) << "These bytes are no label's objects.\n";
    ClipboardOwner owner(std::string(kObjectClipboardFormat), junk);
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    owner.Answer();
    ASSERT_TRUE(test::WaitFor(PasteButtonEnabled)) << "Paste did not follow the owner's answer";

    test::MessageBoxAnswer told;
    told.shot = Name("paste_junk");
    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    test::WaitFor([&] { return told.answered; });
    ASSERT_TRUE(told.answered) << "Paste said nothing of the junk";
    EXPECT_EQ(told.text, LoadMessageText(MSG_CLIPBOARD_UNREADABLE, {}, MessageMedium::window));
    EXPECT_EQ(owner.Reported("request " + std::string(kObjectClipboardFormat)), 1);
    test::Settle(3);
    EXPECT_EQ(doc->Doc().GetObjectList().size(), 1u);
}

TEST_P(ClipboardOwnerWindowTest, AToolkitBoxOverTheTemplateChooserPaintsAndTakesEscapeWhileTheOwnerIsSilent)
{
    CGMDocument* doc = OpenBox("chooser");
    ASSERT_NE(doc, nullptr);
    DrivenClipboardClock clock;
    ClipboardOwner owner(std::string(kObjectClipboardFormat), "");
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    ASSERT_TRUE(AsksTheNewOwner(owner, clock)) << "the program never asked the new owner what it offers";

    // In File > Save as Template's chooser, a name in a folder that does not exist,
    // and Enter: GTK says in a box of its own that it cannot show the folder.
    const std::string typed = "/nonexistent/folder/x.ldt";
    ToolkitBoxEscape box(Name("folder_box"));
    bool chooserActive = false;
    std::string name;
    bool boxGone = false;
    bool chooserClosed = false;
    test::OnModal<wxFileDialog> chooser([&](wxFileDialog& files) {
        test::WaitUntilMapped(&files);
        chooserActive = Activate(files.GetHandle());
        const auto nameField = [&] {
            gchar* text = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(files.GetHandle()));
            std::string shown = text ? text : "";
            g_free(text);
            return shown;
        };
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_CONTROL);
        keys.Text(typed.c_str());
        test::WaitFor([&] { return nameField() == typed; });
        name = nameField();
        keys.Char(WXK_RETURN);
        boxGone = test::WaitFor([&] { return box.response != 0 && ShownToolkitBox() == nullptr; });
        test::Settle(3);
        test::SaveArtefact(test::GrabWhole(&files), Name("chooser_after_box"));
        // The chooser takes Escape too.
        if (Activate(files.GetHandle()))
            keys.Char(WXK_ESCAPE);
        chooserClosed = test::WaitFor([&] { return !files.IsModal(); });
    });
    test::RunCommand(doc, ID_FILE_SAVE_AS_TEMPLATE);
    ASSERT_TRUE(chooser.Done()) << "the chooser did not come up";
    EXPECT_TRUE(chooserActive) << "the chooser never had the keyboard";
    EXPECT_EQ(name, typed);
    ASSERT_TRUE(box.shown) << "GTK showed no box for the missing folder";
    EXPECT_TRUE(box.painted) << "a window did not paint while the box was up";
    EXPECT_FALSE(box.blank) << "the box is blank";
    EXPECT_TRUE(box.activeOnItsOwn) << "the window manager did not give the box the keyboard";
    EXPECT_TRUE(box.active) << "the box never had the keyboard";
    EXPECT_EQ(box.response, GTK_RESPONSE_DELETE_EVENT) << "Escape did not close the box";
    EXPECT_TRUE(boxGone) << "the box stayed";
    EXPECT_TRUE(chooserClosed) << "Escape did not close the chooser";
    EXPECT_TRUE(WxClipboard().AskingForFormats()) << "the question was answered: the owner is not silent";
    // The window still runs.
    EXPECT_TRUE(FileMenuOpens(doc, "menu_open_after_chooser")) << "the File menu did not open after the chooser";
}

// The owners that send too much: their limits and the program's memory are the same
// in either language, so once.
class ClipboardSenderWindowTest : public ClipboardOwnerWindowTest {
protected:
    // A file of the objects as this program copies them: `count` boxes side by side.
    std::string WriteBoxes(int count)
    {
        CGMDoc source;
        std::vector<CDrawObj*> copied;
        for (int i = 0; i < count; ++i)
            copied.push_back(
                source.AddObject(std::make_unique<CDrawRect>(CRect(3000 + 1000 * i, 2000, 3500 + 1000 * i, 2500))));
        const std::string objects = (m_folder / "objects.bin").string();
        const std::vector<std::uint8_t> bytes = WriteClipboardArchive(&source, copied);
        std::ofstream(objects, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
        return objects;
    }
};

// The program's peak memory so far, in MiB.
long PeakMiB() { return test::StatusKb("VmHWM:") / 1024; }

// How much more than the objects' size limit the program may hold at its peak: the
// data up to the limit, and the pieces being read.
constexpr long kPeakAllowanceMiB = static_cast<long>(kMaxObjectArchiveBytes >> 20) * 2 + 64;

// The freed blocks AddressSanitizer holds back from reuse count in the process's peak
// as if the program held them: the bounds allow for them, and mean something only
// while they are few (ctest runs these tests with a quarantine of 16 MB; by hand,
// ASAN_OPTIONS=quarantine_size_mb=16). None without the sanitizer.
long QuarantineAllowanceMiB()
{
    const long quarantine = test::AsanQuarantineMiB();
    EXPECT_LE(quarantine, 16) << "AddressSanitizer's quarantine of " << quarantine
                              << " MiB swells the peak past any bound: run with ASAN_OPTIONS=quarantine_size_mb=16";
    return quarantine;
}

std::string UnansweredText()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(CClipboardRequests::kLimit).count();
    return LoadMessageText(MSG_CLIPBOARD_UNANSWERED, {static_cast<int>(seconds)}, MessageMedium::window);
}

std::string TooLargeText()
{
    return LoadMessageText(MSG_CLIPBOARD_TOO_LARGE, {static_cast<int>(kMaxObjectArchiveBytes >> 20)},
                           MessageMedium::window);
}

TEST_P(ClipboardSenderWindowTest, ObjectsSentInSmallChunksArePastedWhole)
{
    CGMDocument* doc = OpenBox("chunks");
    ASSERT_NE(doc, nullptr);
    const std::string objects = WriteBoxes(3);
    ClipboardOwner owner(std::string(kObjectClipboardFormat), objects, {"--incr", "64"});
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    owner.Answer();
    ASSERT_TRUE(test::WaitFor(PasteButtonEnabled)) << "Paste did not follow the owner's answer";

    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return doc->Doc().GetObjectList().size() == 4; })) << "nothing was pasted";
    EXPECT_EQ(owner.ReportedNumber("done"), static_cast<long>(std::filesystem::file_size(objects)));
    EXPECT_GT(std::filesystem::file_size(objects), 3 * 64u) << "the objects took fewer than three chunks";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc->Doc().GetObjectList()[static_cast<std::size_t>(i) + 1]->m_rect,
                  CRect(3100 + 1000 * i, 2100, 3600 + 1000 * i, 2600));
}

TEST_P(ClipboardSenderWindowTest, AnOwnerThatNeverStopsSendingIsCutOffAndPasteSaysWhy)
{
    CGMDocument* doc = OpenBox("endless");
    ASSERT_NE(doc, nullptr);
    ClipboardOwner owner(std::string(kObjectClipboardFormat), "", {"--endless"});
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    owner.Answer();
    ASSERT_TRUE(test::WaitFor(PasteButtonEnabled)) << "Paste did not follow the owner's answer";
    const long peakBefore = PeakMiB();

    test::MessageBoxAnswer told;
    told.shot = Name("paste_endless");
    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    test::WaitFor([&] { return told.answered; });
    ASSERT_TRUE(told.answered) << "Paste said nothing of the owner that sends without end";
    // The program let go of the transfer: the owner saw its window go, and stopped.
    ASSERT_TRUE(test::WaitFor(
        [&] { return owner.ReportedNumber("gone") >= 0 || owner.ReportedNumber("capped") >= 0; }));
    const long sent = owner.ReportedNumber("gone");
    EXPECT_EQ(owner.ReportedNumber("capped"), -1) << "the program went on reading";
    EXPECT_GT(sent, 0);
    // Whichever limit came first: the size limit, once the chunks passed it, or the
    // time limit before that (on a machine too busy to read 64 MB in 5 seconds).
    if (told.text == TooLargeText())
        EXPECT_GT(sent, static_cast<long>(kMaxObjectArchiveBytes)) << "too large before the limit was passed";
    else
        EXPECT_EQ(told.text, UnansweredText());
    EXPECT_LT(PeakMiB(), peakBefore + kPeakAllowanceMiB + QuarantineAllowanceMiB()) << "the program kept what came";
    test::Settle(3);
    EXPECT_EQ(doc->Doc().GetObjectList().size(), 1u);
    EXPECT_TRUE(FileMenuOpens(doc, "menu_open_after_endless")) << "the File menu did not open after Paste";
}

TEST_P(ClipboardSenderWindowTest, AnOwnerWhosePropertyPassesTheLimitIsRefusedUnread)
{
    CGMDocument* doc = OpenBox("huge");
    ASSERT_NE(doc, nullptr);
    const long size = static_cast<long>(kMaxObjectArchiveBytes) + 1;
    ClipboardOwner owner(std::string(kObjectClipboardFormat), "", {"--huge", std::to_string(size)});
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    owner.Answer();
    ASSERT_TRUE(test::WaitFor(PasteButtonEnabled)) << "Paste did not follow the owner's answer";
    const long peakBefore = PeakMiB();

    test::MessageBoxAnswer told;
    told.shot = Name("paste_huge");
    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    test::WaitFor([&] { return told.answered; });
    ASSERT_TRUE(told.answered) << "Paste said nothing of the huge property";
    // Whichever limit came first: the size limit, once the owner had put the property
    // up, or the time limit before that (the owner builds it piece by piece, which a
    // busy machine may not finish in 5 seconds).
    if (told.text == TooLargeText()) {
        EXPECT_TRUE(test::WaitFor([&] { return owner.ReportedNumber("put") >= 0; }));
        EXPECT_EQ(owner.ReportedNumber("put"), size);
    } else {
        EXPECT_EQ(told.text, UnansweredText());
    }
    // Not read: the peak did not grow by the property's size.
    EXPECT_LT(PeakMiB(), peakBefore + static_cast<long>(kMaxObjectArchiveBytes >> 20) / 2 + QuarantineAllowanceMiB());
    test::Settle(3);
    EXPECT_EQ(doc->Doc().GetObjectList().size(), 1u);
}

TEST_P(ClipboardSenderWindowTest, ThousandsOfAtomsNamingNothingSayNothingAndTheFormatAmongThemIsFound)
{
    CGMDocument* doc = OpenBox("atoms");
    ASSERT_NE(doc, nullptr);
    const std::string objects = WriteBoxes(1);
    // The standard error of the whole test is judged at its end (no toolkit line).
    ClipboardOwner owner(std::string(kObjectClipboardFormat), objects, {"--atoms", "20000"});
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    owner.Answer();
    EXPECT_TRUE(test::WaitFor(PasteButtonEnabled)) << "the format after the atoms was not found";

    test::CanvasOf(doc)->SetFocus();
    test::Settle(3);
    wxUIActionSimulator().Char('v', wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return doc->Doc().GetObjectList().size() == 2; })) << "nothing was pasted";
    EXPECT_EQ(doc->Doc().GetObjectList()[1]->m_rect, CRect(3100, 2100, 3600, 2600));
}

TEST_P(ClipboardSenderWindowTest, AnOwnerThatTakesTheClipboardBackAfterEachAnswerIsAskedAFewTimesASecond)
{
    CGMDocument* doc = OpenBox("retake");
    ASSERT_NE(doc, nullptr);
    const std::string objects = WriteBoxes(1);
    // The owner answers and takes the clipboard back for this long on its own clock,
    // then takes it once more and only answers.
    constexpr int kSeconds = 10;
    ClipboardOwner owner(std::string(kObjectClipboardFormat), objects, {"--retake", std::to_string(kSeconds)});
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    const double cpuAtStart = test::CpuSeconds();
    ASSERT_GE(cpuAtStart, 0) << "/proc/self/stat cannot be read";
    EXPECT_TRUE(test::WaitFor(PasteButtonEnabled)) << "Paste did not follow the owner's answer";
    ASSERT_TRUE(test::WaitFor([&] { return owner.ReportedNumber("stopped") >= 0; })) << "the owner did not stop";
    const double spent = test::CpuSeconds() - cpuAtStart;
    const long asked = owner.ReportedNumber("stopped");
    // A few questions a second (loosely: a busy machine may run the program's timers
    // late, never early). The CPU time is bounded loosely too: the windows and the
    // test's own polling take some 5% of a core with any owner; an owner asked without
    // pause took more than half.
    EXPECT_GE(asked, 2) << "the owner's changes were not followed";
    EXPECT_LE(asked, kSeconds * 8L) << "the program asked the owner " << asked << " times";
    EXPECT_LT(spent, kSeconds * 0.15 * test::kSanitizerCpuFactor) << "the program spent " << spent << " CPU seconds in " << kSeconds << " s";

    // Its last change is asked about too, once the program's pace allows.
    EXPECT_TRUE(test::WaitFor([&] { return owner.Reported("request TARGETS") > asked; }))
        << "the owner's last change was not asked about";
    EXPECT_TRUE(PasteButtonEnabled());

    // The owner has gone and left the clipboard empty: Paste follows without a key or
    // a click, and the program asks nothing more.
    owner.Quit();
    EXPECT_TRUE(test::WaitFor([] { return !PasteButtonEnabled(); })) << "Paste stayed enabled";
    test::SaveArtefact(test::GrabWhole(&Frame()), Name("paste_after_retaking_owner"));
    EXPECT_FALSE(WxClipboard().AskingForFormats());
}

// The program as a user starts it, alone on the display with a label open and nothing
// else going on: the owner that takes the clipboard back after each answer is asked
// a few times a second all along, the last change too, at a few percent of a core.
TEST(ClipboardRetakingOwner, TheProgramStartedAsAUserStartsItAsksAFewTimesASecondAtLittleCost)
{
    ASSERT_FALSE(test::CommandOutput("command -v xprop").empty()) << "xprop (package x11-utils) is needed";
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the test runs on a display";
    test::TempFolder home;
    const std::string runtime = home / "run";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::string label = home / "retake.gmd";
    {
        CGMDoc doc;
        doc.AddObject(std::make_unique<CDrawRect>(CRect(200, 200, 3000, 1500)));
        ASSERT_TRUE(OnSaveDocument(doc, label));
    }
    const std::string objects = home / "objects.bin";
    {
        CGMDoc source;
        const std::vector<CDrawObj*> copied{source.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 500, 500)))};
        const std::vector<std::uint8_t> bytes = WriteClipboardArchive(&source, copied);
        std::ofstream(objects, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    }
    const std::string errorPath = home / "stderr.txt";
    pid_t pid = test::StartProgram(
        {GLYPH_BUILD_DIR "/glyphmill", "/dde", label},
        test::ChildEnvironment(home.Path(), {std::string("DISPLAY=") + display, "XDG_RUNTIME_DIR=" + runtime}),
        errorPath);
    ASSERT_GT(pid, 0);
    struct Ended {
        pid_t& pid;
        ~Ended() { test::EndChild(pid); }
    } ended{pid};
    ASSERT_TRUE(test::WaitFor([pid] { return test::MainWindowMaximised(pid); })) << "the program showed no window";

    constexpr int kSeconds = 10;
    ClipboardOwner owner(std::string(kObjectClipboardFormat), objects, {"--retake", std::to_string(kSeconds)});
    ASSERT_TRUE(owner.Holds()) << "the clipboard owner did not start";
    const double cpuAtStart = test::CpuSeconds(pid);
    ASSERT_GE(cpuAtStart, 0) << "/proc/PID/stat cannot be read";
    ASSERT_TRUE(test::WaitFor([&] { return owner.ReportedNumber("stopped") >= 0; })) << "the owner did not stop";
    const double spent = test::CpuSeconds(pid) - cpuAtStart;
    const long asked = owner.ReportedNumber("stopped");
    // Loose bounds, for a busy machine: about four questions a second are due; asked
    // without pause, it was thousands a second at more than half a core.
    EXPECT_GE(asked, kSeconds) << "the program stopped following the owner's changes";
    EXPECT_LE(asked, kSeconds * 8L) << "the program asked the owner " << asked << " times";
    EXPECT_LT(spent, kSeconds * 0.1 * test::kSanitizerCpuFactor) << "the program spent " << spent << " CPU seconds in " << kSeconds << " s";
    EXPECT_TRUE(test::WaitFor([&] { return owner.Reported("request TARGETS") > asked; }))
        << "the owner's last change was not asked about";
}

INSTANTIATE_TEST_SUITE_P(Languages, ClipboardOwnerWindowTest,
                         ::testing::Values(test::LanguageCase{LANGUAGE_CHINESE_SIMPLIFIED, "chinese"},
                                           test::LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(English, ClipboardSenderWindowTest,
                         ::testing::Values(test::LanguageCase{LANGUAGE_ENGLISH, "english"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace glyph
