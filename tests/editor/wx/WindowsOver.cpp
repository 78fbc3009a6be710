#include "WindowsOver.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace glyph::test::x11 {
namespace {


struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Overlaps(const Box& other) const
    {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

std::vector<::Window> ChildrenOf(::Display* x, ::Window window, ::Window* parent = nullptr)
{
    ::Window root = 0;
    ::Window up = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> found;
    if (XQueryTree(x, window, &root, &up, &children, &count) == 0)
        return found;
    found.assign(children, children + count); // bottom to top
    if (children)
        XFree(children);
    if (parent)
        *parent = up;
    return found;
}

bool HasProperty(::Display* x, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(x, window, property, 0, 0, False, AnyPropertyType, &type, &format, &items,
                                        &after, &data) == Success &&
                     type != None;
    if (data)
        XFree(data);
    return has;
}

// The client window a window manager's frame holds (the one with WM_STATE), or the
// window itself when it holds none (an unmanaged, override-redirect one).
::Window ClientOf(::Display* x, ::Window window)
{
    const Atom state = XInternAtom(x, "WM_STATE", False);
    if (HasProperty(x, window, state))
        return window;
    for (::Window child : ChildrenOf(x, window))
        if (const ::Window client = ClientOf(x, child); client != child || HasProperty(x, child, state))
            return client;
    return window;
}

std::optional<long> CardinalOf(::Display* x, ::Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<long> value;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && items == 1 && format == 32)
        value = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return value;
}

// The first `count` items of a 32-bit property of that type; fewer when it holds fewer,
// none when it is not there.
std::vector<long> ItemsOf(::Display* x, ::Window window, const char* name, Atom type, long count)
{
    Atom got = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, count, False, type, &got, &format, &items,
                           &after, &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data)
        XFree(data);
    return values;
}

// Whether a window manager runs: it names its check window on the root window.
bool WindowManagerRuns(::Display* x)
{
    return !ItemsOf(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).empty();
}

// Whether the window manager says it supports the hint of that name.
bool Supports(::Display* x, const char* hint)
{
    const std::vector<long> supported = ItemsOf(x, DefaultRootWindow(x), "_NET_SUPPORTED", XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), static_cast<long>(XInternAtom(x, hint, False))) !=
           supported.end();
}

std::string TextOf(::Display* x, ::Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(x, "UTF8_STRING", False), &type, &format, &items, &after, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<char*>(data), items);
    if (data)
        XFree(data);
    if (text.empty()) {
        char* name = nullptr;
        if (XFetchName(x, window, &name) && name)
            text = name;
        if (name)
            XFree(name);
    }
    return text;
}

std::string Hex(unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

// One window as a failure tells it.
std::string Described(::Display* x, ::Window frame, const XWindowAttributes& attributes)
{
    const ::Window client = ClientOf(x, frame);
    std::string text = Hex(client);
    if (client != frame)
        text += " (frame " + Hex(frame) + ")";
    text += " at " + std::to_string(attributes.x) + "," + std::to_string(attributes.y) + " " +
            std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
    if (attributes.override_redirect)
        text += ", unmanaged";
    text += ", title \"" + TextOf(x, client) + "\"";
    XClassHint hint{};
    if (XGetClassHint(x, client, &hint)) {
        text += ", class " + std::string(hint.res_name ? hint.res_name : "") + "/" +
                (hint.res_class ? hint.res_class : "");
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    const std::optional<long> pid = CardinalOf(x, client, "_NET_WM_PID");
    if (pid && *pid == ::getpid()) {
        text += ", this process's";
        GdkWindow* own = gdk_x11_window_lookup_for_display(gdk_display_get_default(), client);
        gpointer widget = nullptr;
        if (own)
            gdk_window_get_user_data(own, &widget);
        if (widget)
            text += " " + std::string(G_OBJECT_TYPE_NAME(widget));
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetHandle() && gtk_widget_get_window(window->GetHandle()) == own)
                text += " (" + wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " \"" +
                        window->GetLabel().utf8_string() + "\"" + (window->IsShown() ? "" : ", hidden for wx") +
                        ")";
    }
    else if (pid) {
        text += ", process " + std::to_string(*pid);
    }
    return text;
}

} // namespace

std::string WindowsOver(GdkWindow* window)
{
    if (window == nullptr)
        return "(the window has no GDK window)";
    GdkDisplay* display = gdk_window_get_display(window);
    if (!GDK_IS_X11_DISPLAY(display))
        return "(not an X display)";
    ::Display* x = GDK_DISPLAY_XDISPLAY(display);
    const ::Window root = DefaultRootWindow(x);
    gdk_x11_display_error_trap_push(display); // windows may vanish meanwhile
    ::Window top = GDK_WINDOW_XID(window);
    for (;;) {
        ::Window parent = 0;
        ChildrenOf(x, top, &parent);
        if (parent == 0 || parent == root)
            break;
        top = parent;
    }
    XWindowAttributes own{};
    XGetWindowAttributes(x, top, &own);
    const Box ownBox{own.x, own.y, own.width, own.height};
    std::string over;
    bool above = false;
    for (::Window sibling : ChildrenOf(x, root)) {
        if (sibling == top) {
            above = true;
            continue;
        }
        XWindowAttributes attributes{};
        if (!above || !XGetWindowAttributes(x, sibling, &attributes) || attributes.map_state != IsViewable ||
            !ownBox.Overlaps({attributes.x, attributes.y, attributes.width, attributes.height}))
            continue;
        over += (over.empty() ? "" : "; ") + Described(x, sibling, attributes);
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return "its frame " + Hex(top) + " at " + std::to_string(own.x) + "," + std::to_string(own.y) + " " +
           std::to_string(own.width) + "x" + std::to_string(own.height) + "; over it: " +
           (over.empty() ? "nothing" : over);
}

Placement PlacementOf(GdkWindow* window)
{
    Placement placement;
    if (window == nullptr) {
        placement.missing = "it has no GDK window";
        return placement;
    }
    GdkDisplay* display = gdk_window_get_display(window);
    if (!GDK_IS_X11_DISPLAY(display)) {
        placement.missing = "it is not on an X display";
        return placement;
    }
    ::Display* x = GDK_DISPLAY_XDISPLAY(display);
    const ::Window root = DefaultRootWindow(x);
    const ::Window client = GDK_WINDOW_XID(window);
    gdk_x11_display_error_trap_push(display); // the window may go meanwhile
    XWindowAttributes attributes{};
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    if (!XGetWindowAttributes(x, client, &attributes) ||
        !XTranslateCoordinates(x, client, root, 0, 0, &rootX, &rootY, &child)) {
        placement.missing = "the X server knows no such window";
    } else {
        placement.frame = {rootX, rootY, attributes.width, attributes.height};
        ::Window parent = root;
        ChildrenOf(x, client, &parent);
        const std::vector<long> state = ItemsOf(x, client, "WM_STATE", XInternAtom(x, "WM_STATE", False), 1);
        const std::vector<long> extents = ItemsOf(x, client, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
        if (attributes.map_state != IsViewable)
            placement.missing = "the X server does not show it (not viewable)";
        else if (!WindowManagerRuns(x))
            placement.placed = true;
        else if (state.empty() || state[0] != NormalState)
            placement.missing = "the window manager has not taken it over (no normal WM_STATE)";
        else if (parent == root)
            placement.missing = "the window manager holds it in no frame";
        else if (extents.size() != 4)
            placement.missing = "the window manager has not told its frame's extents (_NET_FRAME_EXTENTS)";
        else
            placement.placed = true;
        // The extents are left, right, top and bottom.
        if (placement.placed && extents.size() == 4)
            placement.frame = {static_cast<int>(rootX - extents[0]), static_cast<int>(rootY - extents[2]),
                               static_cast<int>(attributes.width + extents[0] + extents[1]),
                               static_cast<int>(attributes.height + extents[2] + extents[3])};
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return placement;
}

bool SyncWindowManager(GdkDisplay* display, std::chrono::milliseconds limit)
{
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return false;
    // What this process asked of the X server so far reaches it before the request
    // below, and so the window manager before its answer.
    gdk_display_sync(display);
    // A connection of its own, whose events GDK never sees; nothing asked on it can
    // fail.
    ::Display* x = XOpenDisplay(gdk_display_get_name(display));
    if (x == nullptr)
        return false;
    const ::Window root = DefaultRootWindow(x);
    bool answered = !WindowManagerRuns(x);
    if (!answered && Supports(x, "_NET_REQUEST_FRAME_EXTENTS")) {
        // An unmapped window of its own: the manager answers the request by setting
        // the window's _NET_FRAME_EXTENTS, after everything it was sent before it.
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        const ::Window probe = XCreateWindow(x, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                             CWEventMask, &attributes);
        const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = probe;
        request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(x);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (!answered && XPending(x) > 0) {
                XEvent event{};
                XNextEvent(x, &event);
                answered = event.type == PropertyNotify && event.xproperty.window == probe &&
                           event.xproperty.atom == extents;
            }
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (answered || left.count() <= 0)
                break;
            pollfd watched{ConnectionNumber(x), POLLIN, 0};
            ::poll(&watched, 1, static_cast<int>(left.count()));
        }
        XDestroyWindow(x, probe);
    }
    XCloseDisplay(x);
    return answered;
}

} // namespace glyph::test::x11
