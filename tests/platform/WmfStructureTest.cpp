// Telling an old-style metafile whose records run out from a whole one.
#include "platform/image/WmfStructure.h"

#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyph {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes WholeMetafile()
{
    CImage image;
    EXPECT_TRUE(image.Load(std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png", IMAGE_FORMAT_PNG));
    Bytes wmf;
    EXPECT_TRUE(image.Encode(IMAGE_FORMAT_WMF, wmf));
    return wmf;
}

Bytes Cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)); }

TEST(WmfStructure, AMetafileEndsEarlyWhereverItIsCutBeforeItsEndRecord)
{
    const Bytes placeable = WholeMetafile();
    ASSERT_GT(placeable.size(), 22u + 18u + 6u);
    const Bytes plain(placeable.begin() + 22, placeable.end()); // without the placeable header
    Bytes trailing = placeable;
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7});
    Bytes shortRecord = Cut(plain, 18);
    shortRecord.insert(shortRecord.end(), {2, 0, 0, 0, 0x43, 0x0F}); // a record of two words
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};
    const struct {
        const char* why;
        Bytes bytes;
        bool endsEarly;
    } cases[] = {
        {"a whole placeable metafile", placeable, false},
        {"a whole metafile without the placeable header", plain, false},
        {"bytes after the end record", trailing, false},
        {"not a metafile", png, false},
        {"a record shorter than its own head", shortRecord, false},
        {"the placeable header alone", Cut(placeable, 22), true},
        {"cut inside the metafile header", Cut(placeable, 30), true},
        {"cut inside the picture's record", Cut(placeable, placeable.size() / 2), true},
        {"the end record missing", Cut(placeable, placeable.size() - 6), true},
        {"cut inside the end record", Cut(placeable, placeable.size() - 1), true},
        {"without the placeable header, cut inside a record", Cut(plain, plain.size() / 2), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WmfEndsEarly(c.bytes), c.endsEarly) << c.why;
    // Every cut between the placeable header's key and the end.
    for (std::size_t size = 4; size < placeable.size(); ++size)
        EXPECT_TRUE(WmfEndsEarly(Cut(placeable, size))) << size << " of " << placeable.size() << " bytes";
}

// A record shorter than its own size and function (0, 1 or 2 words) is a damaged
// record at its first byte, after a placeable header or without one; the records
// before it are walked as usual.
TEST(WmfStructure, ARecordShorterThanItsHeadIsDamagedAtItsByte)
{
    const Bytes placeable = WholeMetafile();
    const Bytes plain(placeable.begin() + 22, placeable.end());
    for (const bool withPlaceable : {false, true})
        for (const std::uint8_t words : {0, 1, 2}) {
            Bytes bytes = withPlaceable ? placeable : plain;
            const std::size_t at = (withPlaceable ? 22 : 0) + 18; // the first record
            bytes[at] = words;
            bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
            const WmfWalk walk = WalkWmf(bytes);
            EXPECT_EQ(walk.verdict, WmfWalk::Verdict::badRecord) << int{words} << " words";
            EXPECT_EQ(walk.at, at) << int{words} << " words";
        }
    EXPECT_EQ(WalkWmf(placeable).verdict, WmfWalk::Verdict::whole);
    EXPECT_EQ(WalkWmf(plain).verdict, WmfWalk::Verdict::whole);
}

} // namespace
} // namespace glyph
