#include "platform/BoundedCache.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

// A long run of one-off keys passes through within the bound, while a key in use
// all along stays with its value.
TEST(BoundedCache, KeepsWhatIsInUseWithinItsBound)
{
    CBoundedCache<int> cache(8);
    cache.Insert("kept", 42);
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "serial " + std::to_string(i);
        ASSERT_EQ(cache.Find(key), nullptr);
        cache.Insert(key, i);
        EXPECT_LE(cache.Size(), 8U);
        ASSERT_NE(cache.Find(key), nullptr);
        EXPECT_EQ(*cache.Find(key), i);
        const int* kept = cache.Find("kept");
        ASSERT_NE(kept, nullptr) << "after " << i;
        EXPECT_EQ(*kept, 42);
    }
    EXPECT_EQ(cache.Find("serial 0"), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0U);
    EXPECT_EQ(cache.Find("kept"), nullptr);
}

} // namespace
} // namespace glyph
