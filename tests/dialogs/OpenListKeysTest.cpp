// Escape closes a dialog's open list alone; with nothing open it goes to the dialog,
// which it cancels. Other keys go their usual way.
#include "dialogs/OpenListKeys.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(OpenListKeys, EscapeClosesAnOpenListAlone)
{
    struct Case {
        const char* why;
        bool escape;
        bool listOpen;
        OpenListKeyRoute expected;
    };
    const Case cases[] = {
        {"Escape on an open list closes the list, not the dialog", true, true, OpenListKeyRoute::CloseList},
        {"the arrows and Enter go to the open list as usual", false, true, OpenListKeyRoute::AsUsual},
        {"a second Escape, nothing open, goes to the dialog and cancels it", true, false, OpenListKeyRoute::AsUsual},
        {"other keys with nothing open go to the dialog", false, false, OpenListKeyRoute::AsUsual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteOfKey(c.escape, c.listOpen), c.expected) << c.why;
}

} // namespace
} // namespace glyph
