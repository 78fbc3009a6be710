// Transfers of the desktop clipboard's data from another program on an X display,
// done by the program itself rather than by GTK, whose transfers can be neither
// bounded nor cancelled: each transfer asks the owner to convert the CLIPBOARD
// selection into a property of an unmapped window of its own, on the display
// connection GDK holds, and sees the owner's notification and the property's changes
// through a GDK event filter, so that nothing waits for the owner. The data is read in
// pieces and counted, the incremental (INCR) protocol followed chunk by chunk, and
// CClipboardTransfer decides at each step, within its size and time limits. A
// transfer that ends takes its window with it: what the owner put there goes, and
// what the owner sends after that reaches nothing of the program's.
#pragma once

#include "editor/ClipboardTransfer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace glyph {

class CXSelectionTransfers {
public:
    using Clock = CClipboardTransfer::Clock;
    // How a transfer ended, with the data once received.
    using EndedFn = std::function<void(CClipboardTransfer::Ending, std::vector<std::uint8_t>)>;

    CXSelectionTransfers() = default;
    CXSelectionTransfers(const CXSelectionTransfers&) = delete;
    CXSelectionTransfers& operator=(const CXSelectionTransfers&) = delete;

    // True when the clipboard is on an X display and another program's (or nobody's):
    // its data is then transferred here. False on another display, and while the
    // program holds the clipboard itself, whose data GTK hands over from memory.
    static bool ServeClipboard();
    // The display's number of the atom of that name.
    static std::uint32_t AtomNumber(std::string_view name);

    // Asks the clipboard's owner for its data under the target; the transfer's number,
    // or 0 when it could not be asked. `ended` is called once the transfer ends, from
    // the event filter or Expire, never from Start.
    int Start(std::string_view target, std::size_t sizeLimit, Clock::time_point now, Clock::duration timeLimit,
              EndedFn ended);
    // Drops a transfer still running, without calling its function.
    void Cancel(int transfer);
    // Ends the transfers whose time limit has passed by `now`.
    void Expire(Clock::time_point now);
    // The earliest time limit of the transfers running; nullopt when none runs.
    std::optional<Clock::time_point> NextLimit() const;

    // An X event of the display, before GDK handles it: true when it was a transfer's.
    bool Filter(void* xevent);

private:
    struct Transfer {
        unsigned long window = 0; // the X window the owner writes into
        CClipboardTransfer logic;
        EndedFn ended;
    };
    // Ends the transfer: its window goes and its function is called.
    void Finish(int transfer);
    // Reads what the owner put in the property and goes on as the transfer decides;
    // nullopt when the property is not there (anymore).
    std::optional<CClipboardTransfer::Step> Advance(Transfer& transfer);

    std::map<int, std::unique_ptr<Transfer>> m_transfers;
    int m_next = 1;
    bool m_filtering = false;
};

} // namespace glyph
