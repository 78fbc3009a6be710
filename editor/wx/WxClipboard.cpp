#include "editor/wx/WxClipboard.h"

#include "editor/ClipboardArchive.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>

namespace glyph {

namespace {

using Clock = std::chrono::steady_clock;

// The format registered under its name with the display, once per name.
wxDataFormat FormatOf(std::string_view name)
{
    if (name == kObjectClipboardFormat) {
        static const wxDataFormat objects(wxString::FromUTF8(kObjectClipboardFormat.data(), kObjectClipboardFormat.size()));
        return objects;
    }
    return wxDataFormat(wxString::FromUTF8(name.data(), name.size()));
}

GdkAtom AtomOf(std::string_view name) { return FormatOf(name).GetFormatId(); }

GtkClipboard* DesktopClipboard() { return gtk_clipboard_get(AtomOf("CLIPBOARD")); }

// Putting data on the clipboard waits in a nested event loop while wx lets go of
// what it put there before; an update that runs there and puts again would open it
// twice.
bool InUse() { return wxTheClipboard->IsOpened(); }

// The numbers a question or request goes out with, for its answer.
gpointer NumberOf(int number) { return GINT_TO_POINTER(number); }
int NumberFrom(gpointer user) { return GPOINTER_TO_INT(user); }

void OnFormats(GtkClipboard*, GtkSelectionData* data, gpointer user)
{
    // The list is compared with the format's own atom: no atom's name is asked, so
    // that atoms naming nothing cost nothing and say nothing.
    std::optional<std::vector<std::string>> formats;
    GdkAtom* atoms = nullptr;
    gint count = 0;
    if (data != nullptr && gtk_selection_data_get_targets(data, &atoms, &count)) {
        formats.emplace();
        const GdkAtom objects = AtomOf(kObjectClipboardFormat);
        if (std::find(atoms, atoms + count, objects) != atoms + count)
            formats->emplace_back(kObjectClipboardFormat);
        g_free(atoms);
    }
    WxClipboard().FormatsAnswered(NumberFrom(user), std::move(formats));
}

void OnBytes(GtkClipboard*, GtkSelectionData* data, gpointer user)
{
    ClipboardReply reply;
    const gint length = data != nullptr ? gtk_selection_data_get_length(data) : -1;
    // A refusal and the toolkit's own giving up both come without data; the latter
    // comes long after this program's limit, when the request has ended anyway.
    if (length >= 0) {
        const guchar* bytes = gtk_selection_data_get_data(data);
        reply.outcome = ClipboardReply::Outcome::received;
        if (bytes != nullptr)
            reply.bytes.assign(bytes, bytes + length);
    }
    WxClipboard().BytesAnswered(NumberFrom(user), std::move(reply));
}

void OnOwnerChange(GtkClipboard*, gpointer /*event*/, gpointer) { WxClipboard().OwnerChanged(); }

gboolean OnLimit(gpointer)
{
    WxClipboard().LimitReached();
    return G_SOURCE_REMOVE;
}

gboolean OnAskDue(gpointer)
{
    WxClipboard().AskDue();
    return G_SOURCE_REMOVE;
}

void RemoveSource(unsigned& source)
{
    if (source != 0)
        g_source_remove(source);
    source = 0;
}

} // namespace

CWxClipboard::~CWxClipboard()
{
    RemoveSource(m_limitTimer);
    RemoveSource(m_askTimer);
}

bool CWxClipboard::Put(std::string_view format, const std::vector<std::uint8_t>& bytes)
{
    if (InUse())
        return false;
    Watch();
    wxClipboardLocker locker;
    if (!locker)
        return false;
    // The clipboard takes the data object over.
    auto* data = new wxCustomDataObject(FormatOf(format));
    data->SetData(bytes.size(), bytes.data());
    if (!wxTheClipboard->SetData(data))
        return false;
    m_offers.Took({std::string(format)}, Now());
    return true;
}

void CWxClipboard::Request(std::string_view format, const void* asker, ClipboardReplyFn done)
{
    Watch();
    const Clock::time_point now = Now();
    const int request = m_requests.Add(asker, std::move(done), now);
    if (CXSelectionTransfers::ServeClipboard()) {
        const int transfer = m_transfers.Start(
            format, kMaxObjectArchiveBytes, now, CClipboardRequests::kLimit,
            [this, request](CClipboardTransfer::Ending ending, std::vector<std::uint8_t> bytes) {
                m_requestTransfers.erase(request);
                BytesAnswered(request, ReplyOf(ending, std::move(bytes)));
            });
        if (transfer != 0) {
            m_requestTransfers[request] = transfer;
            FollowRequests();
            return;
        }
    }
    FollowRequests();
    // The program's own data is answered at once, before this call returns; the reply
    // still comes from the event queue.
    gtk_clipboard_request_contents(DesktopClipboard(), AtomOf(format), OnBytes, NumberOf(request));
}

void CWxClipboard::Withdraw(const void* asker)
{
    m_requests.Withdraw(asker);
    // The transfers of the requests withdrawn end with them.
    for (auto it = m_requestTransfers.begin(); it != m_requestTransfers.end();)
        if (!m_requests.Waiting(it->first)) {
            m_transfers.Cancel(it->second);
            it = m_requestTransfers.erase(it);
        } else {
            ++it;
        }
    FollowRequests();
}

bool CWxClipboard::Offers(std::string_view format)
{
    Watch();
    if (m_offers.ShouldAsk(Now()))
        AskForFormats();
    return m_offers.Offers(format);
}

void CWxClipboard::FormatsAnswered(int question, std::optional<std::vector<std::string>> formats)
{
    m_offers.Answered(question, std::move(formats), Now());
    // The menus and bars show the answer at their next update.
    wxWakeUpIdle();
    AskWhenDue();
}

void CWxClipboard::BytesAnswered(int request, ClipboardReply reply)
{
    if (!m_requests.Arrived(request))
        return;
    FollowRequests();
    if (wxTheApp == nullptr) {
        Hand(request, std::move(reply));
        return;
    }
    // The bytes move along: a copy would hold the data twice.
    wxTheApp->CallAfter(
        [request, reply = std::move(reply)]() mutable { WxClipboard().Hand(request, std::move(reply)); });
}

void CWxClipboard::OwnerChanged()
{
    m_offers.OwnerChanged();
    AskWhenDue();
}

void CWxClipboard::AskDue()
{
    m_askTimer = 0;
    AskWhenDue();
}

void CWxClipboard::AskWhenDue()
{
    const Clock::time_point now = Now();
    const std::optional<Clock::time_point> due = m_offers.DueAt(now);
    RemoveSource(m_askTimer);
    if (!due)
        return;
    if (*due <= now) {
        AskForFormats();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
    m_askTimer = g_timeout_add(static_cast<guint>(wait.count()), OnAskDue, nullptr);
}

void CWxClipboard::LimitReached()
{
    m_limitTimer = 0;
    const Clock::time_point now = Now();
    const std::vector<int> expired = m_requests.Expired(now);
    // The transfers end with them, and a question without an answer is asked again.
    m_transfers.Expire(now);
    FollowRequests();
    for (const int request : expired) {
        const ClipboardReply unanswered{ClipboardReply::Outcome::unanswered, {}};
        if (wxTheApp == nullptr)
            Hand(request, unanswered);
        else
            wxTheApp->CallAfter([request, unanswered] { WxClipboard().Hand(request, unanswered); });
    }
}

void CWxClipboard::Watch()
{
    if (m_watching)
        return;
    m_watching = true;
    g_signal_connect(DesktopClipboard(), "owner-change", G_CALLBACK(OnOwnerChange), nullptr);
}

void CWxClipboard::AskForFormats()
{
    RemoveSource(m_askTimer);
    const Clock::time_point now = Now();
    const int question = m_offers.Asked(now);
    // Only the newest question's answer counts.
    m_transfers.Cancel(m_questionTransfer);
    m_questionTransfer = 0;
    if (CXSelectionTransfers::ServeClipboard()) {
        m_questionTransfer = m_transfers.Start(
            "TARGETS", kMaxTargetsBytes, now, CClipboardRequests::kLimit,
            [this, question](CClipboardTransfer::Ending ending, std::vector<std::uint8_t> targets) {
                m_questionTransfer = 0;
                std::vector<std::string> listed;
                if (TargetsListAtom(targets, CXSelectionTransfers::AtomNumber(kObjectClipboardFormat)))
                    listed.emplace_back(kObjectClipboardFormat);
                m_offers.TransferEnded(question, ending, std::move(listed), Now());
                wxWakeUpIdle();
                AskWhenDue();
            });
        if (m_questionTransfer != 0) {
            FollowRequests();
            return;
        }
    }
    // The answer may come before this call returns (the program's own data).
    gtk_clipboard_request_contents(DesktopClipboard(), AtomOf("TARGETS"), OnFormats, NumberOf(question));
}

void CWxClipboard::Hand(int request, ClipboardReply reply)
{
    if (ClipboardReplyFn done = m_requests.Take(request))
        done(std::move(reply));
}

void CWxClipboard::FollowRequests()
{
    const std::optional<Clock::time_point> waiting = m_requests.NextLimit();
    std::optional<Clock::time_point> limit = m_transfers.NextLimit();
    if (!limit || (waiting && *waiting < *limit))
        limit = waiting;
    RemoveSource(m_limitTimer);
    if (limit) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*limit - Now());
        m_limitTimer = g_timeout_add(static_cast<guint>(std::max<long long>(wait.count(), 0)), OnLimit, nullptr);
    }
    // The pointer shows the wait while a paste waits for the clipboard's owner.
    if (waiting.has_value() != m_busy) {
        m_busy = waiting.has_value();
        m_busy ? wxBeginBusyCursor() : wxEndBusyCursor();
    }
}

Clock::time_point CWxClipboard::Now() const { return m_clock != nullptr ? m_clock() : Clock::now(); }

CWxClipboard& WxClipboard()
{
    static CWxClipboard clipboard;
    return clipboard;
}

} // namespace glyph
