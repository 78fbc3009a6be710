// Ctrl+PageDown and Ctrl+PageUp turn a sheet's pages round both ways; other keys and
// other modifiers turn none.
#include "dialogs/PageKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace glyph {
namespace {

// Ctrl alone: the first modifier flag set and the other two clear. Cases at 577–579 show that any
// other mix turns no page.
constexpr PageKeyPress kCtrlPageDown{PageKey::PageDown, true, false, false};
constexpr PageKeyPress kCtrlPageUp{PageKey::PageUp, true, false, false};

// Both directions wrap. On 5 pages, down from 4 gives 0 and up from 0 gives 4. A current page of
// -1 means none is shown: down goes to 0, and up goes to the last page, count - 1 = 2 for 3 pages.
TEST(PageKeys, CtrlPageKeysStepRoundEveryPageBothWays)
{
    struct Case {
        const char* why;
        PageKeyPress press;
        int current;
        int count;
        int expected;
    };
    const Case cases[] = {
        {"the next page", kCtrlPageDown, 2, 5, 3},
        {"past the last page, the first", kCtrlPageDown, 4, 5, 0},
        {"the previous page", kCtrlPageUp, 3, 5, 2},
        {"before the first page, the last", kCtrlPageUp, 0, 5, 4},
        {"one page stays where it is", kCtrlPageDown, 0, 1, 0},
        {"no page shown: the next is the first", kCtrlPageDown, -1, 3, 0},
        {"no page shown: the previous is the last", kCtrlPageUp, -1, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageAfterKey(c.press, c.current, c.count), std::optional<int>(c.expected)) << c.why;
}

// Each press below returns nullopt: no Ctrl, Ctrl with an extra modifier, or a key other than
// PageUp and PageDown.
TEST(PageKeys, OtherKeysAndModifiersTurnNoPage)
{
    const PageKeyPress presses[] = {
        {PageKey::PageDown, false, false, false},
        {PageKey::PageUp, true, true, false},
        {PageKey::PageDown, true, false, true},
        {PageKey::Other, true, false, false},
    };
    for (const PageKeyPress& press : presses)
        EXPECT_EQ(PageAfterKey(press, 1, 5), std::nullopt);
    // A count of 0 gives nullopt even for Ctrl+PageDown, with no page to land on.
    EXPECT_EQ(PageAfterKey(kCtrlPageDown, -1, 0), std::nullopt) << "a sheet without pages";
}

} // namespace
} // namespace glyph
