// A dialog stands centred on its window and whole on the screen.
#include "dialogs/DialogPlacement.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

struct PlacementCase {
    const char* why;
    CRect owner;
    CSize size;
    CPoint expected;
};

TEST(DialogPlacement, CentresOnTheOwnerAndKeepsTheDialogOnTheScreen)
{
    const CRect screen(0, 0, 1280, 1024);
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

} // namespace
} // namespace glyph
