// The desktop's clipboard behind the editor's clipboard interface: byte blocks under
// a registered format name. Data goes onto the clipboard through wxClipboard and
// wxCustomDataObject. What the clipboard offers and its bytes are asked for without
// waiting, since its owner is another program that may answer late or never, or send
// without end: wxClipboard's own questions wait for the answer in a nested loop that
// holds back every key and repaint. On an X display, another program's data comes
// through the program's own transfers (CXSelectionTransfers), each ended at the time
// limit of a paste or once it passes its size limit; the program's own data, and
// every transfer on other displays, go through GTK's clipboard
// (gtk_clipboard_request_contents), which has no size limit.
#pragma once

#include "editor/Clipboard.h"
#include "editor/ClipboardOffers.h"
#include "editor/ClipboardRequests.h"
#include "editor/wx/XSelectionTransfers.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CWxClipboard : public IClipboard {
public:
    CWxClipboard() = default;
    CWxClipboard(const CWxClipboard&) = delete;
    CWxClipboard& operator=(const CWxClipboard&) = delete;
    ~CWxClipboard() override;

    bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) override;
    // The reply comes from the event queue once the owner answered, once
    // CClipboardRequests::kLimit passed without an answer, or once the owner sent
    // more than kMaxObjectArchiveBytes.
    void Request(std::string_view format, const void* asker, ClipboardReplyFn done) override;
    void Withdraw(const void* asker) override;
    // The owner's last answer (see CClipboardOffers); asks again, without waiting,
    // when the answer is due.
    bool Offers(std::string_view format) override;
    // Asks the owner again at the next question: another program may have put
    // something on the clipboard while this one was not the active one.
    void ForgetOffers() { m_offers.OwnerChanged(); }
    // True while a question for the clipboard's formats is out unanswered.
    bool AskingForFormats() const { return m_offers.Asking(); }

    // The clock that the time limits of the questions and requests and the pace of the
    // questions are measured on; nullptr puts back the steady clock. The timers that
    // look at the limits still run on the steady clock: a limit passes once both the
    // timer has fired and this clock has reached it.
    using ClockFn = CClipboardRequests::Clock::time_point (*)();
    void SetClock(ClockFn clock) { m_clock = clock; }

    // ---- the toolkit's callbacks
    void FormatsAnswered(int question, std::optional<std::vector<std::string>> formats);
    void BytesAnswered(int request, ClipboardReply reply);
    void OwnerChanged();
    void LimitReached();
    void AskDue();

private:
    // Follows the clipboard's changes of hands from the first use on.
    void Watch();
    void AskForFormats();
    // Asks now when a question for a change of hands is due, or sets the timer for
    // when it will be: the owner's changes that come sooner go in one question.
    void AskWhenDue();
    // The reply of an ended request, handed over from the event queue.
    void Hand(int request, ClipboardReply reply);
    // The timer of the next limit follows the requests waiting and the transfers
    // running; the busy cursor, the requests waiting.
    void FollowRequests();
    CClipboardRequests::Clock::time_point Now() const;

    CClipboardOffers m_offers;
    CClipboardRequests m_requests;
    CXSelectionTransfers m_transfers;
    std::map<int, int> m_requestTransfers; // request -> its transfer, while it runs
    int m_questionTransfer = 0;            // the transfer of the newest question; 0: none
    bool m_watching = false;
    unsigned m_limitTimer = 0; // a GLib source; 0: none
    unsigned m_askTimer = 0;   // a GLib source for the next question; 0: none
    bool m_busy = false;
    ClockFn m_clock = nullptr; // nullptr: the steady clock
};

// The program's one desktop clipboard, which the application installs.
CWxClipboard& WxClipboard();

} // namespace glyph
