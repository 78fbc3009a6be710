#include "services/PropertyBag.h"

#include "platform/Archive.h"
#include "services/PrivateBase64.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace glyph {
namespace {

// The bags of every kind of record: none, one entry, ids out of order, id 0, a
// negative id, texts with '=' and code-page characters.
const std::vector<PropertyMap> kBags = {
    {},
    {{261, "Function OnGetData()\r\n    OnGetData = \"12345678\"\r\nEnd Function"}},
    {{316, "4"}, {269, "1"}, {315, "1"}},
    {{0, "no equals sign"}, {-5, "a=b=c"}, {300, "中文 text"}},
};

std::vector<std::uint8_t> StoredMap(const PropertyMap& map)
{
    CArchive ar;
    StoreBagItems(ar, map);
    return ar.TakeBytes();
}

SharedPropertyBag BagOf(const PropertyMap& map)
{
    SharedPropertyBag bag;
    for (const auto& [id, text] : map)
        bag.Set(id, text);
    return bag;
}

// The shared bag is stored and read exactly as the map form: the same bytes out,
// the same entries in (merged over what it holds).
TEST(SharedPropertyBag, StoresAndReadsAsTheMapForm)
{
    for (const PropertyMap& map : kBags) {
        const SharedPropertyBag bag = BagOf(map);
        EXPECT_EQ(bag.ToMap(), map);
        CArchive out;
        bag.Store(out);
        const std::vector<std::uint8_t> bytes = out.TakeBytes();
        EXPECT_EQ(bytes, StoredMap(map));

        PropertyMap mergedMap = {{261, "kept unless stored"}, {7, "x"}};
        SharedPropertyBag mergedBag = BagOf(mergedMap);
        CArchive inMap(bytes);
        MergeBagItems(inMap, mergedMap);
        CArchive inBag(bytes);
        mergedBag.Merge(inBag);
        EXPECT_EQ(mergedBag.ToMap(), mergedMap);
        EXPECT_EQ(mergedBag, BagOf(mergedMap));
    }
}

// Items of diverted ids end where a plain merge followed by taking those ids out of
// the bag would put them, the last item of an id winning and an empty one clearing.
TEST(SharedPropertyBag, DivertedIdsReadAsAMergeThenTakingThemOut)
{
    const int ids[] = {279, 311};
    const PropertyMap before = {{279, "5"}, {7, "x"}};
    const std::vector<std::vector<std::string>> itemLists = {
        {},
        {"279=1", "300=a", "279=", "311=9", "311=7"},
        {"311=2", "279=3", "7="},
    };
    for (const auto& items : itemLists) {
        CArchive out;
        out.WriteCount(static_cast<std::uint32_t>(items.size()));
        for (const std::string& item : items)
            out.WriteByteString(EncodePrivateText(item));
        const std::vector<std::uint8_t> bytes = out.TakeBytes();

        PropertyMap expected = before;
        CArchive plain(bytes);
        MergeBagItems(plain, expected);
        std::vector<std::string> expectedTexts;
        for (int id : ids) {
            expectedTexts.push_back(GetBagProperty(expected, id));
            expected.erase(id);
        }

        SharedPropertyBag bag = BagOf(before);
        std::vector<std::string> texts(std::size(ids));
        CArchive in(bytes);
        bag.Merge(in, ids, texts);
        EXPECT_EQ(texts, expectedTexts) << items.size();
        EXPECT_EQ(bag.ToMap(), expected) << items.size();
    }
}

TEST(SharedPropertyBag, ACopyChangedLeavesTheOriginalAlone)
{
    const SharedPropertyBag original = BagOf(kBags[2]);
    SharedPropertyBag copy = original;
    EXPECT_EQ(copy.Set(269, "1"), "1") << "the same text: nothing changes";
    EXPECT_EQ(copy.Set(269, "0"), "1");
    EXPECT_EQ(copy.Set(315, ""), "1") << "an empty text removes the id";
    EXPECT_EQ(copy.Set(1, "new"), "");
    EXPECT_EQ(original.ToMap(), kBags[2]);
    EXPECT_EQ(copy.ToMap(), (PropertyMap{{1, "new"}, {269, "0"}, {316, "4"}}));
    EXPECT_FALSE(copy == original);

    // Emptied, it equals an empty bag.
    for (int id : {1, 269, 316})
        copy.Set(id, "");
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy, SharedPropertyBag());
}

TEST(SharedPropertyBag, EqualBagsNeedTheSameIdsAndTexts)
{
    EXPECT_EQ(BagOf({{315, "1"}}), BagOf({{315, "1"}}));
    EXPECT_FALSE(BagOf({{315, "1"}}) == BagOf({{316, "1"}}));
    EXPECT_FALSE(BagOf({{315, "1"}}) == BagOf({{315, "2"}}));
    EXPECT_FALSE(BagOf({{315, "1"}}) == BagOf({{315, "1"}, {316, "1"}}));
}

} // namespace
} // namespace glyph
