// The requests for the clipboard's bytes that are out (a Paste waiting for them),
// each with the time by which its answer must come: the clipboard's owner may answer
// late or never, and the program goes on meanwhile. A request ends once: its answer
// arrives, or its limit passes first (the reply is then "unanswered"); an answer that
// arrives after that is dropped. The reply is handed over later, from the event
// queue (Take), unless whoever asked withdrew in between.
#pragma once

#include "editor/Clipboard.h"

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace glyph {

class CClipboardRequests {
public:
    using Clock = std::chrono::steady_clock;
    // How long a request waits for the clipboard's owner.
    static constexpr std::chrono::seconds kLimit{5};

    // A request goes out at `now`: its number, which its answer names.
    int Add(const void* asker, ClipboardReplyFn done, Clock::time_point now);
    // The answer to a request arrived: true when the request was still waiting (its
    // reply is then to be handed over), false when it had ended or was withdrawn.
    bool Arrived(int request);
    // The requests still waiting whose limit has passed by `now`, in the order they
    // were asked: they end unanswered.
    std::vector<int> Expired(Clock::time_point now);
    // The reply function of an ended request, taken out; empty when withdrawn, when
    // already taken, or when the request is still waiting.
    ClipboardReplyFn Take(int request);
    // True while the request is waiting for its answer.
    bool Waiting(int request) const;
    // Drops every request of `asker` without a reply.
    void Withdraw(const void* asker);
    // The earliest limit of the requests still waiting; nullopt when none is.
    std::optional<Clock::time_point> NextLimit() const;

private:
    struct Request {
        const void* asker = nullptr;
        ClipboardReplyFn done;
        Clock::time_point limit;
        bool ended = false;
    };
    int m_next = 1;
    std::map<int, Request> m_requests;
};

} // namespace glyph
