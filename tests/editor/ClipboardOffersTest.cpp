#include "editor/ClipboardOffers.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using namespace std::chrono_literals;
using Clock = CClipboardOffers::Clock;

// The display behind the cache: its answer and how often it was asked.
struct Display {
    bool offers = true;
    int asked = 0;
    std::function<bool()> Ask()
    {
        return [this] {
            ++asked;
            return offers;
        };
    }
};

TEST(ClipboardOffersTest, AnAnswerIsKeptForHalfASecondThenAskedAgain)
{
    CClipboardOffers offers;
    Display display;
    const Clock::time_point start{};
    EXPECT_TRUE(offers.Offers("Glyphmill Object", start, display.Ask()));
    display.offers = false; // another program took the clipboard over
    EXPECT_TRUE(offers.Offers("Glyphmill Object", start + 499ms, display.Ask()));
    EXPECT_EQ(display.asked, 1);
    EXPECT_FALSE(offers.Offers("Glyphmill Object", start + 500ms, display.Ask()));
    EXPECT_EQ(display.asked, 2);
    // A clock that went back is no proof the answer is young.
    EXPECT_FALSE(offers.Offers("Glyphmill Object", start, display.Ask()));
    EXPECT_EQ(display.asked, 3);
}

TEST(ClipboardOffersTest, EachFormatIsAskedForItselfAndForgetAsksAgainAtOnce)
{
    CClipboardOffers offers;
    Display display;
    const Clock::time_point start{};
    EXPECT_TRUE(offers.Offers("Glyphmill Object", start, display.Ask()));
    display.offers = false;
    EXPECT_FALSE(offers.Offers("text", start + 1ms, display.Ask()));
    EXPECT_TRUE(offers.Offers("Glyphmill Object", start + 2ms, display.Ask()));
    EXPECT_EQ(display.asked, 2);
    offers.Forget();
    EXPECT_FALSE(offers.Offers("Glyphmill Object", start + 3ms, display.Ask()));
    EXPECT_EQ(display.asked, 3);
}

} // namespace
} // namespace glyph
