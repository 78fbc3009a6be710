/*
 * Gives a test thread its own X connections: an xcb connection to find windows and read their
 * properties, attributes and pixels, and an Xlib display to send XTest input. The constructor
 * opens both and interns four atoms. FindWindow, Viewable, Grab and Click each check Connected
 * first and answer 0, false or nothing when either connection failed. FindWindow walks the root's
 * _NET_CLIENT_LIST and keeps a window whose _NET_WM_PID is this process's, whose UTF-8 name equals
 * the title and which Viewable reports as viewable. Every xcb reply is held through Owned, so it
 * is freed with std::free when it leaves scope.
 */
#include "app/wx/ScreenHand.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace glyph::test {

namespace {

// xcb hands each reply to the caller, who must release it with free; this pointer ties that
// release to scope.
template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> ReplyPtr<Reply> Owned(Reply* reply) { return ReplyPtr<Reply>(reply, &std::free); }

} // namespace

struct ScreenHand::Connections {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    ::Display* input = nullptr; // XTest's, used by this object's thread only
    xcb_atom_t clientList = 0;
    xcb_atom_t pid = 0;
    xcb_atom_t name = 0;
    xcb_atom_t utf8 = 0;

    xcb_atom_t Atom(const char* text) const
    {
        // only_if_exists is 0, so the server creates the atom when it is absent; a failed request
        // gives 0.
        auto reply = Owned(xcb_intern_atom_reply(
            xcb, xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(std::strlen(text)), text), nullptr));
        return reply ? reply->atom : 0;
    }

    // The property's value as bytes; nothing when the window or the property is gone.
    std::optional<std::string> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        // Asks for at most 1 << 16 32-bit units from offset 0. A property that is missing or of
        // another type comes back with a different type, which the check below turns into nothing.
        auto reply = Owned(xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, property, type, 0, 1 << 16),
                                                  nullptr));
        if (!reply || reply->type != type)
            return std::nullopt;
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(value, value + xcb_get_property_value_length(reply.get()));
    }
};

ScreenHand::ScreenHand() : m_x(std::make_unique<Connections>())
{
    int screenNumber = 0;
    // screenNumber gets the screen named in $DISPLAY, e.g. ":0.1" gives 1.
    m_x->xcb = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_x->xcb)) {
        xcb_disconnect(m_x->xcb);
        m_x->xcb = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_x->xcb));
    // Steps the roots iterator to that screen; the rem test stops it at the last screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_x->root = screens.data->root;
    m_x->clientList = m_x->Atom("_NET_CLIENT_LIST");
    m_x->pid = m_x->Atom("_NET_WM_PID");
    m_x->name = m_x->Atom("_NET_WM_NAME");
    m_x->utf8 = m_x->Atom("UTF8_STRING");
    // A second connection, through Xlib, which XTest needs; Connected requires both connections.
    m_x->input = XOpenDisplay(nullptr);
}

ScreenHand::~ScreenHand()
{
    if (m_x->input)
        XCloseDisplay(m_x->input);
    if (m_x->xcb)
        xcb_disconnect(m_x->xcb);
}

bool ScreenHand::Connected() const { return m_x->xcb != nullptr && m_x->input != nullptr; }

std::uint32_t ScreenHand::FindWindow(const std::string& title)
{
    if (!Connected())
        return 0;
    const std::optional<std::string> list = m_x->Property(m_x->root, m_x->clientList, XCB_ATOM_WINDOW);
    if (!list)
        return 0;
    const std::uint32_t self = static_cast<std::uint32_t>(::getpid());
    // The list holds 4-byte window ids back to back, and a trailing partial id is skipped: e.g. 12
    // bytes give 3 windows.
    for (std::size_t at = 0; at + sizeof(xcb_window_t) <= list->size(); at += sizeof(xcb_window_t)) {
        xcb_window_t window = 0;
        std::memcpy(&window, list->data() + at, sizeof window);
        const std::optional<std::string> pid = m_x->Property(window, m_x->pid, XCB_ATOM_CARDINAL);
        std::uint32_t owner = 0;
        if (!pid || pid->size() < sizeof owner)
            continue;
        std::memcpy(&owner, pid->data(), sizeof owner);
        // Comparing an empty optional with the title gives false, so a window without a UTF-8 name
        // never matches.
        if (owner == self && m_x->Property(window, m_x->name, m_x->utf8) == title && Viewable(window))
            return window;
    }
    return 0;
}

bool ScreenHand::Viewable(std::uint32_t window)
{
    if (!Connected())
        return false;
    auto reply = Owned(
        xcb_get_window_attributes_reply(m_x->xcb, xcb_get_window_attributes(m_x->xcb, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<ScreenPixels> ScreenHand::Grab(std::uint32_t window)
{
    if (!Connected())
        return std::nullopt;
    auto geometry = Owned(xcb_get_geometry_reply(m_x->xcb, xcb_get_geometry(m_x->xcb, window), nullptr));
    // A zero-sized window gives nothing before any image is requested.
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    auto image = Owned(xcb_get_image_reply(m_x->xcb,
                                           xcb_get_image(m_x->xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                         geometry->width, geometry->height, ~0u),
                                           nullptr));
    // A true-colour window of 32 bits a pixel, blue first (the X server of the tests).
    const std::size_t pixels = std::size_t{geometry->width} * geometry->height;
    // Demands exactly 4 bytes a pixel (e.g. 100×50 needs 20000 bytes) in LSB-first order, so the
    // byte offsets below hold.
    if (!image || image->depth < 24 || static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != pixels * 4
        || xcb_get_setup(m_x->xcb)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    ScreenPixels grabbed{geometry->width, geometry->height, std::vector<std::uint8_t>(pixels * 3)};
    const std::uint8_t* data = xcb_get_image_data(image.get());
    // Each 4-byte pixel holds blue, green, red and a fourth byte; the loop writes red, green, blue
    // and drops the fourth.
    for (std::size_t i = 0; i < pixels; ++i) {
        grabbed.rgb[3 * i] = data[4 * i + 2];
        grabbed.rgb[3 * i + 1] = data[4 * i + 1];
        grabbed.rgb[3 * i + 2] = data[4 * i];
    }
    return grabbed;
}

bool ScreenHand::Click(std::uint32_t window, int x, int y)
{
    if (!Connected())
        return false;
    // XTest moves the pointer in screen coordinates, so the point is translated from the window to
    // the root; x and y are cut to 16 bits.
    auto place = Owned(xcb_translate_coordinates_reply(
        m_x->xcb,
        xcb_translate_coordinates(m_x->xcb, window, m_x->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)),
        nullptr));
    if (!place)
        return false;
    XTestFakeMotionEvent(m_x->input, DefaultScreen(m_x->input), place->dst_x, place->dst_y, CurrentTime);
    // The sync makes the pointer arrive before the press.
    XSync(m_x->input, False);
    XTestFakeButtonEvent(m_x->input, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_x->input, 1, False, CurrentTime);
    // Flushes the press and the release of button 1 before returning.
    XSync(m_x->input, False);
    return true;
}

} // namespace glyph::test
