#include "services/SharedText.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

TEST(SharedText, CopiesShareUntilOneIsAssigned)
{
    SharedText a = "Function OnGetData()";
    SharedText b = a;
    SharedText c;
    c = b;
    EXPECT_TRUE(b.SharesWith(a));
    EXPECT_TRUE(c.SharesWith(a));

    // The text held already: the shared string stays.
    b = std::string("Function OnGetData()");
    EXPECT_TRUE(b.SharesWith(a));

    // A new text is this copy's own; the others still read the old one.
    b = "Function Other()";
    EXPECT_FALSE(b.SharesWith(a));
    EXPECT_EQ(b, "Function Other()");
    EXPECT_EQ(a, "Function OnGetData()");
    EXPECT_EQ(c, "Function OnGetData()");

    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(a, "Function OnGetData()");
}

TEST(SharedText, EmptyHoldsNothingAndReadsAsAnEmptyString)
{
    const SharedText none;
    const SharedText assignedEmpty = std::string_view();
    for (const SharedText* text : {&none, &assignedEmpty}) {
        EXPECT_TRUE(text->empty());
        EXPECT_EQ(text->size(), 0u);
        EXPECT_EQ(text->str(), "");
        EXPECT_FALSE(text->SharesWith(none)) << "nothing to share";
    }
    EXPECT_EQ(none, assignedEmpty);
}

TEST(SharedText, AssigningItsOwnTextOrAPartOfItKeepsTheText)
{
    SharedText text = "abcdef";
    text = text.str();
    EXPECT_EQ(text, "abcdef");
    text = std::string_view(text.str()).substr(2, 3);
    EXPECT_EQ(text, "cde");
    SharedText moved = std::move(text);
    EXPECT_EQ(moved, "cde");
    SharedText& same = moved; // a move onto itself, through another name
    moved = std::move(same);
    EXPECT_EQ(moved, "cde");
}

} // namespace
} // namespace glyph
