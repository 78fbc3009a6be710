#include "barcode/SymbolChecks.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

// A 3 x 2 picture without symmetry; each case below is its turn and mirror.
constexpr const char* kSource = "100\n"
                                "110\n";

TEST(RotateMirror, TurnsCounterClockwiseAfterTheMirror)
{
    const char* leftRight = "001\n011\n";
    const char* topBottom = "110\n100\n";
    const char* transpose = "11\n01\n00\n";
    const char* otherDiagonal = "00\n10\n11\n";
    const struct {
        int rotation;
        int mirror;
        const char* expected;
    } cases[] = {
        {0, 0, kSource},
        {90, 0, "00\n01\n11\n"},  // the right column comes to the top
        {180, 0, "011\n001\n"},
        {270, 0, "11\n10\n00\n"}, // top-left is the source's bottom-left
        {0, 1, leftRight},
        {180, 2, leftRight},
        {0, 2, topBottom},
        {180, 1, topBottom},
        {90, 1, transpose},
        {270, 2, transpose},
        {270, 1, otherDiagonal},
        {90, 2, otherDiagonal},
    };
    const CMonoBitmap source = test::BitmapFromText(kSource);
    for (const auto& c : cases) {
        const SymbolBitmap turned = RotateMirrorBitmap(source, c.rotation, c.mirror);
        ASSERT_TRUE(turned) << c.rotation << "/" << c.mirror;
        EXPECT_EQ(test::BitmapToText(*turned), c.expected) << c.rotation << "/" << c.mirror;
    }
    EXPECT_EQ(test::BitmapToText(source), kSource) << "the source stays as it was";
}

// Rows wider than one 16-bit word, with bits in the padding area of the source
// never showing up in the result.
TEST(RotateMirror, HandlesRowsAcrossWords)
{
    CMonoBitmap source(21, 3);
    source.SetBlack(0, 0);
    source.SetBlack(17, 1);
    source.SetBlack(20, 2);
    const SymbolBitmap mirrored = RotateMirrorBitmap(source, 0, 1);
    ASSERT_TRUE(mirrored);
    EXPECT_TRUE(mirrored->IsBlack(20, 0));
    EXPECT_TRUE(mirrored->IsBlack(3, 1));
    EXPECT_TRUE(mirrored->IsBlack(0, 2));
    const SymbolBitmap back = RotateMirrorBitmap(*RotateMirrorBitmap(source, 90, 0), 270, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, source);
}

TEST(RotateMirror, RefusesOtherAnglesAndMirrors)
{
    const CMonoBitmap source = test::BitmapFromText(kSource);
    for (int rotation : {45, -90, 360, 1})
        EXPECT_FALSE(RotateMirrorBitmap(source, rotation, 0)) << rotation;
    EXPECT_FALSE(RotateMirrorBitmap(source, 0, 3));
    EXPECT_FALSE(RotateMirrorBitmap(source, 90, -1));
    EXPECT_FALSE(RotateMirrorBitmap(CMonoBitmap(), 90, 0));
}

} // namespace
} // namespace glyph
