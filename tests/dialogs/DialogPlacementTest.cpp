// A dialog stands centred on its window and whole on the screen, however late the
// window manager places it.
#include "dialogs/DialogPlacement.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace glyph {
namespace {

// One row of the placement table: the owner window's rectangle, the dialog's size and the top-left
// corner the dialog must get, with `why` printed when a row fails.
struct PlacementCase {
    const char* why;
    CRect owner;
    CSize size;
    CPoint expected;
};

TEST(DialogPlacement, CentresOnTheOwnerAndKeepsTheDialogOnTheScreen)
{
    const CRect screen(0, 0, 1280, 1024);
    // Rows traced on the 1280×1024 screen. Row one: (1024 − 400) / 2 = 312, so x = 100 + 312 =
    // 412. Row four starts at x = 1200 + (200 − 400) / 2 = 1100 and y = 875, then is pulled back
    // to 1280 − 400 = 880 and 1024 − 300 = 724. Row five would be pulled to negative values, so
    // the corner rests at 0, 0.
    const PlacementCase cases[] = {
        {"centred on a main window", CRect(100, 50, 1124, 770), {400, 300}, {412, 260}},
        {"an odd leftover rounds toward the owner's start", CRect(0, 0, 101, 101), {50, 50}, {25, 25}},
        {"a small owner near the left edge: the dialog stays on the screen", CRect(10, 10, 110, 60), {400, 300}, {0, 0}},
        {"an owner off the bottom right: the dialog is pulled back inside", CRect(1200, 950, 1400, 1100), {400, 300}, {880, 724}},
        {"larger than the screen: its top-left corner stays visible", CRect(0, 0, 1280, 1024), {1500, 1200}, {0, 0}},
        {"a dialog on a dialog", CRect(400, 300, 800, 600), {200, 100}, {500, 400}},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(CentredDialogOrigin(c.owner, c.size, screen), c.expected) << c.why;
    // A second display to the right: the work area's own origin counts.
    EXPECT_EQ(CentredDialogOrigin(CRect(1280, 0, 1380, 100), {400, 300}, CRect(1280, 24, 2560, 1024)),
              (CPoint{1280, 24}));
}

// What the window system shows of one dialog, one sighting after another, and
// whether the dialog is centred at each; a centred dialog is sent to `sent`.
struct Sighting {
    const char* why;
    std::optional<CRect> frame;
    bool centres;
};

// Replays a story on one fresh placing object. The dialog moves only when NeedsCentring says so,
// and each such move is reported through Centred, so later answers depend on every earlier
// sighting.
void Follow(const char* story, std::initializer_list<Sighting> sightings, CPoint sent = {400, 300})
{
    CDialogPlacing placing;
    for (const Sighting& seen : sightings) {
        const bool centres = placing.NeedsCentring(seen.frame);
        EXPECT_EQ(centres, seen.centres) << story << ": " << seen.why;
        if (centres)
            placing.Centred(seen.frame, sent);
    }
}

TEST(DialogPlacing, CentresUntilTheFrameStandsWhereItWasSentAndWhenItsSizeChanges)
{
    // Every frame keeps this one size unless a sighting changes it on purpose. A size change alone
    // is enough to ask for centring again.
    const CSize framed{433, 663};
    const CRect atOrigin(CPoint{400, 300}, framed);
    const CRect atCorner(CPoint{0, 0}, framed);
    // After a move, the same frame seen again is taken as the move still on its way. A frame found
    // somewhere other than where it was sent is centred again. Once the frame is where it was
    // sent, later moves by the user are left alone.
    Follow("a window manager that places the framed dialog at the corner after the first move",
           {{"comes up", CRect(CPoint{10, 10}, framed), true},
            {"not yet moved: the move is waited for", CRect(CPoint{10, 10}, framed), false},
            {"placed at the corner by the window manager", atCorner, true},
            {"the move not yet answered", atCorner, false},
            {"where it was sent", atOrigin, false},
            {"moved by the user afterwards", CRect(CPoint{20, 30}, framed), false}});
    // A missing frame and an unframed size each still call for centring. A size change after the
    // dialog has arrived calls for it again.
    Follow("a window framed after it came up",
           {{"before the window system shows it", std::nullopt, true},
            {"unframed", CRect(CPoint{0, 0}, CSize{433, 632}), true},
            {"framed: its size changed", atCorner, true},
            {"where it was sent", atOrigin, false},
            {"a row appears: its size changes", CRect(CPoint{400, 300}, CSize{433, 700}), true}});
    Follow("a window already where it is sent", {{"comes up", atOrigin, true}, {"moved by the user", atCorner, false}});
    Follow("a frame a pixel off counts as arrived",
           {{"comes up", atCorner, true}, {"one pixel off", CRect(CPoint{401, 299}, framed), false},
            {"moved by the user", atCorner, false}});
}

TEST(DialogPlacing, FollowsAWindowManagerThatKeepsTheFrameElsewhereOnlySoFar)
{
    CDialogPlacing placing;
    int moves = 0;
    for (int seen = 0; seen < 3 * CDialogPlacing::kMovesUntilArrived; ++seen) {
        // seen % 2 moves the frame between x = 0 and x = 1, so it never reaches 500, 400, while
        // its size never changes.
        const std::optional<CRect> frame = CRect(CPoint{seen % 2, 0}, CSize{300, 200});
        if (placing.NeedsCentring(frame)) {
            placing.Centred(frame, CPoint{500, 400});
            ++moves;
        }
    }
    // Centring stops after exactly kMovesUntilArrived moves, although the frame never stands where
    // it was sent.
    EXPECT_EQ(moves, CDialogPlacing::kMovesUntilArrived);
    // A change of size is followed again.
    EXPECT_TRUE(placing.NeedsCentring(CRect(CPoint{0, 0}, CSize{300, 250})));
}

TEST(DialogPlacing, ADialogPlacedWithNothingToWatchIsCentredAgainOnlyWhenItsSizeChanges)
{
    CDialogPlacing placing;
    const CRect frame(CPoint{0, 0}, CSize{300, 200});
    ASSERT_TRUE(placing.NeedsCentring(frame));
    // Centred with no frame leaves nothing to wait for, so a later move that keeps the size is not
    // followed.
    placing.Centred(frame, std::nullopt);
    EXPECT_FALSE(placing.NeedsCentring(CRect(CPoint{50, 60}, CSize{300, 200})));
    EXPECT_TRUE(placing.NeedsCentring(CRect(CPoint{50, 60}, CSize{300, 220})));
}

} // namespace
} // namespace glyph
