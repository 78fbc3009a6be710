#include "editor/ClipboardTransfer.h"

#include <cstring>

namespace glyph {

CClipboardTransfer::CClipboardTransfer(std::size_t sizeLimit, Clock::time_point now, Clock::duration timeLimit)
    : m_sizeLimit(sizeLimit), m_limit(now + timeLimit)
{
}

CClipboardTransfer::Step CClipboardTransfer::End(Ending ending)
{
    m_state = State::ended;
    m_ending = ending;
    if (ending != Ending::received)
        std::vector<std::uint8_t>().swap(m_bytes);
    return Step::end;
}

CClipboardTransfer::Step CClipboardTransfer::Refused()
{
    if (m_state != State::waiting)
        return Running() ? Step::askNext : Step::end;
    return End(Ending::refused);
}

CClipboardTransfer::Step CClipboardTransfer::Announced(bool incremental, std::size_t size)
{
    switch (m_state) {
    case State::waiting:
        if (size > m_sizeLimit)
            return End(Ending::tooLarge);
        m_state = incremental ? State::incremental : State::readingWhole;
        return incremental ? Step::askNext : Step::read;
    case State::incremental:
        if (size == 0)
            return End(Ending::received);
        if (size > m_sizeLimit - m_bytes.size())
            return End(Ending::tooLarge);
        m_state = State::readingChunk;
        return Step::read;
    case State::readingWhole:
    case State::readingChunk:
        // A property announced while one is read: not the protocol; the reading goes
        // on and the limit still holds.
        return Step::read;
    case State::ended: break;
    }
    return Step::end;
}

bool CClipboardTransfer::Take(std::span<const std::uint8_t> piece)
{
    if (m_state != State::readingWhole && m_state != State::readingChunk)
        return false;
    if (piece.size() > m_sizeLimit - m_bytes.size()) {
        End(Ending::tooLarge);
        return false;
    }
    m_bytes.insert(m_bytes.end(), piece.begin(), piece.end());
    return true;
}

CClipboardTransfer::Step CClipboardTransfer::Read()
{
    switch (m_state) {
    case State::readingWhole: return End(Ending::received);
    case State::readingChunk: m_state = State::incremental; return Step::askNext;
    case State::waiting: return Step::read;
    case State::incremental: return Step::askNext;
    case State::ended: break;
    }
    return Step::end;
}

bool CClipboardTransfer::Expire(Clock::time_point now)
{
    if (!Running() || now < m_limit)
        return false;
    End(Ending::unanswered);
    return true;
}

ClipboardReply ReplyOf(CClipboardTransfer::Ending ending, std::vector<std::uint8_t> bytes)
{
    using Ending = CClipboardTransfer::Ending;
    using Outcome = ClipboardReply::Outcome;
    switch (ending) {
    case Ending::received: return {Outcome::received, std::move(bytes)};
    case Ending::tooLarge: return {Outcome::tooLarge, {}};
    case Ending::unanswered:
    case Ending::none: return {Outcome::unanswered, {}};
    case Ending::refused: break;
    }
    return {Outcome::absent, {}};
}

bool TargetsListAtom(std::span<const std::uint8_t> targets, std::uint32_t atom)
{
    for (std::size_t at = 0; at + sizeof atom <= targets.size(); at += sizeof atom) {
        std::uint32_t listed = 0;
        std::memcpy(&listed, targets.data() + at, sizeof listed);
        if (listed == atom)
            return true;
    }
    return false;
}

} // namespace glyph
