/*
 * Tests Data Matrix from bytes to symbol. DmEncodeData's codewords are checked for ASCII, digit
 * pairs, upper shift and Base 256 runs. DataMatrixEncode's module grid is compared with zint's for
 * every square size. Bitmaps from SymRenderDataMatrix, for every byte value too, must read back
 * through ZXing as the same bytes. SymMeasureDataMatrix's size and refusals are checked, and they
 * must agree with rendering.
 */
#include "barcode/DataMatrix.h"
#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "support/ZXingDecode.h"
#include "ZintReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

// Give a string's bytes and size in the pointer and int-length form the encoder takes.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
int Length(const std::string& s) { return static_cast<int>(s.size()); }

std::vector<std::uint8_t> Codewords(const std::string& data)
{
    std::vector<std::uint8_t> codewords;
    DmEncodeData(codewords, Bytes(data), Length(data));
    return codewords;
}

// Data codewords of the square sizes, smallest first.
constexpr int kCapacities[] = {3, 5, 8, 12, 18, 22, 30, 36, 44, 62, 86, 114,
                               144, 174, 204, 280, 368, 456, 576, 696, 816, 1050, 1304, 1558};
// The side in modules of each square size, paired by index with kCapacities, so 3 codewords fill a
// 10 x 10 symbol.
constexpr int kSides[] = {10, 12, 14, 16, 18, 20, 22, 24, 26, 32, 36, 40,
                          44, 48, 52, 64, 72, 80, 88, 96, 104, 120, 132, 144};

// Digits that fill a size exactly: two digits per codeword.
std::string DigitsFor(int codewords)
{
    std::string s;
    // Two digits per codeword fill the size exactly. (i x 7 + i / 3) % 10 varies the digits: i = 0
    // to 5 gives 0, 7, 4, 2, 9, 6.
    for (int i = 0; i < 2 * codewords; ++i)
        s += static_cast<char>('0' + (i * 7 + i / 3) % 10);
    return s;
}

// Every square size, filled to the last codeword, against zint's modules and read
// back by zxing: checks the size table, blocks, interleaving, placement and regions.
TEST(DataMatrix, EverySquareSizeMatchesZintAndReads)
{
    for (std::size_t i = 0; i < std::size(kCapacities); ++i) {
        SCOPED_TRACE(kSides[i]);
        const std::string data = DigitsFor(kCapacities[i]);
        DataMatrixSymbol ours;
        ASSERT_TRUE(DataMatrixEncode(Bytes(data), Length(data), ours));
        ASSERT_EQ(ours.size, kSides[i]);
        // zint is limited to square sizes, so it chooses from the same list as kSides.
        const auto zint = test::ZintModules({BARCODE_DATAMATRIX, -1, 0, DM_SQUARE}, data);
        ASSERT_TRUE(zint);
        EXPECT_EQ(test::GridText(ours.modules), test::GridText(*zint));

        const SymbolBitmap bitmap = SymRenderDataMatrix(data.data(), Length(data), 0, 2, 0, 0, 0);
        ASSERT_TRUE(bitmap);
        const test::ZXingResult read = test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::DataMatrix});
        ASSERT_TRUE(read.valid);
        // read.bytes is compared rather than text, so no character decoding stands between the
        // encoded bytes and the result.
        EXPECT_EQ(read.bytes, data);
    }
}

TEST(DataMatrix, ZXingReadsTheBytesBack)
{
    // The source holds this text in UTF-8; one case sends it as is, the other after ToCodePage.
    const std::string chinese = "汉字条码打印 标签";
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"text and digit pairs", "Glyphmill 2024-06-01 lot 42"},
        {"odd digit run", "12345"},
        {"one high byte in ASCII", "Caf\xc4"},
        {"Base 256 run between ASCII", "ab\xc4\xc5\xc6\xc7xyz"},
        {"every byte value", allBytes},
        {"Chinese in GBK", ToCodePage(chinese)},
        {"Chinese in UTF-8", chinese},
        {"long Base 256 run", std::string(400, '\xe9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SymbolBitmap bitmap = SymRenderDataMatrix(c.data.data(), Length(c.data), 0, 3, 0, 0, 0);
        ASSERT_TRUE(bitmap);
        const test::ZXingResult read = test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::DataMatrix});
        ASSERT_TRUE(read.valid);
        EXPECT_EQ(read.bytes, c.data);
    }
}

TEST(DataMatrix, Encodation)
{
    // Digit pairs take 130 + pair: 12 gives 142, 34 gives 164 and 56 gives 186.
    EXPECT_EQ(Codewords("123456"), (std::vector<std::uint8_t>{142, 164, 186}));
    // A byte above 127 takes upper shift 235, then byte - 128 + 1: 196 - 128 + 1 = 69.
    EXPECT_EQ(Codewords("\xc4"), (std::vector<std::uint8_t>{235, 69}));
    // A single digit is not paired; ASCII takes value + 1, so 'A' gives 66 and '1' gives 50.
    EXPECT_EQ(Codewords("A1"), (std::vector<std::uint8_t>{66, 50}));

    // Three high bytes in a row start a Base 256 run (latch 231 at position 2); three
    // low bytes end it. Its codewords are randomised by position.
    const std::vector<std::uint8_t> run = Codewords("a\xc4\xc5\xc6xyz");
    // Nine codewords: a, the latch, the length, the three bytes, then x, y and z.
    ASSERT_EQ(run.size(), 9U);
    EXPECT_EQ(run[0], 'a' + 1);
    EXPECT_EQ(run[1], 231);
    // Undoes the Base 256 randomisation: the encoder adds (149 x position) % 255 + 1 and wraps
    // past 255. Positions count from 1, so run[2] is position 3.
    auto unrandomize = [](int value, int position) {
        const int r = value - (149 * position) % 255 - 1;
        return r >= 0 ? r : r + 256;
    };
    EXPECT_EQ(unrandomize(run[2], 3), 3);      // the length
    EXPECT_EQ(unrandomize(run[3], 4), 0xc4);
    EXPECT_EQ(unrandomize(run[5], 6), 0xc6);
    EXPECT_EQ(run[6], 'x' + 1);

    // Two high bytes between ASCII stay in ASCII with upper shifts.
    EXPECT_EQ(Codewords("a\xc4\xc5z").size(), 6U);

    // A run of 300 bytes writes its length as 250, 50 before randomising.
    const std::vector<std::uint8_t> longRun = Codewords(std::string(300, '\x90'));
    // 303 codewords: the latch, two length codewords and the 300 bytes. The length is written as
    // 300 / 250 + 249 = 250, then 300 % 250 = 50.
    ASSERT_EQ(longRun.size(), 303U);
    EXPECT_EQ(longRun[0], 231);
    EXPECT_EQ(unrandomize(longRun[1], 2), 250);
    EXPECT_EQ(unrandomize(longRun[2], 3), 50);
}

TEST(DataMatrix, SizeAndTurn)
{
    CSize size;
    // 10 x 10 modules at module 4 give 40 each way; a quarter turn of a square changes neither
    // side.
    ASSERT_EQ(SymMeasureDataMatrix(&size, "123456", 6, 0, 4, 90), 1);
    EXPECT_EQ(size.cx, 40);   // 10 x 10 modules
    EXPECT_EQ(size.cy, 40);

    const SymbolBitmap plain = SymRenderDataMatrix("Turn me", 7, 0, 1, 0, 0, 0);
    // The turned render is compared as a transpose: dot (x, y) of the plain symbol must equal (y,
    // x) of the other.
    const SymbolBitmap transposed = SymRenderDataMatrix("Turn me", 7, 0, 1, 90, 1, 0);
    ASSERT_TRUE(plain && transposed);
    for (int y = 0; y < plain->Height(); ++y)
        for (int x = 0; x < plain->Width(); ++x)
            ASSERT_EQ(plain->IsBlack(x, y), transposed->IsBlack(y, x));
}

TEST(DataMatrix, RefusesWhatCannotBeMade)
{
    // 1,559 codewords are one more than the largest size, 144 x 144, holds.
    const std::string tooLong = DigitsFor(1559);
    const std::string largest = DigitsFor(1558);
    const std::string longBase256(2000, '\x80');
    struct Case {
        const char* why;
        const char* data;
        int length, module, rotation;
    };
    const Case cases[] = {
        {"rotation 45", "data", 4, 2, 45},
        {"module 0", "data", 4, 0, 0},
        {"negative module", "data", 4, -1, 0},
        {"no data", nullptr, 4, 2, 0},
        {"length 0", "data", 0, 2, 0},
        {"negative length", "data", -4, 2, 0},
        {"1,559 codewords", tooLong.data(), Length(tooLong), 1, 0},
        {"Base 256 run longer than any symbol", longBase256.data(), 2000, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SymRenderDataMatrix(c.data, c.length, 0, c.module, c.rotation, 0, 0)) << c.why;
        CSize size{1, 1};
        // The measurement must clear the preset height to 0 on refusal.
        EXPECT_EQ(SymMeasureDataMatrix(&size, c.data, c.length, 0, c.module, c.rotation), 0) << c.why;
        EXPECT_EQ(size.cy, 0);
    }
    // 1,558 codewords fill the largest size exactly and still render.
    EXPECT_TRUE(SymRenderDataMatrix(largest.data(), Length(largest), 0, 1, 0, 0, 0));
}

} // namespace
} // namespace glyph
