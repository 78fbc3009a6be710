/*
 * Reads the CLIPBOARD selection of another program on an X display without waiting for it. Start
 * makes a hidden window per transfer, asks the owner to convert into its property, and installs
 * one GDK event filter for the whole program. Filter routes each SelectionNotify or PropertyNotify
 * to its transfer by window, and Advance reads the property in pieces and asks for each INCR chunk
 * by deleting it. CClipboardTransfer judges every step. Finish, reached from Filter or Expire,
 * destroys the window before calling the transfer's function.
 */
#include "editor/wx/XSelectionTransfers.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>

namespace glyph {

namespace {

using Step = CClipboardTransfer::Step;

// The longest piece of a property read at once, in 32-bit units (256 KiB).
constexpr long kPieceUnits = 64 * 1024;
// The property of each transfer's window that the owner writes into.
constexpr const char* kPropertyName = "GLYPHMILL_CLIPBOARD";

// Null when GDK's default display is not an X11 one, which every entry below takes as "no
// transfers here".
GdkDisplay* X11Display()
{
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_X11_DISPLAY(display) ? display : nullptr;
}

Atom AtomOf(GdkDisplay* display, const char* name) { return gdk_x11_get_xatom_by_name_for_display(display, name); }

// GDK_FILTER_REMOVE keeps GDK from also handling an event that belonged to a transfer; every other
// event goes on to GDK.
GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer transfers)
{
    return static_cast<CXSelectionTransfers*>(transfers)->Filter(xevent) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

// Errors of the X calls here (a property gone, a window the owner destroyed) are the
// transfer's to judge, never GDK's to report.
class ErrorTrap {
public:
    // Push and pop are paired by scope, so every early return inside the trapped block still pops;
    // the popped errors are dropped, not reported.
    explicit ErrorTrap(GdkDisplay* display) : m_display(display) { gdk_x11_display_error_trap_push(display); }
    ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(m_display); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    GdkDisplay* m_display;
};

// A piece of a property as read: its type, and its items as they went over the wire
// (Xlib hands 16- and 32-bit items over as shorts and longs).
struct Piece {
    Atom type = None;
    // Filled by XGetWindowProperty; Advance adds it to the first piece's size to get the whole
    // size, and the read loop stops once it is 0.
    unsigned long after = 0; // bytes left after the piece
    std::vector<std::uint8_t> bytes;
};

// Offset and units count 32-bit units, as XGetWindowProperty takes them. A failed call gives type
// None, which callers read as "property not there".
Piece ReadPiece(Display* display, Window window, Atom property, long offset, long units)
{
    Piece piece;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, offset, units, False, AnyPropertyType, &piece.type, &format,
                           &count, &piece.after, &data) != Success) {
        piece.type = None;
        return piece;
    }
    if (data != nullptr) {
        // With format 32 Xlib hands each item over as an unsigned long, 8 bytes on a 64-bit host,
        // so each is narrowed to its 4 wire bytes, kept in host byte order.
        if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            piece.bytes.resize(count * 4);
            for (unsigned long i = 0; i < count; ++i) {
                const auto item = static_cast<std::uint32_t>(items[i]);
                std::memcpy(piece.bytes.data() + i * 4, &item, 4);
            }
        } else if (format == 16) {
            const auto* items = reinterpret_cast<const unsigned short*>(data);
            piece.bytes.resize(count * 2);
            for (unsigned long i = 0; i < count; ++i) {
                const auto item = static_cast<std::uint16_t>(items[i]);
                std::memcpy(piece.bytes.data() + i * 2, &item, 2);
            }
        } else {
            piece.bytes.assign(data, data + count);
        }
        XFree(data);
    }
    return piece;
}

} // namespace

bool CXSelectionTransfers::ServeClipboard()
{
    GdkDisplay* display = X11Display();
    if (display == nullptr)
        return false;
    // The program's own windows are GDK's; another program's window is not, or only as
    // the stand-in GDK made for it.
    const Window owner = XGetSelectionOwner(gdk_x11_display_get_xdisplay(display), AtomOf(display, "CLIPBOARD"));
    // Nobody holds the clipboard: the transfer is tried here, and the owner's refusal ends it.
    if (owner == None)
        return true;
    GdkWindow* known = gdk_x11_window_lookup_for_display(display, owner);
    // Not a GDK window, or GDK's foreign wrapper for one, means another program owns the
    // selection.
    return known == nullptr || gdk_window_get_window_type(known) == GDK_WINDOW_FOREIGN;
}

std::uint32_t CXSelectionTransfers::AtomNumber(std::string_view name)
{
    GdkDisplay* display = X11Display();
    // 0 when there is no X display.
    return display != nullptr ? static_cast<std::uint32_t>(AtomOf(display, std::string(name).c_str())) : 0;
}

int CXSelectionTransfers::Start(std::string_view target, std::size_t sizeLimit, Clock::time_point now,
                                Clock::duration timeLimit, EndedFn ended)
{
    GdkDisplay* display = X11Display();
    if (display == nullptr)
        return 0;
    // One filter with a null window sees the events of every window, so it is added once, for the
    // first transfer.
    if (!m_filtering) {
        gdk_window_add_filter(nullptr, OnXEvent, this);
        m_filtering = true;
    }
    Display* x = gdk_x11_display_get_xdisplay(display);
    Window window = None;
    {
        const ErrorTrap trap(display);
        // A 1x1 InputOnly window at -1,-1, never mapped; its property is where the owner writes.
        window = XCreateWindow(x, DefaultRootWindow(x), -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                               0, nullptr);
        // PropertyNotify tells of each chunk of an incremental transfer.
        XSelectInput(x, window, PropertyChangeMask);
        // CurrentTime as the request time; the flush sends the request at once, since nothing here
        // waits for a reply.
        XConvertSelection(x, AtomOf(display, "CLIPBOARD"), AtomOf(display, std::string(target).c_str()),
                          AtomOf(display, kPropertyName), window, CurrentTime);
        XFlush(x);
    }
    // Window creation failed under the trap: 0 tells the caller nothing was asked.
    if (window == None)
        return 0;
    // Numbers start at 1, so 0 stays free for "could not be asked".
    const int number = m_next++;
    m_transfers.emplace(number, std::make_unique<Transfer>(
                                    Transfer{window, CClipboardTransfer(sizeLimit, now, timeLimit), std::move(ended)}));
    return number;
}

void CXSelectionTransfers::Cancel(int transfer)
{
    const auto it = m_transfers.find(transfer);
    if (it == m_transfers.end())
        return;
    // The Transfer is moved out before the erase so its window is still known for XDestroyWindow
    // after the entry is gone.
    const std::unique_ptr<Transfer> dropped = std::move(it->second);
    m_transfers.erase(it);
    if (GdkDisplay* display = X11Display()) {
        const ErrorTrap trap(display);
        Display* x = gdk_x11_display_get_xdisplay(display);
        XDestroyWindow(x, dropped->window);
        XFlush(x);
    }
}

void CXSelectionTransfers::Finish(int transfer)
{
    const auto it = m_transfers.find(transfer);
    if (it == m_transfers.end())
        return;
    // Ending, bytes and function are taken out before Cancel frees the Transfer; the function is
    // called only after the entry is erased, so it may start a transfer without touching a dead
    // entry.
    const CClipboardTransfer::Ending ending = it->second->logic.HowEnded();
    std::vector<std::uint8_t> bytes = it->second->logic.TakeBytes();
    const EndedFn ended = std::move(it->second->ended);
    Cancel(transfer);
    // The function may start another transfer.
    ended(ending, std::move(bytes));
}

void CXSelectionTransfers::Expire(Clock::time_point now)
{
    // Numbers are gathered first because Finish erases entries, and a called function may add new
    // ones, while the map is being walked.
    std::vector<int> expired;
    for (auto& [number, transfer] : m_transfers)
        if (transfer->logic.Expire(now))
            expired.push_back(number);
    for (const int number : expired)
        Finish(number);
}

std::optional<CXSelectionTransfers::Clock::time_point> CXSelectionTransfers::NextLimit() const
{
    std::optional<Clock::time_point> next;
    // Only running transfers count; with none running the answer stays nullopt.
    for (const auto& [number, transfer] : m_transfers)
        if (transfer->logic.Running() && (!next || transfer->logic.Limit() < *next))
            next = transfer->logic.Limit();
    return next;
}

std::optional<Step> CXSelectionTransfers::Advance(Transfer& transfer)
{
    GdkDisplay* display = X11Display();
    Display* x = gdk_x11_display_get_xdisplay(display);
    const Atom property = AtomOf(display, kPropertyName);
    // The property's type and size, with its first item: the size's lower bound of
    // an incremental transfer.
    const Piece head = ReadPiece(x, transfer.window, property, 0, 1);
    if (head.type == None)
        return std::nullopt;
    const bool incremental = head.type == AtomOf(display, "INCR");
    std::size_t size = head.bytes.size() + head.after;
    // For INCR the property holds one 32-bit item, a lower bound of the total size, which replaces
    // the property's own size.
    if (incremental) {
        std::uint32_t bound = 0;
        if (head.bytes.size() >= sizeof bound)
            std::memcpy(&bound, head.bytes.data(), sizeof bound);
        size = bound;
    }
    Step step = transfer.logic.Announced(incremental, size);
    if (step == Step::read) {
        // Pieces of up to 256 KiB from offset 0, until the property's end, a failed read, or Take
        // refusing the bytes.
        for (long offset = 0;; offset += kPieceUnits) {
            const Piece piece = ReadPiece(x, transfer.window, property, offset, kPieceUnits);
            if (piece.type == None || !transfer.logic.Take(piece.bytes) || piece.after == 0)
                break;
        }
        step = transfer.logic.Read();
    }
    // Deleting the property tells the owner to send the next chunk of an incremental transfer.
    if (step == Step::askNext) {
        XDeleteProperty(x, transfer.window, property);
        XFlush(x);
    }
    return step;
}

bool CXSelectionTransfers::Filter(void* xevent)
{
    const auto* event = static_cast<const XEvent*>(xevent);
    Window window = None;
    if (event->type == SelectionNotify)
        window = event->xselection.requestor;
    else if (event->type == PropertyNotify)
        window = event->xproperty.window;
    else
        return false;
    auto it = m_transfers.begin();
    // Transfers are found by their window; events of any other window go back to GDK.
    while (it != m_transfers.end() && it->second->window != window)
        ++it;
    if (it == m_transfers.end())
        return false;
    const int number = it->first;
    Transfer& transfer = *it->second;
    GdkDisplay* display = X11Display();
    if (display == nullptr)
        return false;
    std::optional<Step> step;
    {
        const ErrorTrap trap(display);
        if (event->type == SelectionNotify) {
            // A SelectionNotify without a property is the owner's refusal to convert.
            if (event->xselection.property == None)
                step = transfer.logic.Refused();
            else if (!(step = Advance(transfer)))
                step = transfer.logic.Refused(); // notified of a property that is not there
        } else if (event->xproperty.atom == AtomOf(display, kPropertyName) &&
                   event->xproperty.state == PropertyNewValue && transfer.logic.AwaitingChunk()) {
            step = Advance(transfer);
        }
    }
    // Finished when the step says so or the logic stopped running, whichever event did it.
    if (step == Step::end || !transfer.logic.Running())
        Finish(number);
    // True for any event of a transfer's window, even one that did not move it on.
    return true;
}

} // namespace glyph
