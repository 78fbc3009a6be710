// One transfer of the clipboard's data from the program that holds it, as the X
// selection protocol carries it, kept within a size limit and a time limit: another
// program decides what it sends and for how long, and nothing it does may make this
// one keep more than the limit or wait past the time allowed.
//
// The owner answers a conversion either with the data whole in a property of the
// requestor's window, or with an INCR mark there, after which it sends the data in
// chunks: each time the requestor deletes the property, the owner puts the next chunk
// in it, and an empty chunk ends the data. Every property announced is counted before
// it is read; one that would take the bytes past the limit ends the transfer
// ("tooLarge") unread. The bytes received are freed whenever a transfer ends without
// its data. Once ended, a transfer does nothing more with what the owner still sends.
#pragma once

#include "editor/Clipboard.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace glyph {

// The size limit of a TARGETS list: far more atoms than any program offers formats.
inline constexpr std::size_t kMaxTargetsBytes = std::size_t{1} << 20;

class CClipboardTransfer {
public:
    using Clock = std::chrono::steady_clock;

    // What the requestor does next.
    enum class Step {
        read,    // read the property announced, in pieces (Take), then call Read
        askNext, // delete the property: the owner puts the next chunk there
        end,     // the transfer has ended (HowEnded); drop the property and forget it
    };
    enum class Ending {
        none,       // still running
        received,   // the data came whole (Bytes)
        refused,    // the owner has nothing under the target
        tooLarge,   // the data passed the size limit
        unanswered, // the time limit passed first
    };

    // A transfer of at most `sizeLimit` bytes, asked for at `now`; it ends unanswered
    // once `timeLimit` has passed.
    CClipboardTransfer(std::size_t sizeLimit, Clock::time_point now, Clock::duration timeLimit);

    // The owner's notification named no property: it refused. Only its first
    // notification counts: one sent later changes nothing (askNext while the transfer
    // runs, end once it has ended).
    Step Refused();
    // The owner put up a property: the INCR mark, with the owner's lower bound of the
    // size, or `size` bytes of data (the whole data after the notification, one chunk
    // of an incremental transfer after that).
    Step Announced(bool incremental, std::size_t size);
    // True while the transfer waits for a chunk: a new value of the property is one.
    bool AwaitingChunk() const { return m_state == State::incremental; }
    // A piece of the property announced, read: false when it takes the bytes past the
    // limit (more than was announced); the transfer has then ended tooLarge.
    bool Take(std::span<const std::uint8_t> piece);
    // The property announced has been read whole.
    Step Read();
    // Ends the transfer unanswered when its time limit has passed by `now`; true when
    // it ended so.
    bool Expire(Clock::time_point now);
    Clock::time_point Limit() const { return m_limit; }

    bool Running() const { return m_ending == Ending::none; }
    Ending HowEnded() const { return m_ending; }
    // The bytes counted so far; the whole data once received.
    std::size_t Size() const { return m_bytes.size(); }
    // The data received, taken out.
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
    enum class State { waiting, readingWhole, incremental, readingChunk, ended };
    Step End(Ending ending);

    std::size_t m_sizeLimit;
    Clock::time_point m_limit;
    State m_state = State::waiting;
    Ending m_ending = Ending::none;
    std::vector<std::uint8_t> m_bytes;
};

// The reply of a request for the clipboard's bytes whose transfer ended so.
ClipboardReply ReplyOf(CClipboardTransfer::Ending ending, std::vector<std::uint8_t> bytes);

// Whether a TARGETS list (32-bit atom numbers in the machine's order, as read) names
// the atom: the atoms are compared as numbers, none is looked up by name.
bool TargetsListAtom(std::span<const std::uint8_t> targets, std::uint32_t atom);

} // namespace glyph
