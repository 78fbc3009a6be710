/*
 * Tests GS1 DataBar encoding. Module rows from EncodeDataBarOmni, EncodeDataBarStacked and
 * EncodeDataBarLimited are compared bit for bit with libzint's for the same 13-digit item numbers,
 * chosen at the edges of character groups and at random. Rendered symbols are read back by ZXing.
 * The sizes from SymMeasureDataBar and the split of free height between stacked rows are pinned
 * with worked numbers. Refused input must fail both rendering and measuring, and the measurement
 * must leave a zero width.
 */
#include "barcode/DataBar.h"
#include "barcode/SymbolRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace glyph {
namespace {

using Rows = std::vector<std::string>;

// libzint's module rows for the same item number, trimmed to `width` modules (zint
// adds a quiet zone after a Limited symbol).
Rows ZintRows(int symbology, const std::string& digits, std::size_t width)
{
    // The unique_ptr frees the zint symbol through ZBarcode_Delete on every return, including
    // after a failed EXPECT.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(digits.c_str()),
                                      static_cast<int>(digits.size()));
    // Return values below ZINT_ERROR are warnings and still give a symbol. An error fails the case
    // and prints zint's own message.
    EXPECT_LT(error, ZINT_ERROR) << symbol->errtxt;
    Rows rows;
    for (int r = 0; r < symbol->rows; ++r) {
        std::string row;
        for (std::size_t c = 0; c < width; ++c)
            row += ((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

// Zero-pads to 13 digits, so 42 gives 0000000000042; the buffer of 16 holds any value below 10^13
// and its terminator.
std::string Digits13(std::int64_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%013lld", static_cast<long long>(value));
    return buffer;
}

// GS1 mod-10 check digit of a 13-digit number (weights 3, 1 from the right).
char CheckDigit(const std::string& digits)
{
    // For 0950110153000 the weighted sum is 47, giving (10 - 7) % 10 = 3. The outer % 10 turns a
    // sum ending in 0 into the digit 0 rather than 10.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Values at the edges of the character groups and pairs, then random ones.
std::vector<std::int64_t> SampleValues(std::int64_t limit)
{
    std::vector<std::int64_t> values;
    const std::int64_t edges[] = {0, 1, 160, 161, 960, 961, 2014, 2015, 2714, 2715, 2840,
                                  4537076, 4537077, 950110153000, limit - 1};
    // Edges at or above the limit are dropped, so the same table serves the 13-digit range and the
    // smaller Limited range.
    for (const std::int64_t edge : edges)
        if (edge < limit)
            values.push_back(edge);
    // The fixed seed keeps the 200 random values the same on every run.
    std::mt19937_64 random(24724);
    for (int i = 0; i < 200; ++i)
        values.push_back(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(limit)));
    return values;
}

TEST(DataBar, ModuleRowsEqualLibzint)
{
    // 10^13 is the limit for item numbers of 13 digits.
    for (const std::int64_t value : SampleValues(10000000000000)) {
        const std::string digits = Digits13(value);
        SCOPED_TRACE(digits);
        // Omni rows are 96 modules wide and stacked rows 50. The two stacked calls, with 3 and 5,
        // are compared with zint's stacked and omnidirectional stacked symbols respectively.
        EXPECT_EQ(EncodeDataBarOmni(value), ZintRows(BARCODE_DBAR_OMN, digits, 96));
        EXPECT_EQ(EncodeDataBarStacked(value, 3), ZintRows(BARCODE_DBAR_STK, digits, 50));
        EXPECT_EQ(EncodeDataBarStacked(value, 5), ZintRows(BARCODE_DBAR_OMNSTK, digits, 50));
    }
}

TEST(DataBar, LimitedRowsEqualLibzint)
{
    // Limited characters split by 2,013,571 into left and right; group edges of the
    // right character up to the last group (from 1,996,939), of the left one up to its
    // largest value below 2 x 10^12.
    std::vector<std::int64_t> values = SampleValues(2000000000000);
    const std::int64_t rightEdges[] = {183063, 183064, 1000776, 1979845, 1996938, 1996939, 2013570};
    const std::int64_t leftEdges[] = {183063, 183064, 820063, 820064, 993259};
    // Right-character edges are used as the whole value, so the left character is 0.
    for (const std::int64_t right : rightEdges)
        values.push_back(right);
    // Left edges are multiplied by 2,013,571, so the value's right character is 0 and its left one
    // sits at the edge.
    for (const std::int64_t left : leftEdges)
        values.push_back(left * 2013571);
    for (const std::int64_t value : values) {
        const std::string digits = Digits13(value);
        SCOPED_TRACE(digits);
        const std::optional<DataBarModuleRows> rows = EncodeDataBarLimited(value);
        ASSERT_TRUE(rows);
        EXPECT_EQ(*rows, ZintRows(BARCODE_DBAR_LTD, digits, 74));
    }
    // 2 x 10^12 itself is past the Limited range and gives no rows.
    EXPECT_FALSE(EncodeDataBarLimited(2000000000000));
}

TEST(DataBar, ZXingReadsTheOneAndTwoRowVariants)
{
    const std::string digits = "0950110153000";
    // ZXing returns the 14-digit GTIN with the check digit appended, here 09501101530003.
    const std::string gtin = digits + CheckDigit(digits);
    for (const int variant : {DATABAR_OMNI, DATABAR_TRUNCATED, DATABAR_STACKED, DATABAR_STACKED_OMNI}) {
        SCOPED_TRACE(variant);
        const SymbolBitmap symbol =
            SymRenderDataBar(digits.c_str(), 3, 0, 1, MakeDataBarOptions(variant, 1, DATABAR_LAYOUT_STANDARD), 0, 0, 0);
        ASSERT_TRUE(symbol);
        const test::ZXingResult result =
            test::DecodeWithZXing(*symbol, {.formats = ZXing::BarcodeFormat::DataBar, .quietZone = 30});
        ASSERT_TRUE(result.valid);
        EXPECT_EQ(result.text, gtin);
    }
}

TEST(DataBar, ApplicationIdentifierFormEncodesTheSameSymbol)
{
    const std::string digits = "0950110153000";
    // The application-identifier form, 01 followed by the 14-digit GTIN, must give the same bitmap
    // as the bare 13 digits.
    const std::string withAi = "01" + digits + CheckDigit(digits);
    for (const int variant : {DATABAR_OMNI, DATABAR_STACKED_OMNI, DATABAR_LIMITED}) {
        const int options = MakeDataBarOptions(variant, 0, 0);
        const SymbolBitmap plain = SymRenderDataBar(digits.c_str(), 2, 0, 40, options, 0, 0, 0);
        const SymbolBitmap fromAi = SymRenderDataBar(withAi.c_str(), 2, 0, 40, options, 0, 0, 0);
        ASSERT_TRUE(plain && fromAi);
        EXPECT_TRUE(*plain == *fromAi) << variant;
    }
    // A GTIN-14 with its check digit reads its first 13 digits; fewer digits are a
    // smaller number.
    EXPECT_EQ(DataBarItemNumber(digits + CheckDigit(digits)), 950110153000);
    EXPECT_EQ(DataBarItemNumber("42"), 42);
}

struct SizeCase {
    const char* why;
    int variant, separator, layout, module, height, rotation;
    int width, totalHeight;
};

TEST(DataBar, SymbolSizes)
{
    // Widths are module count times module: 96 for omni and truncated, 50 for stacked and 74 for
    // Limited, so 96 x 2 = 192. The last case, turned 90 degrees, swaps 74 and 5.
    const SizeCase cases[] = {
        {"omni standard raises the height to 33X", DATABAR_OMNI, 0, 1, 2, 20, 0, 192, 66},
        {"omni free height", DATABAR_OMNI, 0, 0, 2, 20, 0, 192, 20},
        {"omni free height at least X", DATABAR_OMNI, 0, 0, 3, 1, 0, 288, 3},
        {"truncated standard below 13X", DATABAR_TRUNCATED, 0, 1, 2, 10, 0, 192, 26},
        {"truncated standard caps at 33X", DATABAR_TRUNCATED, 0, 1, 2, 100, 0, 192, 66},
        {"truncated standard between", DATABAR_TRUNCATED, 0, 1, 2, 40, 0, 192, 40},
        {"stacked standard is 13X for S=1", DATABAR_STACKED, 1, 1, 2, 500, 0, 100, 26},
        {"stacked standard, S=0 counts as 1", DATABAR_STACKED, 0, 1, 2, 500, 0, 100, 26},
        {"stacked standard, S=3", DATABAR_STACKED, 3, 1, 2, 500, 0, 100, 30},
        {"stacked free", DATABAR_STACKED, 2, 0, 1, 50, 0, 50, 50},
        {"stacked free at least (S+2)X", DATABAR_STACKED, 2, 0, 2, 1, 0, 100, 8},
        {"stacked omni standard 69X", DATABAR_STACKED_OMNI, 1, 1, 1, 10, 0, 50, 69},
        {"stacked omni standard, S=2", DATABAR_STACKED_OMNI, 2, 1, 1, 10, 0, 50, 72},
        {"stacked omni free", DATABAR_STACKED_OMNI, 1, 0, 1, 10, 0, 50, 10},
        {"stacked omni free at least (3S+2)X", DATABAR_STACKED_OMNI, 2, 0, 1, 3, 0, 50, 8},
        {"limited standard 10X", DATABAR_LIMITED, 0, 1, 1, 5, 0, 74, 10},
        {"limited free", DATABAR_LIMITED, 0, 0, 1, 5, 0, 74, 5},
        {"a quarter turn swaps the sides", DATABAR_LIMITED, 0, 0, 1, 5, 90, 5, 74},
    };
    for (const SizeCase& c : cases) {
        CSize size;
        EXPECT_EQ(SymMeasureDataBar(&size, "0950110153000", c.module, 0, c.height,
                                    MakeDataBarOptions(c.variant, c.separator, c.layout), c.rotation, 0),
                  1)
            << c.why;
        EXPECT_EQ(size.cx, c.width) << c.why;
        EXPECT_EQ(size.cy, c.totalHeight) << c.why;
    }
}

// How many dot rows each module row of a stacked symbol takes, top to bottom.
std::vector<int> RowRuns(const CMonoBitmap& bitmap)
{
    // Counts consecutive identical dot rows together, so any two equal neighbouring rows merge
    // into one run.
    std::vector<int> runs;
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Rows are compared over the whole stride in bytes, not just the symbol's width.
        if (y > 0 && std::equal(bitmap.Row(y), bitmap.Row(y) + bitmap.Stride(), bitmap.Row(y - 1)))
            ++runs.back();
        else
            runs.push_back(1);
    }
    return runs;
}

TEST(DataBar, StackedRowsShareTheFreeHeight)
{
    // Stacked: of r = 50 - 2 the lower row takes round(7r/12) = 28.
    const SymbolBitmap stacked =
        SymRenderDataBar("0950110153000", 1, 0, 50, MakeDataBarOptions(DATABAR_STACKED, 2, 0), 0, 0, 0);
    ASSERT_TRUE(stacked);
    // 20 + 2 + 28 = 50: the upper row gets 48 - 28 = 20, with the 2-dot separator between the
    // rows.
    EXPECT_EQ(RowRuns(*stacked), (std::vector<int>{20, 2, 28}));
    // Stacked omnidirectional: of r = 61 - 3 the upper row takes r - r/2 = 29.
    const SymbolBitmap omni =
        SymRenderDataBar("0950110153000", 1, 0, 61, MakeDataBarOptions(DATABAR_STACKED_OMNI, 1, 0), 0, 0, 0);
    ASSERT_TRUE(omni);
    // 29 + 1 + 1 + 1 + 29 = 61: three single-dot rows lie between the two rows of 29.
    EXPECT_EQ(RowRuns(*omni), (std::vector<int>{29, 1, 1, 1, 29}));
}

TEST(DataBar, RefusedInput)
{
    // Each case has a reason, the text, the module, the height, the options word and the rotation,
    // passed to both render and measure.
    struct Case {
        const char* why;
        const char* text;
        int module, height, options, rotation;
    };
    const int omni = MakeDataBarOptions(DATABAR_OMNI, 0, 0);
    const int limited = MakeDataBarOptions(DATABAR_LIMITED, 0, 0);
    const Case cases[] = {
        {"no text", nullptr, 2, 40, omni, 0},
        {"empty text", "", 2, 40, omni, 0},
        {"a letter", "09501101530A0", 2, 40, omni, 0},
        {"a space", "0950110 53000", 2, 40, omni, 0},
        {"16 characters without 01", "0209501101530003", 2, 40, omni, 0},
        {"15 characters", "095011015300031", 2, 40, omni, 0},
        {"17 characters", "01095011015300031", 2, 40, omni, 0},
        {"limited first digit 2", "2950110153000", 2, 40, limited, 0},
        {"limited first digit 5", "5950110153000", 2, 40, limited, 0},
        {"expanded", "0950110153000", 2, 40, MakeDataBarOptions(DATABAR_EXPANDED, 0, 0), 0},
        {"expanded stacked", "0950110153000", 2, 40, MakeDataBarOptions(DATABAR_EXPANDED_STACKED, 0, 0), 0},
        {"variant 7", "0950110153000", 2, 40, MakeDataBarOptions(7, 0, 0), 0},
        {"variant 15", "0950110153000", 2, 40, MakeDataBarOptions(15, 0, 0), 0},
        {"module 0", "0950110153000", 0, 40, omni, 0},
        {"negative module", "0950110153000", -2, 40, omni, 0},
        {"height 0", "0950110153000", 2, 0, omni, 0},
        {"negative height", "0950110153000", 2, -40, omni, 0},
        {"rotation 45", "0950110153000", 2, 40, omni, 45},
        {"too wide for a bitmap", "0950110153000", 1000, 40, omni, 0},
    };
    // Rendering and measuring must refuse the same inputs.
    for (const Case& c : cases) {
        EXPECT_FALSE(SymRenderDataBar(c.text, c.module, 0, c.height, c.options, c.rotation, 0, 0)) << c.why;
        CSize size{5, 5};
        EXPECT_EQ(SymMeasureDataBar(&size, c.text, c.module, 0, c.height, c.options, c.rotation, 0), 0) << c.why;
        // The measurement must clear the preset width of 5 to 0, not leave it unchanged.
        EXPECT_EQ(size.cx, 0) << c.why;
    }
    // Limited takes first digits 0 and 1.
    EXPECT_TRUE(SymRenderDataBar("1950110153000", 2, 0, 40, limited, 0, 0, 0));
}

} // namespace
} // namespace glyph
