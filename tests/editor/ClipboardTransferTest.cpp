// A transfer of the clipboard's data from another program, step by step as the X
// selection protocol carries it: the data whole or in incremental chunks, each counted
// against the size limit before it is read, the time limit on a clock the test moves,
// and an owner that goes on sending after the transfer ended.
#include "editor/ClipboardOffers.h"
#include "editor/ClipboardTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace glyph {
namespace {

using namespace std::chrono_literals;
using Clock = CClipboardTransfer::Clock;
using Step = CClipboardTransfer::Step;
using Ending = CClipboardTransfer::Ending;
const Clock::time_point kStart{};
constexpr std::size_t kLimit = 10;

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t value = 7)
{
    return std::vector<std::uint8_t>(count, value);
}

CClipboardTransfer Transfer() { return CClipboardTransfer(kLimit, kStart, 5s); }

// The requestor's side of one property: announced, then read in pieces of three.
Step Deliver(CClipboardTransfer& transfer, bool incremental, const std::vector<std::uint8_t>& bytes)
{
    Step step = transfer.Announced(incremental, bytes.size());
    if (step != Step::read)
        return step;
    for (std::size_t at = 0; at < bytes.size(); at += 3)
        if (!transfer.Take(std::span(bytes).subspan(at, std::min<std::size_t>(3, bytes.size() - at))))
            break;
    return transfer.Read();
}

TEST(ClipboardTransferTest, WholeDataIsReadUpToTheLimitAndLargerDataIsRefusedUnread)
{
    struct Case {
        std::size_t size;
        Step step;
        Ending ending;
    };
    for (const Case& c : {Case{0, Step::end, Ending::received}, Case{kLimit - 1, Step::end, Ending::received},
                          Case{kLimit, Step::end, Ending::received}, Case{kLimit + 1, Step::end, Ending::tooLarge}}) {
        CClipboardTransfer transfer = Transfer();
        EXPECT_EQ(Deliver(transfer, false, Bytes(c.size)), c.step) << c.size;
        EXPECT_EQ(transfer.HowEnded(), c.ending) << c.size;
        EXPECT_EQ(transfer.TakeBytes(), c.ending == Ending::received ? Bytes(c.size) : Bytes(0)) << c.size;
    }
    // Announced over the limit: not a byte is read.
    CClipboardTransfer large = Transfer();
    EXPECT_EQ(large.Announced(false, std::size_t{1} << 40), Step::end);
    EXPECT_EQ(large.HowEnded(), Ending::tooLarge);
    EXPECT_FALSE(large.Take(Bytes(1)));
    EXPECT_EQ(large.Size(), 0u);
}

TEST(ClipboardTransferTest, AnOwnerThatPutsUpMoreThanItAnnouncedIsCutAtTheLimit)
{
    CClipboardTransfer transfer = Transfer();
    ASSERT_EQ(transfer.Announced(false, 4), Step::read);
    EXPECT_TRUE(transfer.Take(Bytes(kLimit)));
    EXPECT_FALSE(transfer.Take(Bytes(1)));
    EXPECT_EQ(transfer.HowEnded(), Ending::tooLarge);
    EXPECT_EQ(transfer.Size(), 0u) << "what was received is freed";
    EXPECT_EQ(transfer.Read(), Step::end);
}

TEST(ClipboardTransferTest, IncrementalChunksAreJoinedUntilTheEmptyOne)
{
    CClipboardTransfer transfer = Transfer();
    EXPECT_FALSE(transfer.AwaitingChunk());
    ASSERT_EQ(transfer.Announced(true, 6), Step::askNext);
    EXPECT_TRUE(transfer.AwaitingChunk());
    EXPECT_EQ(Deliver(transfer, false, Bytes(4, 1)), Step::askNext);
    EXPECT_EQ(Deliver(transfer, false, Bytes(6, 2)), Step::askNext);
    EXPECT_EQ(transfer.Announced(false, 0), Step::end);
    EXPECT_EQ(transfer.HowEnded(), Ending::received);
    std::vector<std::uint8_t> expected = Bytes(4, 1);
    const std::vector<std::uint8_t> second = Bytes(6, 2);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(transfer.TakeBytes(), expected);
}

TEST(ClipboardTransferTest, AnOwnerThatNeverStopsSendingEndsAtTheLimitWithNothingKept)
{
    // Chunks of three bytes without end: the chunk that would pass the limit is not
    // read, and the transfer asks for no further one.
    CClipboardTransfer transfer = Transfer();
    ASSERT_EQ(transfer.Announced(true, 3), Step::askNext);
    int chunks = 0;
    Step step = Step::askNext;
    while (step == Step::askNext && chunks < 100) {
        step = Deliver(transfer, false, Bytes(3));
        ++chunks;
        EXPECT_LE(transfer.Size(), kLimit);
    }
    EXPECT_EQ(step, Step::end);
    EXPECT_EQ(chunks, 4) << "three chunks fit in ten bytes";
    EXPECT_EQ(transfer.HowEnded(), Ending::tooLarge);
    EXPECT_EQ(transfer.Size(), 0u);

    // What the owner still sends reaches nothing.
    EXPECT_FALSE(transfer.AwaitingChunk());
    EXPECT_EQ(transfer.Announced(false, 1), Step::end);
    EXPECT_FALSE(transfer.Take(Bytes(1)));
    EXPECT_EQ(transfer.Refused(), Step::end);
    EXPECT_FALSE(transfer.Expire(kStart + 1h));
    EXPECT_EQ(transfer.HowEnded(), Ending::tooLarge);

    // An owner whose mark already promises more than the limit is not asked at all.
    CClipboardTransfer promised = Transfer();
    EXPECT_EQ(promised.Announced(true, kLimit + 1), Step::end);
    EXPECT_EQ(promised.HowEnded(), Ending::tooLarge);
}

TEST(ClipboardTransferTest, TheTimeLimitEndsATransferAtAnyStepAndFreesWhatCame)
{
    CClipboardTransfer silent = Transfer();
    EXPECT_EQ(silent.Limit(), kStart + 5s);
    EXPECT_FALSE(silent.Expire(kStart + 5s - 1ms));
    EXPECT_TRUE(silent.Running());
    EXPECT_TRUE(silent.Expire(kStart + 5s));
    EXPECT_EQ(silent.HowEnded(), Ending::unanswered);

    // Halfway through an incremental transfer: the chunks received are dropped, and a
    // chunk arriving after the end is ignored.
    CClipboardTransfer slow = Transfer();
    ASSERT_EQ(slow.Announced(true, 8), Step::askNext);
    ASSERT_EQ(Deliver(slow, false, Bytes(4)), Step::askNext);
    EXPECT_TRUE(slow.Expire(kStart + 6s));
    EXPECT_EQ(slow.HowEnded(), Ending::unanswered);
    EXPECT_EQ(slow.Size(), 0u);
    EXPECT_EQ(Deliver(slow, false, Bytes(0)), Step::end);
    EXPECT_EQ(slow.HowEnded(), Ending::unanswered);

    CClipboardTransfer refused = Transfer();
    EXPECT_EQ(refused.Refused(), Step::end);
    EXPECT_EQ(refused.HowEnded(), Ending::refused);
    EXPECT_FALSE(refused.Expire(kStart + 1h));
}

TEST(ClipboardTransferTest, EachEndingGivesThePasteItsReply)
{
    using Outcome = ClipboardReply::Outcome;
    struct Case {
        Ending ending;
        Outcome outcome;
        std::size_t bytes;
    };
    for (const Case& c : {Case{Ending::received, Outcome::received, 3}, Case{Ending::refused, Outcome::absent, 0},
                          Case{Ending::tooLarge, Outcome::tooLarge, 0},
                          Case{Ending::unanswered, Outcome::unanswered, 0}}) {
        const ClipboardReply reply = ReplyOf(c.ending, c.ending == Ending::received ? Bytes(3) : Bytes(0));
        EXPECT_EQ(reply.outcome, c.outcome);
        EXPECT_EQ(reply.bytes.size(), c.bytes);
    }
}

TEST(ClipboardTransferTest, ATargetsListIsSearchedByAtomNumber)
{
    const auto list = [](std::vector<std::uint32_t> atoms) {
        std::vector<std::uint8_t> bytes(atoms.size() * 4);
        std::memcpy(bytes.data(), atoms.data(), bytes.size());
        return bytes;
    };
    std::vector<std::uint32_t> many(20000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = 0x10000000u + static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> withFormat = many;
    withFormat.push_back(345);
    EXPECT_TRUE(TargetsListAtom(list(withFormat), 345));
    EXPECT_FALSE(TargetsListAtom(list(many), 345));
    EXPECT_FALSE(TargetsListAtom({}, 345));
    // A trailing part of an atom is no atom.
    std::vector<std::uint8_t> cut = list({1, 345});
    cut.pop_back();
    EXPECT_FALSE(TargetsListAtom(cut, 345));
}

TEST(ClipboardTransferTest, AQuestionsTransferEndsInAnAnswerOrIsAskedAgain)
{
    const std::string objects(kObjectClipboardFormat);
    CClipboardOffers offers;
    offers.Answered(offers.Asked(kStart), std::vector<std::string>{objects}, kStart);
    offers.OwnerChanged();

    // Unanswered in the time allowed: the answer kept stands and the question goes out
    // again at once.
    int question = offers.Asked(kStart + 1s);
    offers.TransferEnded(question, Ending::unanswered, {}, kStart + 6s);
    EXPECT_FALSE(offers.Asking());
    EXPECT_TRUE(offers.Offers(objects));
    EXPECT_TRUE(offers.ShouldAsk(kStart + 6s));

    // Too large a list, or a refusal: nothing is offered.
    for (const Ending ending : {Ending::tooLarge, Ending::refused}) {
        offers.Answered(offers.Asked(kStart + 7s), std::vector<std::string>{objects}, kStart + 7s);
        question = offers.Asked(kStart + 8s);
        offers.TransferEnded(question, ending, {}, kStart + 8s);
        EXPECT_FALSE(offers.Offers(objects));
        EXPECT_FALSE(offers.ShouldAsk(kStart + 8s));
    }

    question = offers.Asked(kStart + 9s);
    offers.TransferEnded(question, Ending::received, {objects}, kStart + 9s);
    EXPECT_TRUE(offers.Offers(objects));
    EXPECT_FALSE(offers.ShouldAsk(kStart + 9s));
}

} // namespace
} // namespace glyph
