/*
 * Checks the PDF417 encoder four ways. Rendered symbols must decode back to the same bytes in
 * ZXing, and symbols with a fixed layout must match zint module for module. The codeword stream of
 * Pdf417EncodeCodewords must hold known values for each compaction mode. The layout helpers must
 * agree with the bitmap and refuse bad arguments. SymRenderPdf417 takes data, length, rows,
 * columns, level, rotation, a 0, module width, row height, the compact flag and a 0, in that
 * order. Rows and columns of 0 with level -1 leave the layout to the encoder, as the layout query
 * test shows.
 */
#include "barcode/Pdf417.h"
#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "support/ZXingDecode.h"
#include "ZintReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace glyph {
namespace {

// Hands the encoder a pointer and a length, not a C string, so embedded NULs and bytes above 127
// pass through unchanged.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
int Length(const std::string& s) { return static_cast<int>(s.size()); }

// Runs only the codeword stage. In every expectation below the stream begins with a 0 at index 0,
// and the compaction codewords follow it.
std::vector<int> Codewords(const std::string& data)
{
    std::vector<int> codewords;
    Pdf417EncodeCodewords(Bytes(data), Length(data), codewords);
    return codewords;
}

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(Pdf417, ZXingReadsTheBytesBack)
{
    // Used once as UTF-8 and once converted by ToCodePage, so both multi-byte forms must survive
    // as plain bytes.
    const std::string chinese = "汉字条码打印 标签";
    std::string allBytes;
    // All 256 values, NUL included. The check compares read.bytes, so each value must come back
    // exactly.
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    struct Case {
        const char* name;
        std::string data;
        int rows, columns, level, compact;
    };
    // Each case names the encoder path it aims at. Most leave rows, columns and level to the
    // encoder, while the UTF-8, compact and given-layout cases fix some of them.
    const Case cases[] = {
        {"upper, lower, mixed and punctuation text",
         "Glyphmill Label #42: price $3.50 (incl. tax) <OK>; ship@once! [a|b] ~x\r\n\tEND", 0, 0, -1, 0},
        {"twelve digits stay text", "123456789012", 0, 0, -1, 0},
        {"long digit runs go numeric", "Serial 12345678901234567890123456789012345678901234567890 ok", 0, 0, 2, 0},
        {"one high byte inside text", std::string("Caf\xe9 au lait"), 0, 0, -1, 0},
        {"byte shift keeps the lower-case sub-mode", std::string("abcde\x80" "fghij klmno\x81" "pq"), 0, 0, -1, 0},
        {"byte shift after mixed sub-mode", std::string("12ab#%\x80" "34+=56"), 0, 0, -1, 0},
        {"every byte value", allBytes, 0, 0, -1, 0},
        {"Chinese in GBK", ToCodePage(chinese), 0, 0, -1, 0},
        {"Chinese in UTF-8", chinese, 0, 0, 4, 0},
        {"compact", "COMPACT PDF417 SYMBOL 0123456789012345", 0, 0, 1, 1},
        {"rows and columns given", "Given rows and columns", 10, 4, 3, 0},
        {"single byte", "A", 0, 0, -1, 0},
        {"large", Repeat('x', 600) + Repeat('7', 300), 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // Puts the case name on every failure below, including the ASSERTs that end the whole
        // test.
        SCOPED_TRACE(c.name);
        // Module 2 and row height 6 in every case; c.compact selects the compact form.
        const SymbolBitmap bitmap = SymRenderPdf417(c.data.data(), Length(c.data), c.rows, c.columns, c.level, 0, 0,
                                                    2, 6, c.compact, 0);
        ASSERT_TRUE(bitmap);
        const test::ZXingResult read = test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::PDF417});
        ASSERT_TRUE(read.valid);
        // Compares raw bytes, so any lost or altered byte value fails, not only visible text.
        EXPECT_EQ(read.bytes, c.data);
    }
}

// Random mixes of every character class (sub-mode switches, shifts, short and long
// digit runs, bytes outside the text set) must read back unchanged.
TEST(Pdf417, RandomMixesReadBack)
{
    // Each piece aims at a different path: upper and lower case force sub-mode switches, "42" is a
    // short digit run and the 16 digits a long one, the punctuation pieces reach the other
    // sub-modes, and the escaped bytes fall outside the text set.
    const std::string pieces[] = {"ABC", "xyz", "0123456789012345", "42", "#%&", ";<>", "$*,-./:", " ", "\r\n\t",
                                  "\x80", "\xc4\xe3", "\x01", "Q", "q", "~"};
    // A fixed seed gives the same 60 strings on every run, so a failing index i names one
    // reproducible string.
    std::mt19937 random(417);
    for (int i = 0; i < 60; ++i) {
        std::string data;
        // random() % 12 gives 0 to 11, so each string has 1 to 12 pieces.
        const int count = 1 + static_cast<int>(random() % 12);
        for (int k = 0; k < count; ++k)
            data += pieces[random() % std::size(pieces)];
        const SymbolBitmap bitmap = SymRenderPdf417(data.data(), Length(data), 0, 0, -1, 0, 0, 2, 6, 0, 0);
        ASSERT_TRUE(bitmap) << i;
        const test::ZXingResult read = test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::PDF417});
        ASSERT_TRUE(read.valid) << i;
        EXPECT_EQ(read.bytes, data) << i;
    }
}

// With level, rows and columns given and data that takes one compaction mode, zint
// must draw the same modules.
TEST(Pdf417, MatchesZintModuleForModule)
{
    struct Case {
        const char* name;
        std::string data;
        int rows, columns, level;
        bool compact;
    };
    // Every case fixes rows, columns and level, so neither encoder chooses them. "groups of six"
    // uses 120 bytes, an exact multiple of six. "with a remainder" uses 29 bytes, leaving 5 over
    // (29 = 4 x 6 + 5).
    const Case cases[] = {
        {"text, alpha", "PDF FOUR SEVENTEEN STACKED SYMBOL", 9, 3, 2, false},
        {"numeric", Repeat('9', 20) + "12345678901234567890123456789", 6, 4, 0, false},
        {"bytes, groups of six", Repeat('\xc8', 120), 17, 10, 5, false},
        {"bytes, with a remainder", Repeat('\xa1', 29), 12, 3, 1, false},
        {"compact", "COMPACT FORM", 6, 2, 1, true},
        {"largest", Repeat('\xff', 600), 29, 30, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is passed by reference. The two asserts after the call check that the encoder
        // kept the given rows and columns rather than choosing others.
        Pdf417Layout layout{c.rows, c.columns, c.level};
        PackedModules ours;
        ASSERT_TRUE(Pdf417EncodeSymbol(Bytes(c.data), Length(c.data), layout, 1, 3, c.compact, ours));
        ASSERT_EQ(layout.rows, c.rows);
        ASSERT_EQ(layout.columns, c.columns);
        // The reference takes symbology, level, columns and rows in that order. Compact cases use
        // zint's compact PDF417 symbology.
        const auto zint = test::ZintModules(
            {c.compact ? BARCODE_PDF417COMP : BARCODE_PDF417, c.level, c.columns, c.rows}, c.data);
        ASSERT_TRUE(zint);
        // Both grids go through GridText, so a mismatch prints as text showing where the modules
        // differ.
        EXPECT_EQ(test::GridText(ours.ToGrid()), test::GridText(*zint));
    }
}

// Twelve digits become the value 28 followed by the twelve digits, thirteen values paired as 28-1,
// 2-3, 4-5, 6-7, 8-9, 0-1, with the last 2 padded by 29. Thirteen digits instead give 902 and the
// number 11234567890123 in base 900: 17 x 900^4 + 110 x 900^3 + 836 x 900^2 + 811 x 900 + 223.
TEST(Pdf417, CompactionModes)
{
    // Twelve digits stay in text compaction (mixed sub-mode): codeword 0, then pairs.
    EXPECT_EQ(Codewords("123456789012"), (std::vector<int>{0, 28 * 30 + 1, 2 * 30 + 3, 4 * 30 + 5, 6 * 30 + 7,
                                                            8 * 30 + 9, 0 * 30 + 1, 2 * 30 + 29}));
    // Thirteen latch to numeric compaction: 902 and "1" + digits in base 900.
    EXPECT_EQ(Codewords("1234567890123"), (std::vector<int>{0, 902, 17, 110, 836, 811, 223}));
    // A single byte outside the text set inside text: shift 913 and the byte.
    const std::vector<int> shifted = Codewords("ABCDE\x80" "FGHIJ");
    // The pairs A-B, C-D and E-pad fill indices 1 to 3, so the shift lands at index 4 and the byte
    // value 128 at index 5.
    ASSERT_GE(shifted.size(), 6U);
    EXPECT_EQ(shifted[3], 4 * 30 + 29);   // E, then ps pads the pair
    EXPECT_EQ(shifted[4], 913);
    EXPECT_EQ(shifted[5], 128);
    // Six such bytes: latch 924 and 0x808080808080 as five base-900 codewords.
    EXPECT_EQ(Codewords(Repeat('\x80', 6)), (std::vector<int>{0, 924, 215, 312, 558, 104, 768}));
    // Seven bytes: latch 901, five codewords for six bytes, one for the last.
    const std::vector<int> seven = Codewords(Repeat('\x80', 7));
    // Six bytes take 924 and 0x808080808080 = 215 x 900^4 + 312 x 900^3 + 558 x 900^2 + 104 x 900
    // + 768. Seven bytes are not a multiple of six, so they take 901 instead. With the leading 0,
    // five codewords for the first six bytes and 128 for the seventh, that makes eight entries.
    ASSERT_EQ(seven.size(), 8U);
    EXPECT_EQ(seven[1], 901);
    EXPECT_EQ(seven[7], 128);
}

TEST(Pdf417, AutomaticLevel)
{
    EXPECT_EQ(Pdf417AutoLevel(45), 1);  // m = 4: k = 4
    EXPECT_EQ(Pdf417AutoLevel(60), 2);  // m = 6: k = 8
    EXPECT_EQ(Pdf417AutoLevel(9), 0);   // m = 0: k = 2
    EXPECT_EQ(Pdf417AutoLevel(19), 0);  // m = 1: k = 2
}

// Pdf417ChooseRowsColumns rewrites rows and columns in place, treating 0 as not given. For every
// case the chosen grid must hold all the codewords.
TEST(Pdf417, RowsAndColumns)
{
    struct Case {
        const char* why;
        int total, module, rowHeight;
        bool compact;
        int rows, columns;
        int expectRows, expectColumns;
    };
    // Width is module x (17 x columns + 69), as checked in LayoutQueryAgreesWithTheBitmap. So the
    // first case's 20 rows of 2 columns are 2 x 103 = 206 dots wide and 6 x 20 = 120 high. The
    // last case asks for 90 x 30 = 2700 cells and gets 58 x 16 = 928. For 900 codewords, 3 given
    // rows would need 300 columns and 2 given columns 450 rows, so both are clamped.
    const Case cases[] = {
        {"narrower symbol just short of 2:1 wins", 40, 2, 6, false, 0, 0, 20, 2},
        {"given pair that holds the codewords", 40, 2, 6, false, 10, 5, 10, 5},
        {"rows given", 40, 2, 6, false, 8, 0, 8, 5},
        {"columns given", 40, 2, 6, false, 0, 7, 6, 7},
        {"columns given for few codewords: at least 3 rows", 5, 2, 6, false, 0, 4, 3, 4},
        {"automatic choice for few codewords: at least 3 rows", 5, 1, 30, false, 0, 0, 3, 3},
        {"given pair too small: chosen afresh", 40, 2, 6, false, 3, 3, 20, 2},
        {"rows given that would need over 30 columns", 900, 1, 1, false, 3, 0, 30, 30},
        {"columns given that would need over 90 rows", 900, 1, 1, false, 0, 2, 90, 10},
        {"flat rows would need over 90 rows", 900, 10, 1, false, 0, 0, 90, 10},
        {"over 928 modules in the given pair", 100, 1, 1, false, 90, 30, 58, 16},
    };
    for (const Case& c : cases) {
        int rows = c.rows;
        int columns = c.columns;
        Pdf417ChooseRowsColumns(c.total, c.module, c.rowHeight, c.compact, rows, columns);
        EXPECT_EQ(rows, c.expectRows) << c.why;
        EXPECT_EQ(columns, c.expectColumns) << c.why;
        EXPECT_GE(rows * columns, c.total) << c.why;
    }
}

TEST(Pdf417, LayoutQueryAgreesWithTheBitmap)
{
    const std::string data = "Layout for the printer driver 1234567890";
    int rows = 0, columns = 0, level = -1;
    // Returns 1 and writes the chosen rows, columns and level through the pointers. The render
    // then gets the same 0, 0, -1 start, so both must choose alike for the size checks to hold.
    ASSERT_EQ(SymQueryPdf417Layout(data.data(), Length(data), &rows, &columns, &level, 0, 2, 6, 0), 1);
    const SymbolBitmap bitmap = SymRenderPdf417(data.data(), Length(data), 0, 0, -1, 0, 0, 2, 6, 0, 0);
    ASSERT_TRUE(bitmap);
    // Each row is 17 modules per data column plus 69 more, at 2 dots per module; each row is 6
    // dots high.
    EXPECT_EQ(bitmap->Width(), 2 * (17 * columns + 69));
    EXPECT_EQ(bitmap->Height(), 6 * rows);

    // A second query from the same starting values must repeat the answer, so the choice depends
    // only on the inputs.
    int again[3] = {0, 0, -1};
    ASSERT_EQ(SymQueryPdf417Layout(data.data(), Length(data), &again[0], &again[1], &again[2], 0, 2, 6, 0), 1);
    EXPECT_EQ(again[0], rows);
    EXPECT_EQ(again[1], columns);
    EXPECT_EQ(again[2], level);

    // Compact rows are 34 modules narrower; turned symbols swap width and height.
    CSize size;
    ASSERT_EQ(SymMeasurePdf417(&size, data.data(), Length(data), rows, columns, level, 90, 2, 6, 1), 1);
    EXPECT_EQ(size.cx, 6 * rows);
    EXPECT_EQ(size.cy, 2 * (17 * columns + 35));
}

TEST(Pdf417, OneByteGetsThreeRowsAndReads)
{
    // Module 1 and row height 30 would give 2 rows of 3 columns, which readers refuse.
    int rows = 0, columns = 0, level = -1;
    // Module 1 with row height 30 would otherwise stop at 2 rows. The query must raise this to 3,
    // and the render must then be 3 x 30 = 90 dots high.
    ASSERT_EQ(SymQueryPdf417Layout("A", 1, &rows, &columns, &level, 0, 1, 30, 0), 1);
    EXPECT_EQ(rows, 3);
    const SymbolBitmap bitmap = SymRenderPdf417("A", 1, 0, 0, -1, 0, 0, 1, 30, 0, 0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Height(), 90);
    // Unlike the other reads, this one passes scale 2 to the ZXing helper, for a symbol with
    // one-dot modules.
    const test::ZXingResult read =
        test::DecodeWithZXing(*bitmap, {.formats = ZXing::BarcodeFormat::PDF417, .scale = 2});
    ASSERT_TRUE(read.valid);
    EXPECT_EQ(read.bytes, "A");
}

TEST(Pdf417, RefusesWhatCannotBeMade)
{
    const std::string ok = "data";
    const std::string tooLong = Repeat('\x80', 1200); // 1000 codewords in byte compaction
    const std::string tooLongWithEcc = Repeat('\x80', 1000); // 835 codewords + 256 for level 7
    struct Case {
        const char* why;
        const char* data;
        int length, rows, columns, level, rotation, module, rowHeight;
    };
    // Each case breaks one rule. They probe rotation 45, module and row height of 0 or below, 2
    // and 91 rows, 31 and -1 columns, levels 9 and -2, null data, length 0 or below, and too many
    // codewords with or without correction.
    const Case cases[] = {
        {"rotation 45", ok.data(), 4, 0, 0, -1, 45, 2, 6},
        {"module 0", ok.data(), 4, 0, 0, -1, 0, 0, 6},
        {"negative module", ok.data(), 4, 0, 0, -1, 0, -2, 6},
        {"row height 0", ok.data(), 4, 0, 0, -1, 0, 2, 0},
        {"negative row height", ok.data(), 4, 0, 0, -1, 0, 2, -6},
        {"2 rows", ok.data(), 4, 2, 0, -1, 0, 2, 6},
        {"91 rows", ok.data(), 4, 91, 0, -1, 0, 2, 6},
        {"31 columns", ok.data(), 4, 0, 31, -1, 0, 2, 6},
        {"negative columns", ok.data(), 4, 0, -1, -1, 0, 2, 6},
        {"level 9", ok.data(), 4, 0, 0, 9, 0, 2, 6},
        {"level -2", ok.data(), 4, 0, 0, -2, 0, 2, 6},
        {"no data", nullptr, 4, 0, 0, -1, 0, 2, 6},
        {"length 0", ok.data(), 0, 0, 0, -1, 0, 2, 6},
        {"negative length", ok.data(), -4, 0, 0, -1, 0, 2, 6},
        {"over 924 data codewords", tooLong.data(), 1200, 0, 0, -1, 0, 1, 3},
        {"over 928 codewords with correction", tooLongWithEcc.data(), 1000, 0, 0, 7, 0, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SymRenderPdf417(c.data, c.length, c.rows, c.columns, c.level, c.rotation, 0, c.module,
                                     c.rowHeight, 0, 0))
            << c.why;
        // Size starts non-zero so the check proves that a failed measure writes 0 instead of
        // leaving the old value.
        CSize size{1, 1};
        EXPECT_EQ(SymMeasurePdf417(&size, c.data, c.length, c.rows, c.columns, c.level, c.rotation, c.module,
                                   c.rowHeight, 0),
                  0)
            << c.why;
        EXPECT_EQ(size.cx, 0);
        // The query answers 0 and leaves the caller's values alone.
        int rows = c.rows, columns = c.columns, level = c.level;
        EXPECT_EQ(SymQueryPdf417Layout(c.data, c.length, &rows, &columns, &level, c.rotation, c.module,
                                       c.rowHeight, 0),
                  0)
            << c.why;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(level, c.level);
    }
}

} // namespace
} // namespace glyph
