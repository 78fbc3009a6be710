// What the clipboard offers and the bytes a paste waits for, kept without waiting
// for the clipboard's owner: the questions that go out, the answers kept, an owner
// that answers late or never, and the limit of a paste, all on a clock the test moves.
#include "editor/ClipboardOffers.h"
#include "editor/ClipboardRequests.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using namespace std::chrono_literals;
using Clock = CClipboardOffers::Clock;
const std::string kObjects(kObjectClipboardFormat);

TEST(ClipboardOffersTest, AQuestionGoesOutOnceAndItsAnswerStandsUntilItIsOld)
{
    CClipboardOffers offers;
    const Clock::time_point start{};
    EXPECT_FALSE(offers.Offers(kObjects));
    ASSERT_TRUE(offers.ShouldAsk(start));
    const int question = offers.Asked(start);
    // While it is out, the updates ask nothing more, however long it takes.
    EXPECT_TRUE(offers.Asking());
    EXPECT_FALSE(offers.ShouldAsk(start + 1ms));
    EXPECT_FALSE(offers.ShouldAsk(start + 1h));
    EXPECT_FALSE(offers.Offers(kObjects));

    offers.Answered(question, std::vector<std::string>{"TARGETS", kObjects}, start + 2s);
    EXPECT_FALSE(offers.Asking());
    EXPECT_TRUE(offers.Offers(kObjects));
    EXPECT_FALSE(offers.Offers("UTF8_STRING"));
    EXPECT_FALSE(offers.ShouldAsk(start + 2s + CClipboardOffers::kKeep - 1ms));
    EXPECT_TRUE(offers.ShouldAsk(start + 2s + CClipboardOffers::kKeep));
    // A clock that went back is no proof the answer is young.
    EXPECT_TRUE(offers.ShouldAsk(start + 1s));

    // No list (no owner, a refusal, the toolkit gave up): nothing is offered.
    const int next = offers.Asked(start + 3s);
    offers.Answered(next, std::nullopt, start + 3s);
    EXPECT_FALSE(offers.Offers(kObjects));
}

TEST(ClipboardOffersTest, ANewOwnerIsAskedAtOnceAndTheOldOwnersLateAnswerCannotOverrideItsAnswer)
{
    CClipboardOffers offers;
    const Clock::time_point start{};
    const int first = offers.Asked(start);
    offers.Answered(first, std::vector<std::string>{kObjects}, start);
    // A silent owner takes the clipboard over: asked once, it never answers.
    offers.OwnerChanged();
    EXPECT_TRUE(offers.ShouldAsk(start + 1s));
    const int silent = offers.Asked(start + 1s);
    EXPECT_FALSE(offers.ShouldAsk(start + 1min));
    // Meanwhile the last answer shows.
    EXPECT_TRUE(offers.Offers(kObjects));

    // Another owner takes over: it is asked without waiting for the silent one.
    offers.OwnerChanged();
    EXPECT_FALSE(offers.Asking());
    ASSERT_TRUE(offers.ShouldAsk(start + 2min));
    const int answering = offers.Asked(start + 2min);
    offers.Answered(answering, std::vector<std::string>{"UTF8_STRING"}, start + 2min);
    EXPECT_FALSE(offers.Offers(kObjects));
    // The silent owner's question ends at last (the toolkit gives up): dropped.
    offers.Answered(silent, std::vector<std::string>{kObjects}, start + 3min);
    EXPECT_FALSE(offers.Offers(kObjects));
    EXPECT_FALSE(offers.ShouldAsk(start + 2min + 1ms));
}

TEST(ClipboardOffersTest, AnAnswerToAQuestionAskedBeforeTheChangeShowsButIsAskedAgain)
{
    CClipboardOffers offers;
    const Clock::time_point start{};
    const int before = offers.Asked(start);
    offers.OwnerChanged();
    const int after = offers.Asked(start + CClipboardOffers::kGap);
    offers.Answered(before, std::vector<std::string>{kObjects}, start);
    EXPECT_TRUE(offers.Offers(kObjects));
    // The question asked after the change is still out: nothing more goes out yet.
    EXPECT_TRUE(offers.Asking());
    EXPECT_FALSE(offers.ShouldAsk(start + 1s));
    EXPECT_EQ(offers.DueAt(start + 1s), std::nullopt);
    offers.Answered(after, std::vector<std::string>{}, start + 1s);
    EXPECT_FALSE(offers.Offers(kObjects));
    EXPECT_FALSE(offers.ShouldAsk(start + 1s));
}

TEST(ClipboardOffersTest, WhatTheProgramPutsIsTheAnswerAtOnceAndAQuestionOutIsOverridden)
{
    CClipboardOffers offers;
    const Clock::time_point start{};
    const int out = offers.Asked(start);
    offers.Took({kObjects}, start + 1ms);
    EXPECT_TRUE(offers.Offers(kObjects));
    EXPECT_FALSE(offers.Asking());
    EXPECT_FALSE(offers.ShouldAsk(start + 2ms));
    offers.Answered(out, std::vector<std::string>{"UTF8_STRING"}, start + 3ms);
    EXPECT_TRUE(offers.Offers(kObjects));
    // Taking the clipboard over is a change of hands the display reports too: asked
    // once the gap since the last question has passed.
    offers.OwnerChanged();
    EXPECT_TRUE(offers.Offers(kObjects));
    EXPECT_EQ(offers.DueAt(start + 4ms), start + CClipboardOffers::kGap);
    EXPECT_TRUE(offers.ShouldAsk(start + CClipboardOffers::kGap));

    // Put with no question before: the change it makes is asked at once.
    CClipboardOffers fresh;
    fresh.Took({kObjects}, start);
    EXPECT_TRUE(fresh.Offers(kObjects));
    fresh.OwnerChanged();
    EXPECT_EQ(fresh.DueAt(start + 1ms), start + 1ms);
    EXPECT_TRUE(fresh.ShouldAsk(start + 1ms));
}

TEST(ClipboardOffersTest, AnOwnerThatTakesTheClipboardBackAfterEachAnswerIsAskedOncePerGap)
{
    // An owner that answers at once, then takes the clipboard again, for a second of
    // updates every millisecond: each question goes out as soon as it is due.
    CClipboardOffers offers;
    const Clock::time_point start{};
    int asked = 0;
    Clock::time_point lastAsked{};
    for (Clock::time_point now = start; now < start + 1s; now += 1ms) {
        const bool should = offers.ShouldAsk(now);
        // The time the change is due is the time the updates ask.
        const std::optional<Clock::time_point> due = offers.DueAt(now);
        EXPECT_EQ(should, due && *due <= now);
        if (due && *due > now) {
            EXPECT_EQ(*due, lastAsked + CClipboardOffers::kGap);
        }
        if (!should)
            continue;
        ++asked;
        lastAsked = now;
        const int question = offers.Asked(now);
        offers.Answered(question, std::vector<std::string>{kObjects}, now);
        offers.OwnerChanged();
    }
    // At 0, kGap, 2 kGap ... within the second.
    EXPECT_EQ(asked, 1s / CClipboardOffers::kGap);
    EXPECT_TRUE(offers.Offers(kObjects));

    // Several changes within the gap go in one question, which tells the newest owner's
    // answer.
    const Clock::time_point later = start + 1min;
    const int question = offers.Asked(later);
    offers.Answered(question, std::vector<std::string>{kObjects}, later);
    for (const auto at : {10ms, 100ms, 200ms}) {
        offers.OwnerChanged();
        EXPECT_FALSE(offers.ShouldAsk(later + at));
        EXPECT_EQ(offers.DueAt(later + at), later + CClipboardOffers::kGap);
    }
    EXPECT_TRUE(offers.ShouldAsk(later + CClipboardOffers::kGap));
    const int newest = offers.Asked(later + CClipboardOffers::kGap);
    EXPECT_EQ(offers.DueAt(later + CClipboardOffers::kGap), std::nullopt);
    offers.Answered(newest, std::vector<std::string>{"UTF8_STRING"}, later + CClipboardOffers::kGap);
    EXPECT_FALSE(offers.Offers(kObjects));
    EXPECT_EQ(offers.DueAt(later + 1s), std::nullopt);
    // A clock that went back is no proof the last question is recent.
    offers.OwnerChanged();
    EXPECT_TRUE(offers.ShouldAsk(later));
}

// A request's reply function that notes the replies it got.
struct Replies {
    std::vector<ClipboardReply::Outcome> got;
    ClipboardReplyFn Fn()
    {
        return [this](ClipboardReply reply) { got.push_back(reply.outcome); };
    }
};

TEST(ClipboardRequestsTest, ARequestEndsOnceByItsAnswerOrItsLimitAndALateAnswerIsDropped)
{
    CClipboardRequests requests;
    Replies replies;
    const Clock::time_point start{};
    const int view = 0;
    const int answered = requests.Add(&view, replies.Fn(), start);
    const int silent = requests.Add(&view, replies.Fn(), start + 1s);
    EXPECT_TRUE(requests.NextLimit().has_value());
    EXPECT_EQ(requests.NextLimit(), start + CClipboardRequests::kLimit);
    // Nothing to hand over while a request waits.
    EXPECT_FALSE(requests.Take(answered));

    ASSERT_TRUE(requests.Arrived(answered));
    EXPECT_FALSE(requests.Arrived(answered));
    EXPECT_EQ(requests.NextLimit(), start + 1s + CClipboardRequests::kLimit);
    EXPECT_TRUE(requests.Expired(start + 1s + CClipboardRequests::kLimit - 1ms).empty());
    EXPECT_EQ(requests.Expired(start + 1s + CClipboardRequests::kLimit), std::vector<int>{silent});
    EXPECT_FALSE(requests.NextLimit().has_value());
    // The silent owner answers after the limit: too late.
    EXPECT_FALSE(requests.Arrived(silent));

    for (const int request : {answered, silent})
        if (ClipboardReplyFn done = requests.Take(request))
            done({request == answered ? ClipboardReply::Outcome::received : ClipboardReply::Outcome::unanswered, {}});
    EXPECT_EQ(replies.got,
              (std::vector{ClipboardReply::Outcome::received, ClipboardReply::Outcome::unanswered}));
    EXPECT_FALSE(requests.Take(answered));
}

TEST(ClipboardRequestsTest, AViewThatClosesWithdrawsItsRequestsEvenWithTheReplyOnItsWay)
{
    CClipboardRequests requests;
    Replies replies;
    const Clock::time_point start{};
    const int closing = 0;
    const int staying = 0;
    const int waiting = requests.Add(&closing, replies.Fn(), start);
    const int onItsWay = requests.Add(&closing, replies.Fn(), start);
    const int other = requests.Add(&staying, replies.Fn(), start);
    ASSERT_TRUE(requests.Arrived(onItsWay));
    EXPECT_TRUE(requests.Waiting(waiting));
    EXPECT_FALSE(requests.Waiting(onItsWay));
    requests.Withdraw(&closing);
    // The transfer of a request no longer waiting is dropped with it.
    EXPECT_FALSE(requests.Waiting(waiting));
    EXPECT_TRUE(requests.Waiting(other));
    EXPECT_FALSE(requests.Arrived(waiting));
    EXPECT_FALSE(requests.Take(onItsWay));
    EXPECT_EQ(requests.Expired(start + CClipboardRequests::kLimit), std::vector<int>{other});
    EXPECT_TRUE(requests.Take(other));
}

} // namespace
} // namespace glyph
