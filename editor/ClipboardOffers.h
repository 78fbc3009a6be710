// What the desktop's clipboard was last found to offer, for the updates of the menus
// and bars, and when to ask its owner again. The updates run at every idle moment and
// must never wait for another program: a question goes out, its answer comes back
// some time later (or never, from an owner that does not answer), and meanwhile the
// updates show the last answer.
//
// A question is asked when no answer is known, when the clipboard changed hands (or
// may have: the program became the active one again) since the answer's question went
// out, or when the answer is older than kKeep; never while a question asked since the
// last change is still out, so that an owner that does not answer gets one question,
// not one at every update. Questions are numbered: an answer to an older question than
// the answer kept is dropped.
//
// Questions go out at most once per kGap: a change of hands soon after the last
// question is asked once kGap has passed since it, all changes meanwhile at once. An
// owner that takes the clipboard back each time it has answered (and so changes hands
// as often as it is asked) is then asked a few times a second, not without pause, and
// the newest owner's answer still shows within about half a second.
#pragma once

#include "editor/ClipboardTransfer.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CClipboardOffers {
public:
    using Clock = std::chrono::steady_clock;
    // How long an answer stands before it is asked again.
    static constexpr std::chrono::milliseconds kKeep{500};
    // The least time from one question to the next.
    static constexpr std::chrono::milliseconds kGap{250};

    // True when the answer kept lists the format; false before any answer.
    bool Offers(std::string_view format) const;
    // True when a question should go out now.
    bool ShouldAsk(Clock::time_point now) const;
    // When the question for a change of hands (or for no answer at all) is due: `now`
    // or later, once kGap has passed since the last question; nullopt when no such
    // question waits (the answer kept is current, or a question since the change is
    // out). An answer merely older than kKeep is asked at the next update instead.
    std::optional<Clock::time_point> DueAt(Clock::time_point now) const;
    // A question goes out at `now`: its number, which its answer names.
    int Asked(Clock::time_point now);
    // The answer to a question: the formats the owner listed, or nullopt when it
    // listed none (no owner, a refusal, or the toolkit gave up waiting).
    void Answered(int question, std::optional<std::vector<std::string>> formats, Clock::time_point now);
    // The question got no answer in the time allowed: it is no longer out, and the
    // answer kept still shows; the next update asks again.
    void Unanswered(int question);
    // The transfer of a question's TARGETS list ended: the formats it listed once
    // received; none after a refusal or too large a list; unanswered, the question is
    // no longer out and the answer kept stands.
    void TransferEnded(int question, CClipboardTransfer::Ending ending, std::vector<std::string> listed,
                       Clock::time_point now);
    // The clipboard changed hands, or may have: a question is due again (DueAt), even
    // with an older question still out. The answer kept shows until the new one comes.
    void OwnerChanged();
    // The program put data on the clipboard itself: that is the answer now, and no
    // question went out for it.
    void Took(std::vector<std::string> formats, Clock::time_point now);
    // True while a question asked since the last change is unanswered.
    bool Asking() const;

private:
    // True when the last question went out less than kGap before `now`.
    bool TooSoon(Clock::time_point now) const;
    // A new question's number, open until answered.
    int NewQuestion();

    int m_nextQuestion = 1;
    int m_newestAsked = 0;      // 0: none
    bool m_newestOpen = false;  // the newest question is unanswered
    int m_firstCurrent = 1;     // questions from this number on were asked after the last change
    int m_answerQuestion = 0;   // the question of the answer kept; 0: none
    std::optional<std::set<std::string, std::less<>>> m_answer;
    Clock::time_point m_answeredAt{};
    std::optional<Clock::time_point> m_askedAt; // when the last question went out
};

} // namespace glyph
