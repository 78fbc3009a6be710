// A dialog's open list has every key, Escape closing it; with nothing open the dialog
// has them, Escape cancelling it.
#include "dialogs/OpenListKeys.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(OpenListKeys, AnOpenListHasEveryKeyAndEscapeClosesItAlone)
{
    struct Case {
        const char* why;
        bool escape;
        bool listOpen;
        OpenListKeyRoute expected;
    };
    const Case cases[] = {
        {"Escape on an open list closes the list, not the dialog", true, true, OpenListKeyRoute::CloseList},
        {"the arrows and Enter choose in the open list", false, true, OpenListKeyRoute::List},
        {"a second Escape, nothing open, cancels the dialog", true, false, OpenListKeyRoute::Dialog},
        {"other keys go the dialog's way", false, false, OpenListKeyRoute::Dialog},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteOfKey(c.escape, c.listOpen), c.expected) << c.why;
}

} // namespace
} // namespace glyph
