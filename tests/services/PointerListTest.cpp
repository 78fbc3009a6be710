#include "services/PointerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace glyph {
namespace {

// The list against a std::vector through the same edits: past its one pointer in
// place, back to one, and copied and moved at every size.
TEST(PointerList, FollowsAVectorThroughEveryEdit)
{
    int items[8] = {};
    CPointerList<int*> list;
    std::vector<int*> expected;
    const auto same = [&](const char* step) {
        EXPECT_EQ(list, expected) << step;
        EXPECT_EQ(list.size(), expected.size()) << step;
        EXPECT_EQ(list.empty(), expected.empty()) << step;
        const CPointerList<int*> copied = list;
        EXPECT_EQ(copied, expected) << step << " (copy)";
        CPointerList<int*> moved = copied;
        CPointerList<int*> target{&items[7]};
        target = std::move(moved);
        EXPECT_EQ(target, expected) << step << " (move)";
        EXPECT_TRUE(moved.empty()) << step;
        EXPECT_EQ(std::vector<int*>(list), expected) << step << " (as a vector)";
    };
    same("empty");
    for (int i = 0; i < 5; ++i) {
        list.push_back(&items[i]);
        expected.push_back(&items[i]);
        same("push_back");
    }
    list.insert(list.begin() + 1, &items[5]);
    expected.insert(expected.begin() + 1, &items[5]);
    same("insert");
    list.erase(list.begin() + 2);
    expected.erase(expected.begin() + 2);
    same("erase one");
    // The last occurrence, found from the end as a variable unbinds an object.
    list.push_back(&items[0]);
    expected.push_back(&items[0]);
    list.erase(std::next(std::find(list.rbegin(), list.rend(), &items[0])).base());
    expected.erase(std::next(std::find(expected.rbegin(), expected.rend(), &items[0])).base());
    same("erase from the end");
    list.erase(list.begin(), list.end() - 1);
    expected.erase(expected.begin(), expected.end() - 1);
    same("erase a range");
    EXPECT_EQ(list.front(), list.back());
    list.clear();
    expected.clear();
    same("clear");
    list.insert(list.end(), &items[6]);
    expected.insert(expected.end(), &items[6]);
    same("insert into empty");
}

} // namespace
} // namespace glyph
