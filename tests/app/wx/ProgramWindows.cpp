/*
 * Asks a process's windows, as found by ProcessWindows through xprop, to close or to become
 * active, by sending X client messages. Each call opens its own connection to the display, sends,
 * then syncs and closes it.
 */
#include "app/wx/ProgramWindows.h"

#include <X11/Xlib.h>

namespace glyph::test {

bool CloseProcessWindows(pid_t pid, const std::string& display)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
    for (const std::string& id : ProcessWindows(pid, display)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        // Ids arrive as "0x..." text, which base-16 stoul accepts with its prefix, e.g.
        // "0x3a00007" gives 0x3a00007.
        event.xclient.window = static_cast<::Window>(std::stoul(id, nullptr, 16));
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // Sent straight to the window with no event mask, so it reaches only that window's client.
        XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    }
    // Flushes the queued events to the server before the connection closes.
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

bool ActivateProcessWindow(pid_t pid, const std::string& display)
{
    const std::vector<std::string> windows = ProcessWindows(pid, display);
    // Checked before the display is opened, so an absent window costs no connection.
    if (windows.empty())
        return false;
    ::Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(std::stoul(windows.front(), nullptr, 16));
    event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // asked for by a pager or task bar: the user's choice
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks so the window manager receives it.
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

} // namespace glyph::test
