/*
 * Tests Code 128 from text to symbol. SymConvertCode128Text and OptimizeCode128Text turn plain or
 * GS1 text into annotated text, where ^A, ^B and ^C pick a code set, ^1 to ^3 are function
 * characters, ^S is a shift and ^^ a caret. Code128Values and EncodeCode128Annotated turn
 * annotated text into symbol values and a bar row, refusing text that would encode other data.
 * SymRenderCode128 and SymRenderLinear draw the symbol, and ZXing reads it back as the original
 * data. The length limit of each stage is pinned on both sides of its edge.
 */
#include "barcode/Code128.h"
#include "barcode/SymbolRender.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace glyph {
namespace {

// One conversion check: the input, the mode constant, the annotated text expected (nullptr when
// conversion must fail) and the reason printed when it does not hold.
struct ConversionCase {
    const char* text;
    int mode;
    const char* expected; // nullptr: the conversion fails
    const char* reason;
};

TEST(Code128Conversion, TurnsDataIntoAnnotatedText)
{
    const ConversionCase cases[] = {
        {"12345A", C128_AUTO, "^C1234^B5A", "even digit run packed in C, the odd digit in B"},
        {"12345", C128_AUTO, "^B1^C2345", "odd run reaching the end starts in B"},
        {"ab", C128_AUTO, "^Bab", "lower case needs B"},
        {"ABC", C128_AUTO, "^BABC", "common characters start in B"},
        {"A^B", C128_AUTO, "^BA^^B", "a caret is escaped"},
        {"\x01" "A", C128_AUTO, "^A\x01" "A", "a control character starts in A"},
        {"a\x01" "b", C128_AUTO, "^Ba^S\x01" "b", "a lone control character is shifted"},
        {"a\x01\x02", C128_AUTO, "^Ba^A\x01\x02", "two control characters change the set"},
        {"1234^1AB", GS1_128_AUTO, "^C^11234^1^BAB", "FNC1 first, pieces optimised"},
        {"AB^1^1CD", GS1_128_AUTO, "^B^1AB^1CD", "the set in force is not repeated"},
        {"^10112345678901231", GS1_128_AUTO, "^C^10112345678901231", "a leading FNC1 adds nothing"},
        {"AB^1", GS1_128_AUTO, "^B^1AB^1", "a final FNC1 stays"},
        {"AB", 999, "^B^1AB", "unknown modes read as GS1 automatic"},
        {"^1ABC", GS1_128_SET_A, "^A^1ABC", "the text's own leading FNC1 is dropped"},
        {"ABC", GS1_128_SET_B, "^B^1ABC", ""},
        {"ABC", C128_SET_A, "^AABC", ""},
        {"^BAB", C128_ANNOTATED, "^BAB", "annotated text is copied"},
        {"", C128_AUTO, nullptr, "empty text"},
        {"^1", GS1_128_AUTO, nullptr, "nothing but FNC1 has no start code"},
        {"^1^1", GS1_128_AUTO, nullptr, "nothing but FNC1 has no start code"},
    };
    for (const ConversionCase& c : cases) {
        const std::optional<std::string> converted = SymConvertCode128Text(c.text, c.mode);
        // Cases expecting failure only check that no text comes back; the others must convert
        // before the optional is read.
        if (c.expected == nullptr) {
            EXPECT_FALSE(converted) << c.text << ": " << c.reason;
        } else {
            // ASSERT rather than EXPECT, so an empty optional is never dereferenced on the next
            // line.
            ASSERT_TRUE(converted) << c.text << ": " << c.reason;
            EXPECT_EQ(*converted, c.expected) << c.text << ": " << c.reason;
        }
    }
    // A null pointer is refused like an empty text.
    EXPECT_FALSE(SymConvertCode128Text(nullptr, C128_AUTO));
}

TEST(Code128Conversion, RefusesTextsBeyondTheLimits)
{
    // In a fixed set, 401 characters of text convert and 402 do not; a GS1 set, with its leading
    // FNC1, allows four fewer, 397.
    EXPECT_TRUE(SymConvertCode128Text(std::string(401, 'A').c_str(), C128_SET_B));
    EXPECT_FALSE(SymConvertCode128Text(std::string(402, 'A').c_str(), C128_SET_B));
    EXPECT_TRUE(SymConvertCode128Text(std::string(397, 'A').c_str(), GS1_128_SET_B));
    EXPECT_FALSE(SymConvertCode128Text(std::string(398, 'A').c_str(), GS1_128_SET_B));
    // The optimiser's result holds at most 203 characters: 202 "a" give "^B" + 202.
    EXPECT_TRUE(OptimizeCode128Text(std::string(201, 'a')));
    EXPECT_FALSE(OptimizeCode128Text(std::string(202, 'a')));
    // A GS1 piece holds at most 199 characters.
    EXPECT_TRUE(SymConvertCode128Text((std::string(199, 'a') + "^1").c_str(), GS1_128_AUTO));
    // 199 letters and the closing ^1 still fit in one piece; one more letter does not.
    EXPECT_FALSE(SymConvertCode128Text((std::string(200, 'a') + "^1").c_str(), GS1_128_AUTO));
}

TEST(Code128Encoding, ComputesCheckValueAndWidth)
{
    // ^B maps to the start value 104, and A and B to 33 and 34 in set B. The check value is (104 +
    // 33 x 1 + 34 x 2) mod 103 = 205 mod 103 = 102, as the Code 128 standard weights each value by
    // its position.
    const std::optional<std::string> values = Code128Values("^BAB");
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, std::string({104, 33, 34, 102}));
    // ^^ in set A is a literal caret, value 62 at index 1, right after the start value.
    EXPECT_EQ(Code128Values("^A^^")->at(1), 62) << "a literal caret";
    const std::optional<BarRow> row = EncodeCode128Annotated("^BAB", 3);
    ASSERT_TRUE(row);
    // Start, two data characters and check take 11 modules each and the stop takes 13, giving 57
    // modules; at module 3 that is 171.
    EXPECT_EQ(row->Width(), 3 * 57);
}

// Annotated texts whose symbol would carry something other than their data.
TEST(Code128Encoding, RefusesTextsThatWouldEncodeOtherData)
{
    // Each case is annotated text that must be refused, with the reason printed if it is accepted.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "too short"},
        {"^", "too short"},
        {"^1^1", "no start code"},
        {"^XAB", "no start code"},
        {"ABC", "no start escape"},
        {"^Aa", "lower case in set A reads as a control character"},
        {"^A`", "code 96 in set A"},
        {"^B\x01", "control character in set B"},
        {"^C123", "odd digit in set C"},
        {"^C12A4", "non-digit in set C"},
        {"^C12^2", "FNC2 in set C is the pair 97"},
        {"^C12^3", "FNC3 in set C is the pair 96"},
        {"^C12^S34", "shift in set C is the pair 98"},
        {"^C12^^", "caret in set C is the pair 62"},
        {"^C12^C34", "code C in set C is the pair 99"},
        {"^AAB^A", "code A in set A is FNC4"},
        {"^BAB^B", "code B in set B is FNC4"},
        {"^Ba^S", "shift with nothing to shift"},
        {"^Ba^S^1", "shift before a function character"},
        {"^Ba^Sa", "shifted lower case reads from set A"},
        {"^B\xC4", "character above 127"},
        {"^C^", "a caret in set C"},
        {"^B^x", "an unknown escape leaves no data: no reader reads the symbol"},
        {"^A^1^C^1", "nothing but function and code-set characters"},
    };
    // Module width 1 is enough here, since only refusal or acceptance is checked.
    for (const auto& c : cases)
        EXPECT_FALSE(EncodeCode128Annotated(c.text, 1)) << c.text << ": " << c.reason;

    // The character right after a shift comes from the other set.
    EXPECT_TRUE(EncodeCode128Annotated("^Ba^S\x01" "b", 1));
    EXPECT_TRUE(EncodeCode128Annotated("^A\x01^Sa", 1));
    EXPECT_TRUE(EncodeCode128Annotated("^C12^1^B^^", 1)) << "FNC1 and code B are legal in set C";
    // The same unknown escape is refused in ^B^x only because nothing else is left there; here AB
    // and 12 remain.
    EXPECT_TRUE(EncodeCode128Annotated("^B12^xAB", 1)) << "an unknown escape is dropped";
}

// One round trip: the mode, the input text, the text ZXing must return and its AIM symbology
// identifier. ]C1 marks a GS1 symbol, which begins with FNC1, and ]C0 marks a plain one.
struct DecodeCase {
    int mode;
    const char* text;
    const char* decoded;
    const char* identifier;
};

TEST(Code128Symbol, DecodesToItsData)
{
    // In GS1 cases, a ^1 inside the data reads back as the group separator \x1D. The leading FNC1
    // shows only in the ]C1 identifier, not in the text.
    const DecodeCase cases[] = {
        {C128_AUTO, "12345A", "12345A", "]C0"},
        {C128_AUTO, "Glyphmill 2024-06 label", "Glyphmill 2024-06 label", "]C0"},
        {C128_AUTO, "a\tb\x01" "cd^e", "a\tb\x01" "cd^e", "]C0"},
        {C128_AUTO, "ABC\x01\x02" "def", "ABC\x01\x02" "def", "]C0"},
        {C128_SET_A, "ABC^S" "d", "ABCd", "]C0"},
        {C128_SET_C, "123456", "123456", "]C0"},
        {GS1_128_AUTO, "0109501101020917^11723010310ABC123", "0109501101020917\x1D" "1723010310ABC123", "]C1"},
        {GS1_128_SET_C, "^10109501101020917", "0109501101020917", "]C1"},
        // A caret at the end begins no escape: it is data, as the readable text shows it.
        {C128_SET_B, "50%^", "50%^", "]C0"},
        {C128_ANNOTATED, "^BAB^", "AB^", "]C0"},
        // FNC1 only after a variable-length element, none after fixed-length ones
        // (3103, 7003) or at the end; four-digit identifiers.
        {GS1_128_AUTO, "310300125010ABC-123^121A1B2", "310300125010ABC-123\x1D" "21A1B2", "]C1"},
        {GS1_128_AUTO, "010950110102091710ABC^170032301031000" "8020REF42",
         "010950110102091710ABC\x1D" "70032301031000" "8020REF42", "]C1"},
        // Code set C with an odd element string, its last digit in set B, as the
        // barcode's data preparation writes it.
        {GS1_128_SET_C, "0109501101020917^11012^B3^12112", "0109501101020917\x1D" "10123\x1D" "2112", "]C1"},
    };
    for (const DecodeCase& c : cases) {
        const SymbolBitmap symbol = SymRenderCode128(c.mode, c.text, 2, 0, 60, 0, 0, 0);
        ASSERT_TRUE(symbol) << c.text;
        // The reader is limited to Code 128, so a symbol it read as another format would not
        // count.
        const test::ZXingResult result = test::DecodeWithZXing(*symbol, {ZXing::BarcodeFormat::Code128});
        ASSERT_TRUE(result.valid) << c.text;
        EXPECT_EQ(result.text, c.decoded) << c.text;
        EXPECT_EQ(result.symbologyIdentifier, c.identifier) << c.text;
    }
}

// Texts mixing control characters, lower case and digit runs of every length: the
// optimiser's choice always encodes, and the symbol reads back as the text.
TEST(Code128Symbol, EveryAsciiTextRoundTrips)
{
    // The fixed seed gives the same 150 texts on every run, so a failure can be repeated.
    std::mt19937 random(128);
    // The pieces cover control characters, both cases, DEL, a caret that must be escaped, and
    // digit runs of one to five, so both odd and even runs occur.
    const std::string pieces[] = {"\x01", "\x1F", "a", "~", "\x7F", "A", "^", " ", "1", "12", "123", "1234", "12345"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 12);
    for (int i = 0; i < 150; ++i) {
        std::string text;
        for (int n = count(random); n > 0; --n)
            text += pieces[pick(random)];
        const std::optional<std::string> annotated = OptimizeCode128Text(text);
        ASSERT_TRUE(annotated) << text;
        // The optimiser's output is drawn as SYM_CODE128_ANNOTATED. The round trip therefore
        // covers optimisation and encoding alone, without a conversion mode.
        const SymbolBitmap symbol = SymRenderLinear(SYM_CODE128_ANNOTATED, annotated->c_str(), 2, 0, 0, 30, 0, 0, 0);
        ASSERT_TRUE(symbol) << *annotated;
        const test::ZXingResult result = test::DecodeWithZXing(*symbol, {ZXing::BarcodeFormat::Code128});
        ASSERT_TRUE(result.valid) << *annotated;
        // The comparison is with the raw text, not the annotated one, so the escaping must also
        // undo itself on reading.
        EXPECT_EQ(result.text, text) << *annotated;
    }
}

TEST(Code128Symbol, FailsWhereTheConvertedTextCannotBeRendered)
{
    // Each refused case must give no bitmap at all, not an empty or partial one.
    EXPECT_FALSE(SymRenderCode128(C128_AUTO, "", 2, 0, 60, 0, 0, 0));
    EXPECT_FALSE(SymRenderCode128(C128_SET_A, "abc", 2, 0, 60, 0, 0, 0)) << "lower case in set A";
    EXPECT_FALSE(SymRenderCode128(C128_SET_C, "12A", 2, 0, 60, 0, 0, 0)) << "letter in set C";
    EXPECT_FALSE(SymRenderCode128(GS1_128_AUTO, "^1", 2, 0, 60, 0, 0, 0));
    EXPECT_FALSE(SymRenderCode128(C128_AUTO, "caf\xC3\xA9", 2, 0, 60, 0, 0, 0)) << "bytes above 127";
    // The converted text may hold at most 100 characters.
    EXPECT_TRUE(SymRenderCode128(C128_SET_B, std::string(98, 'x').c_str(), 1, 0, 10, 0, 0, 0));
    EXPECT_FALSE(SymRenderCode128(C128_SET_B, std::string(99, 'x').c_str(), 1, 0, 10, 0, 0, 0));
}

} // namespace
} // namespace glyph
