#include "editor/ClipboardOffers.h"

namespace glyph {

bool CClipboardOffers::Offers(std::string_view format) const { return m_answer && m_answer->contains(format); }

bool CClipboardOffers::Asking() const { return m_newestOpen && m_newestAsked >= m_firstCurrent; }

bool CClipboardOffers::TooSoon(Clock::time_point now) const
{
    // A clock that went back is no proof the last question is recent.
    return m_askedAt && now >= *m_askedAt && now - *m_askedAt < kGap;
}

bool CClipboardOffers::ShouldAsk(Clock::time_point now) const
{
    if (Asking() || TooSoon(now))
        return false;
    if (m_answerQuestion == 0 || m_answerQuestion < m_firstCurrent)
        return true;
    // A clock that went back is no proof the answer is young.
    return now < m_answeredAt || now - m_answeredAt >= kKeep;
}

std::optional<CClipboardOffers::Clock::time_point> CClipboardOffers::DueAt(Clock::time_point now) const
{
    if (Asking() || (m_answerQuestion != 0 && m_answerQuestion >= m_firstCurrent))
        return std::nullopt;
    return TooSoon(now) ? *m_askedAt + kGap : now;
}

int CClipboardOffers::NewQuestion()
{
    m_newestAsked = m_nextQuestion++;
    m_newestOpen = true;
    return m_newestAsked;
}

int CClipboardOffers::Asked(Clock::time_point now)
{
    m_askedAt = now;
    return NewQuestion();
}

void CClipboardOffers::Answered(int question, std::optional<std::vector<std::string>> formats, Clock::time_point now)
{
    if (question == m_newestAsked)
        m_newestOpen = false;
    if (question < m_answerQuestion || question <= 0 || question > m_newestAsked)
        return;
    m_answerQuestion = question;
    m_answeredAt = now;
    m_answer.emplace();
    if (formats)
        m_answer->insert(formats->begin(), formats->end());
}

void CClipboardOffers::Unanswered(int question)
{
    if (question == m_newestAsked)
        m_newestOpen = false;
}

void CClipboardOffers::TransferEnded(int question, CClipboardTransfer::Ending ending, std::vector<std::string> listed,
                                     Clock::time_point now)
{
    switch (ending) {
    case CClipboardTransfer::Ending::received: Answered(question, std::move(listed), now); return;
    case CClipboardTransfer::Ending::none:
    case CClipboardTransfer::Ending::unanswered: Unanswered(question); return;
    case CClipboardTransfer::Ending::refused:
    case CClipboardTransfer::Ending::tooLarge: break;
    }
    Answered(question, std::nullopt, now);
}

void CClipboardOffers::OwnerChanged() { m_firstCurrent = m_nextQuestion; }

void CClipboardOffers::Took(std::vector<std::string> formats, Clock::time_point now)
{
    // As the answer to a question answered at once; none went out to the display, so
    // the next one may go out at once.
    const int question = NewQuestion();
    Answered(question, std::move(formats), now);
}

} // namespace glyph
