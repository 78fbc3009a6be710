// Helpers of the window tests: letting wx and the window system finish what a test
// asked of them, waiting for a window to be mapped and drawn, and grabbing a window's
// pixels from the screen into the build's test-artefacts folder. Every wait is for a
// state (no event left, a frame painted, the window viewable, the pixels drawn), with
// a limit of seconds that only a fault ever reaches: a busy machine is slow, not wrong.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "WindowsOver.h"

#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace glyph::test {

// How long a wait gives the state it waits for.
inline constexpr std::chrono::seconds kWaitLimit{30};
// How long a window may take to paint one frame that was asked of it.
inline constexpr std::chrono::seconds kFrameWaitLimit{5};

namespace gtk {

// Waits until the X server has done everything asked of it so far, drawing included;
// the events it sent meanwhile are queued for the main loop.
inline void SyncDisplay()
{
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
}

// The GDK window of a wx window once it has one.
inline GdkWindow* GdkWindowOf(wxWindow* window)
{
    return window->GetHandle() ? gtk_widget_get_window(window->GetHandle()) : nullptr;
}

inline bool Viewable(wxWindow* window)
{
    GdkWindow* gdkWindow = GdkWindowOf(window);
    return gdkWindow && gdk_window_is_viewable(gdkWindow);
}

// Runs one turn of the main loop, waiting for its next event or timer at most `cap`:
// the caller's own state check runs again at least that often.
inline void Turn(std::chrono::milliseconds cap)
{
    bool fired = false;
    const guint id = g_timeout_add(static_cast<guint>(cap.count()),
                                   [](gpointer flag) -> gboolean {
                                       *static_cast<bool*>(flag) = true;
                                       return G_SOURCE_REMOVE;
                                   },
                                   &fired);
    wxTheApp->Dispatch();
    if (!fired)
        g_source_remove(id);
}

// Counts, while it lives, the draws of a GTK widget (a top-level window draws itself
// and all it holds) and the frames its window's clock painted, from a redraw of the
// whole widget that it asks for at its start.
class DrawWatch {
public:
    explicit DrawWatch(GtkWidget* widget) : m_widget(widget)
    {
        g_object_add_weak_pointer(G_OBJECT(m_widget), reinterpret_cast<gpointer*>(&m_widget));
        m_drawHandler = g_signal_connect(m_widget, "draw",
                                         G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer count) -> gboolean {
                                             ++*static_cast<int*>(count);
                                             return FALSE;
                                         }),
                                         &m_draws);
        m_clock = gtk_widget_get_frame_clock(m_widget);
        if (m_clock) {
            g_object_ref(m_clock);
            m_paintHandler = g_signal_connect(
                m_clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer count) { ++*static_cast<int*>(count); }),
                &m_frames);
        }
        gtk_widget_queue_draw(m_widget);
    }
    ~DrawWatch()
    {
        if (m_widget) {
            g_signal_handler_disconnect(m_widget, m_drawHandler);
            g_object_remove_weak_pointer(G_OBJECT(m_widget), reinterpret_cast<gpointer*>(&m_widget));
        }
        if (m_clock) {
            g_signal_handler_disconnect(m_clock, m_paintHandler);
            g_object_unref(m_clock);
        }
    }
    DrawWatch(const DrawWatch&) = delete;
    DrawWatch& operator=(const DrawWatch&) = delete;

    bool Drawn() const { return m_draws > 0; }
    // What stood still, once the widget was not drawn.
    std::string Stood() const
    {
        if (!m_widget)
            return "it was destroyed undrawn";
        if (!m_clock)
            return "it has no frame clock to paint it";
        if (m_frames == 0)
            return "its frame clock painted no frame";
        GdkWindow* window = gtk_widget_get_window(m_widget);
        return "its frame clock painted " + std::to_string(m_frames) + " frame(s) without it (" +
               (window && gdk_window_is_viewable(window) ? "viewable" : "no longer viewable") + ")";
    }

private:
    GtkWidget* m_widget;
    GdkFrameClock* m_clock = nullptr;
    gulong m_drawHandler = 0;
    gulong m_paintHandler = 0;
    int m_draws = 0;
    int m_frames = 0;
};

} // namespace gtk

// Runs what wx and GTK have ready now: posted events, the main loop's ready sources
// (X events, GTK's layout and paint), then an idle round. True when an event ran.
inline bool RunReady()
{
    bool ran = wxTheApp->HasPendingEvents();
    wxTheApp->ProcessPendingEvents();
    for (int i = 0; i < 1000 && wxTheApp->Pending(); ++i) {
        wxTheApp->Dispatch();
        ran = true;
    }
    wxTheApp->ProcessIdle();
    return ran;
}

// Waits until every viewable top-level window of GTK (pop-up menus too) has laid out
// and painted a whole frame that began after this call, and the X server has drawn it.
// False when some window painted no frame within kFrameWaitLimit: a window whose frame
// clock stands still (one held by a modal loop, a frozen one) is not waited for longer.
inline bool WaitForFrames()
{
    struct Watch {
        GdkFrameClock* clock = nullptr;
        gulong handler = 0;
        int painted = 0;
    };
    std::vector<Watch> watches;
    GList* windows = gtk_window_list_toplevels();
    watches.reserve(g_list_length(windows)); // the handlers hold pointers into it
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        GdkWindow* gdkWindow = gtk_widget_get_window(window);
        GdkFrameClock* clock =
            gdkWindow && gdk_window_is_viewable(gdkWindow) ? gtk_widget_get_frame_clock(window) : nullptr;
        if (!clock)
            continue;
        Watch& watch = watches.emplace_back();
        watch.clock = clock;
        watch.handler = g_signal_connect(
            clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer painted) { ++*static_cast<int*>(painted); }),
            &watch.painted);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    }
    g_list_free(windows);
    const auto deadline = std::chrono::steady_clock::now() + kFrameWaitLimit;
    const auto allPainted = [&watches] {
        for (const Watch& watch : watches)
            if (watch.painted == 0)
                return false;
        return true;
    };
    while (!allPainted() && std::chrono::steady_clock::now() < deadline)
        if (!RunReady())
            gtk::Turn(std::chrono::milliseconds(50));
    const bool painted = allPainted();
    for (const Watch& watch : watches)
        g_signal_handler_disconnect(watch.clock, watch.handler);
    gtk::SyncDisplay();
    return painted;
}

// Lets wx and the window system finish what the test asked of them, `rounds` times:
// the ready events run, every viewable window lays out and paints a frame, and the X
// server has drawn it. Later rounds take the work earlier ones started (a size event
// of a layout, a call after, input that another connection gave the X server).
inline void Settle(int rounds = 10)
{
    // Once a window has painted no frame in time, the later rounds only run what is
    // ready: its clock will not move for them either.
    bool frames = true;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 100 && RunReady(); ++i) {
        }
        if (frames)
            frames = WaitForFrames();
    }
    RunReady();
}

// Waits until `done` holds, running the main loop meanwhile; false when it never did
// within the wait limit.
template <class Condition> bool WaitFor(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (!RunReady())
            gtk::Turn(std::chrono::milliseconds(20));
    }
    return true;
}

// The window as a failure names it: its class and its title or label.
inline std::string Described(wxWindow* window)
{
    std::string name = wxString(window->GetClassInfo()->GetClassName()).utf8_string();
    const wxString label = window->GetLabel();
    if (!label.empty())
        name += " \"" + label.utf8_string() + "\"";
    return name;
}

// Waits until the top-level window, once shown, is on the screen and has drawn itself
// there: the events ready have run, then the window drew the whole of itself, asked
// of it once it was mapped, and the X server has put that on the screen; drawn again
// when the events after a draw gave it another size (a layout after showing, a late
// size event). Empty when it was drawn, closed meanwhile, or not shown; otherwise what
// stood still within the wait limit: the window never became viewable, or never drew.
inline std::string WaitUntilDrawn(wxWindow* window)
{
    if (window == nullptr)
        return {};
    const auto limit = std::to_string(kWaitLimit.count()) + " s";
    wxWeakRef<wxWindow> alive(window);
    WaitFor([&] { return !alive || !alive->IsShown() || gtk::Viewable(alive); });
    // A box GTK runs itself is never shown for wx: it is there once it is viewable.
    if (!alive || !(alive->IsShown() || gtk::Viewable(alive)))
        return {};
    if (!gtk::Viewable(alive)) {
        GtkWidget* widget = alive->GetHandle();
        return Described(alive) + " was shown, and in " + limit + " never became viewable (" +
               (widget && gtk_widget_get_mapped(widget) ? "mapped for GTK" : "unmapped for GTK") + ")";
    }
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    const auto runReady = [] {
        for (int i = 0; i < 100 && RunReady(); ++i) {
        }
    };
    for (;;) {
        runReady();
        if (!alive)
            return {};
        const wxSize before = alive->GetSize();
        {
            const gtk::DrawWatch watch(alive->GetHandle());
            while (alive && !watch.Drawn() && std::chrono::steady_clock::now() < deadline)
                if (!RunReady())
                    gtk::Turn(std::chrono::milliseconds(20));
            if (!alive)
                return {};
            if (!watch.Drawn())
                return Described(alive) + " is viewable, and in " + limit + " never drew itself: " + watch.Stood();
        }
        gtk::SyncDisplay();
        runReady();
        if (!alive || alive->GetSize() == before || std::chrono::steady_clock::now() >= deadline)
            return {};
    }
}

// GTK's double-click time (gtk-double-click-time) set while it lives, and put back
// at its end.
class DoubleClickTime {
public:
    explicit DoubleClickTime(std::chrono::milliseconds limit)
    {
        m_settings = gtk_settings_get_default();
        if (!m_settings)
            return;
        g_object_get(m_settings, "gtk-double-click-time", &m_before, nullptr);
        g_object_set(m_settings, "gtk-double-click-time", static_cast<gint>(limit.count()), nullptr);
    }
    ~DoubleClickTime()
    {
        if (m_settings)
            g_object_set(m_settings, "gtk-double-click-time", m_before, nullptr);
    }
    DoubleClickTime(const DoubleClickTime&) = delete;
    DoubleClickTime& operator=(const DoubleClickTime&) = delete;

private:
    GtkSettings* m_settings = nullptr;
    gint m_before = 0;
};

// Counts the presses (a double click's second one included) and releases of the left
// button that reach this program's windows while it lives.
class LeftButtonEvents : public wxEventFilter {
public:
    LeftButtonEvents() { wxEvtHandler::AddFilter(this); }
    ~LeftButtonEvents() override { wxEvtHandler::RemoveFilter(this); }
    LeftButtonEvents(const LeftButtonEvents&) = delete;
    LeftButtonEvents& operator=(const LeftButtonEvents&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
            ++presses;
        else if (type == wxEVT_LEFT_UP)
            ++releases;
        return Event_Skip;
    }

    int presses = 0;
    int releases = 0;
};

// A double click of the left button where the pointer is, on a window of this
// program. GTK makes two presses a double click only when the second comes within
// its double-click time (400 ms) of the first, and the simulator runs the loop after
// each click (the first click's handlers, a repaint): on a busy machine that alone
// may take longer. The time is held long from the first press to the second only:
// separate clicks of a test on one place stay separate clicks, and a press soon after
// a double click on the same place is not taken for the third of a triple click.
// The X server hands simulated input on in its own time, so each press is waited for
// until the program has seen it.
inline void DoubleClick()
{
    LeftButtonEvents seen;
    wxUIActionSimulator mouse;
    mouse.MouseClick();
    // The first press is taken with the usual time, as every other press is.
    WaitFor([&] { return seen.presses >= 1 && seen.releases >= 1; });
    const DoubleClickTime held(kWaitLimit);
    mouse.MouseClick();
    // The second press is taken before the usual time is back. (Its release may
    // never reach the window: the double click may have opened a modal dialog.)
    WaitFor([&] { return seen.presses >= 2; });
}

// GTK's animations off: a control that fades from one state to the next would make
// two grabs of one settled window differ.
inline void StillAnimations()
{
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
}

// The window's client area as it stands on the screen. GTK 3 cannot copy from a
// window's wx context, so the pixels come from the X root window through GDK.
inline wxImage GrabScreen(const wxPoint& origin, const wxSize& size);
inline void WaitUntilMapped(wxWindow* window);

// The window's client area once its top-level window is on the screen and drawn.
inline wxImage Grab(wxWindow* window)
{
    wxWeakRef<wxWindow> alive(window);
    WaitUntilMapped(wxGetTopLevelParent(window));
    if (!alive)
        return wxImage();
    window->Update();
    gtk::SyncDisplay();
    return GrabScreen(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
}

// True when every pixel of the image has the first pixel's colour.
inline bool OneColour(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    const long count = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 1; i < count; ++i)
        if (p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2])
            return false;
    return true;
}

// The pixels of a top-level window, read from its own drawable: under a window
// manager its place on the screen is the manager's, and other windows may lie over it.
inline wxImage GrabTopLevel(wxWindow* window);

// The whole window with its frame's bars (menu, tool and status bars), once the
// window manager has put it on the screen and it has drawn itself there. A top-level
// window whose pixels still read one colour is grabbed again after each draw of its
// own (a size the window manager gave it late brings one), up to the wait limit; then
// the test fails, naming what stood still and the windows that lie over it.
inline wxImage GrabWhole(wxWindow* window)
{
    // A window that closes itself meanwhile (a timer, a key) gives no picture.
    wxWeakRef<wxWindow> alive(window);
    std::string stood = WaitUntilDrawn(wxGetTopLevelParent(window));
    if (!alive)
        return wxImage();
    const bool topLevel = window->IsTopLevel();
    const auto grab = [&] {
        window->Update();
        gtk::SyncDisplay();
        return topLevel ? GrabTopLevel(window) : GrabScreen(window->GetScreenPosition(), window->GetSize());
    };
    wxImage image = grab();
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (topLevel && stood.empty() && OneColour(image) && std::chrono::steady_clock::now() < deadline) {
        const gtk::DrawWatch watch(window->GetHandle());
        while (alive && !watch.Drawn() && std::chrono::steady_clock::now() < deadline)
            if (!RunReady())
                gtk::Turn(std::chrono::milliseconds(20));
        if (!alive)
            return wxImage();
        if (!watch.Drawn())
            stood = Described(window) + " drew no more: " + watch.Stood();
        image = grab();
    }
    if (topLevel && OneColour(image))
        ADD_FAILURE() << "the grab of " << Described(window) << " (" << image.GetWidth() << "x" << image.GetHeight()
                      << ") reads one colour: "
                      << (stood.empty() ? "it drew itself" : stood) << "; "
                      << x11::WindowsOver(gtk::GdkWindowOf(window));
    return image;
}

// Waits until the window manager has put the window on the screen and it has drawn
// itself there (WaitUntilDrawn), failing the test when either stood still; then lets
// what its showing started finish (a dialog centred on its owner at its first idle
// time, the window manager's move of it), so that a click finds it where it stays.
inline void WaitUntilMapped(wxWindow* window)
{
    if (const std::string stood = WaitUntilDrawn(window); !stood.empty())
        ADD_FAILURE() << stood;
    Settle();
}

// Waits until the window manager has placed the top-level window, once it is drawn
// (WaitUntilDrawn): the manager has framed it (x11::PlacementOf), and what the program
// and the manager do to it in turn (the program's centring at its idle time, the move
// the manager makes of the frame) has come to rest. That is a round in which the
// program ran its events and idle time, the X server took what it asked, and the
// window manager handled all of that, after which the frame stands where the round
// before left it. Empty once so, or when the window closed meanwhile; otherwise what
// stood still within the wait limit.
inline std::string WaitUntilPlaced(wxWindow* window)
{
    if (std::string stood = WaitUntilDrawn(window); !stood.empty())
        return stood;
    wxWeakRef<wxWindow> alive(window);
    const auto limit = std::to_string(kWaitLimit.count()) + " s";
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    std::optional<GdkRectangle> before;
    for (;;) {
        for (int i = 0; i < 100 && RunReady(); ++i) {
        }
        if (!alive)
            return {};
        gtk::SyncDisplay();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!x11::SyncWindowManager(gdk_display_get_default(), std::max(left, std::chrono::milliseconds(0))))
            return Described(alive) + ": the window manager answered no request for " + limit;
        gtk::SyncDisplay();
        const x11::Placement now = x11::PlacementOf(gtk::GdkWindowOf(alive));
        const auto same = [](const GdkRectangle& a, const GdkRectangle& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        if (now.placed && before && same(*before, now.frame))
            return {};
        if (std::chrono::steady_clock::now() >= deadline)
            return Described(alive) + " was not placed in " + limit + ": " +
                   (now.placed ? "its frame moved on at every round" : now.missing);
        before = now.placed ? std::optional<GdkRectangle>(now.frame) : std::nullopt;
        // Until the window manager has framed it, its next event is waited for.
        if (!now.placed && !RunReady())
            gtk::Turn(std::chrono::milliseconds(20));
    }
}

// Where GTK draws the tab of a book's page, on the screen: nothing while the page is
// not in the book or GTK draws no tab for it (it does not for a hidden page).
inline std::optional<wxRect> TabOnScreen(wxBookCtrlBase& book, wxWindow& page)
{
    if (!GTK_IS_NOTEBOOK(book.GetHandle()) || book.FindPage(&page) == wxNOT_FOUND)
        return std::nullopt;
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(book.GetHandle()), page.GetHandle());
    int x = 0;
    int y = 0;
    if (!label || !gtk_widget_get_mapped(label) ||
        !gtk_widget_translate_coordinates(label, book.GetHandle(), 0, 0, &x, &y))
        return std::nullopt;
    return wxRect(book.ClientToScreen(wxPoint(x, y)),
                  wxSize(gtk_widget_get_allocated_width(label), gtk_widget_get_allocated_height(label)));
}

// The pixels of a rectangle of a GDK window (the screen's root window, or a window's
// own drawable), read through GDK.
inline wxImage GrabGdkWindow(GdkWindow* gdkWindow, const wxPoint& origin, const wxSize& size)
{
    wxImage image(size.x, size.y);
    GdkPixbuf* pixbuf = gdkWindow ? gdk_pixbuf_get_from_window(gdkWindow, origin.x, origin.y, size.x, size.y) : nullptr;
    if (!pixbuf)
        return image;
    const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    const int rowBytes = gdk_pixbuf_get_rowstride(pixbuf);
    const int n = gdk_pixbuf_get_n_channels(pixbuf);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const guchar* p = data + y * rowBytes + x * n;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

// The pixels of a rectangle of the screen.
inline wxImage GrabScreen(const wxPoint& origin, const wxSize& size)
{
    return GrabGdkWindow(gdk_get_default_root_window(), origin, size);
}

inline wxImage GrabTopLevel(wxWindow* window)
{
    GdkWindow* gdkWindow = gtk::GdkWindowOf(window);
    if (!gdkWindow)
        return GrabScreen(window->GetScreenPosition(), window->GetSize());
    return GrabGdkWindow(gdkWindow, wxPoint(0, 0),
                         wxSize(gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow)));
}

inline void SaveArtefact(const wxImage& image, const std::string& name)
{
    const std::filesystem::path folder = GLYPH_BUILD_DIR "/test-artefacts";
    std::filesystem::create_directories(folder);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler); // wx owns its image handlers
    image.SaveFile(wxString::FromUTF8((folder / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
}

// Pixels that differ between two images of one size (all of them when the sizes differ).
inline long DifferentPixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return static_cast<long>(a.GetWidth()) * a.GetHeight() + 1;
    long count = 0;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (long i = 0; i < static_cast<long>(a.GetWidth()) * a.GetHeight(); ++i)
        if (pa[3 * i] != pb[3 * i] || pa[3 * i + 1] != pb[3 * i + 1] || pa[3 * i + 2] != pb[3 * i + 2])
            ++count;
    return count;
}

// Makes every wx assertion a failure of the test that raised it (or of the program,
// outside a test) instead of a dialog that waits for a person: an assertion in the
// windows is a fault the user would meet.
inline void FailOnWxAssertions()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE() << "wx assertion \"" << cond.utf8_string() << "\" in " << func.utf8_string()
                      << " (" << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
    });
}

// Installs FailOnWxAssertions at the set-up of every test of the program, fixture or
// not: whatever handler a test before it left (the program's own, say), each window
// test starts with every assertion failing it.
inline void FailOnWxAssertionsInEveryTest()
{
    class Listener : public ::testing::EmptyTestEventListener {
        void OnTestStart(const ::testing::TestInfo&) override { FailOnWxAssertions(); }
    };
    FailOnWxAssertions();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener); // gtest owns its listeners
}

// Everything written on the process's standard error (its own, the toolkits', and
// that of the children it starts without a file of their own) passes through a pipe
// whose reader copies it to the real standard error and keeps it for the check at the
// end of each test. The check asks for the text up to a mark it writes into the same
// pipe, so nothing written before the mark is missed.
class StderrWatch {
public:
    static StderrWatch& Get()
    {
        static StderrWatch* watch = new StderrWatch; // lives until the process ends: its reader may still run
        return *watch;
    }

    void Start()
    {
        if (m_write >= 0)
            return;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        std::fflush(stderr);
        std::cerr.flush();
        m_original = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (m_original < 0 || ::dup2(fds[1], STDERR_FILENO) < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        m_write = fds[1];
        std::thread([this, in = fds[0]] { Read(in); }).detach();
        // What the end of the program writes reaches the real standard error too.
        std::atexit([] { (void)Get().Take(); });
    }

    // What was written on standard error since the last call.
    std::string Take()
    {
        if (m_write < 0)
            return {};
        std::fflush(stderr);
        std::cerr.flush();
        std::unique_lock lock(m_mutex);
        const unsigned long mark = ++m_asked;
        const std::string text = std::string(1, kMark) + std::to_string(mark) + kMark;
        lock.unlock();
        if (::write(m_write, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return {};
        lock.lock();
        m_seen.wait_for(lock, kWaitLimit, [&] { return m_marked >= mark; });
        std::string written = std::move(m_kept);
        m_kept.clear();
        return written;
    }

private:
    static constexpr char kMark = '\x1e';
    // A mark is a few digits between two mark characters; a longer run is ordinary text.
    static constexpr std::size_t kLongestMark = 24;

    void Read(int in)
    {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::string shown;
            unsigned long marked = 0;
            std::size_t from = 0;
            while (from < pending.size()) {
                const std::size_t start = pending.find(kMark, from);
                const std::size_t end = start == std::string::npos ? start : pending.find(kMark, start + 1);
                if (start == std::string::npos) {
                    shown.append(pending, from);
                    from = pending.size();
                } else if (end == std::string::npos && pending.size() - start < kLongestMark) {
                    shown.append(pending, from, start - from); // the rest of the mark comes with the next read
                    from = start;
                    break;
                } else if (end != std::string::npos && end - start < kLongestMark &&
                           pending.find_first_not_of("0123456789", start + 1) == end) {
                    shown.append(pending, from, start - from);
                    marked = std::stoul(pending.substr(start + 1, end - start - 1));
                    from = end + 1;
                } else {
                    shown.append(pending, from, start + 1 - from);
                    from = start + 1;
                }
            }
            pending.erase(0, from);
            for (std::size_t done = 0; done < shown.size();) {
                const ssize_t w = ::write(m_original, shown.data() + done, shown.size() - done);
                if (w <= 0)
                    break;
                done += static_cast<std::size_t>(w);
            }
            std::lock_guard lock(m_mutex);
            m_kept += shown;
            if (marked > m_marked) {
                m_marked = marked;
                m_seen.notify_all();
            }
        }
    }

    int m_original = -1;
    int m_write = -1;
    std::mutex m_mutex;
    std::condition_variable m_seen;
    unsigned long m_asked = 0;
    unsigned long m_marked = 0;
    std::string m_kept;
};

// The lines of `written` a user should never see: the toolkits' messages meant for
// their developers. GLib's criticals and warnings of GTK and GDK (a control laid out
// at a size it cannot take, a drawing of negative size), pixman's "*** BUG ***" (a
// rectangle of negative size given to a region), any GLib critical, wx's debug
// messages ("Debug: ...", its own state found inconsistent), and dconf's warnings (a
// settings store that cannot be reached, as where no session bus is).
inline std::vector<std::string> ToolkitLines(std::string_view written)
{
    static constexpr std::string_view kSigns[] = {"Gtk-CRITICAL", "Gtk-WARNING", "Gdk-CRITICAL", "Gdk-WARNING",
                                                  "-CRITICAL **", "*** BUG ***", "Debug: ",
                                                  "dconf-WARNING"};
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < written.size()) {
        std::size_t end = written.find('\n', from);
        if (end == std::string_view::npos)
            end = written.size();
        std::string_view line = written.substr(from, end - from);
        // pixman says what was wrong on the line after its "*** BUG ***".
        if (line.find("*** BUG ***") != std::string_view::npos && end < written.size()) {
            const std::size_t next = written.find('\n', end + 1);
            end = next == std::string_view::npos ? written.size() : next;
            line = written.substr(from, end - from);
        }
        // One known exception: GTK's own menu popup asks GDK to grab a menu window
        // that is not yet visible when the machine is very busy (seen only in the
        // context-menu test, with a dozen window tests on one core); the menu then
        // shows and acts as it should.
        const bool busyMenuGrab = line.find("has not been made visible in GdkSeatGrabPrepareFunc") != std::string_view::npos;
        for (const std::string_view sign : kSigns)
            if (!busyMenuGrab && line.find(sign) != std::string_view::npos) {
                lines.emplace_back(line);
                break;
            }
        from = end + 1;
    }
    return lines;
}

// Fails every test during which a toolkit line (ToolkitLines) reached standard error:
// the program's windows, as a user starts them from a terminal, write none. Call it
// before the toolkit starts, so that what the start writes counts against the first
// test.
inline void FailOnToolkitMessagesInEveryTest()
{
    class Listener : public ::testing::EmptyTestEventListener {
        void OnTestEnd(const ::testing::TestInfo&) override
        {
            const std::vector<std::string> lines = ToolkitLines(StderrWatch::Get().Take());
            if (lines.empty())
                return;
            std::string all;
            for (const std::string& line : lines)
                all += "\n  " + line;
            ADD_FAILURE() << "the toolkit wrote on stderr:" << all;
        }
    };
    StderrWatch::Get().Start();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener); // gtest owns its listeners
}

} // namespace glyph::test
