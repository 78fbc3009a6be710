/*
 * Tests the Code 39, mod-10 and Luhn-style check characters, the UPC-E to UPC-A expansion and the
 * table of legal characters per class, each against fixed expected values. Each check function
 * returns 0 for input it refuses, such as a character outside its set or a null pointer, instead
 * of a digit.
 */
#include "barcode/CheckDigits.h"
#include "barcode/Symbology.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(CheckDigits, ComputesEachCheckCharacter)
{
    EXPECT_EQ(SymCode39CheckChar("CODE39"), 'W') << "12+24+13+14+3+9 = 75, 75 mod 43 = 32";
    EXPECT_EQ(SymCode39CheckChar("code39"), 'W') << "lower case counts as upper case";
    // The expected value indexes the 43-character Code 39 set directly: A is 10, '-' 36, '1' 1,
    // space 38 and '%' 42, so 127 mod 43 = 41 picks '+'.
    EXPECT_EQ(SymCode39CheckChar("A-1 %"), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"[(10 + 36 + 1 + 38 + 42) % 43]);
    // An underscore is outside the set, so the whole text is refused with 0 rather than having
    // that character skipped.
    EXPECT_EQ(SymCode39CheckChar("AB_C"), 0);
    EXPECT_EQ(SymCode39CheckChar(nullptr), 0);

    EXPECT_EQ(SymMod10CheckDigit("123"), '6') << "3x3 + 2 + 3x1 = 14";
    EXPECT_EQ(SymMod10CheckDigit("590123412345"), '7') << "the EAN-13 check digit";
    EXPECT_EQ(SymMod10CheckDigit("03600029145"), '2') << "the UPC-A check digit";
    // A non-digit anywhere refuses the text rather than being skipped.
    EXPECT_EQ(SymMod10CheckDigit("12a"), 0);
    EXPECT_EQ(SymMod10CheckDigit(nullptr), 0);

    // Digits at even positions from the left are doubled: for an even count this is
    // not the common Luhn rule, for an odd count it is.
    EXPECT_EQ(SymLuhnCheckDigit("12"), '6') << "1 doubled gives 2, plus 2, 4 leaves 6";
    EXPECT_EQ(SymLuhnCheckDigit("7992739871"), '4') << "7, 9, 7, 9, 7 doubled (the common rule gives 3)";
    EXPECT_EQ(SymLuhnCheckDigit("123"), '0') << "odd length: 1 and 3 doubled, the common Luhn digit";
    EXPECT_EQ(SymLuhnCheckDigit("1x"), 0);
    EXPECT_EQ(SymLuhnCheckDigit(nullptr), 0);
}

// UPC-E stands for a UPC-A number chosen by its last data digit.
TEST(CheckDigits, ExpandsUpcE)
{
    const struct {
        const char* upce;
        const char* upca;
    } cases[] = {
        {"01234505", "01200000345"}, // d6 0-2: d1 d2 d6 0000 d3 d4 d5
        {"01234535", "01230000045"}, // d6 3
        {"01234545", "01234000005"}, // d6 4
        {"01234565", "01234500006"}, // d6 5-9
    };
    for (const auto& c : cases) {
        // The buffer holds exactly 11 characters with no room for a terminator, so the result is
        // compared as a string built from 11 characters.
        char upca[11];
        ExpandUpcE(c.upce, upca);
        EXPECT_EQ(std::string(upca, 11), c.upca) << c.upce;
    }
}

// Classes are the symbology constants and the Code 128 set constants; plain numbers such as 124,
// 120 and 100 are passed as classes too, and the expected 1 or 0 is what the function returns for
// them.
TEST(CheckDigits, TellsLegalCharactersByClass)
{
    const struct {
        int charClass;
        char character;
        int legal;
    } cases[] = {
        {SYM_CODE39, 'a', 1}, {SYM_CODE39, '%', 1}, {SYM_CODE39, '_', 0},
        {SYM_CODE128, '\x7F', 1}, {SYM_CODE93, '\x01', 1}, {SYM_CODE128, '\x80', 0},
        {SYM_EAN13, '7', 1}, {SYM_CHINAPOST, 'A', 0},
        {SYM_CODABAR, ':', 1}, {SYM_CODABAR, 'A', 0},
        {C128_SET_A, '\x1F', 1}, {C128_SET_A, '_', 1}, {C128_SET_A, '`', 0},
        {GS1_128_SET_B, ' ', 1}, {GS1_128_SET_B, '\x1F', 0}, {C128_SET_B, '\x7F', 1},
        {C128_SET_C, '^', 0}, {GS1_128_SET_C, '^', 1}, {GS1_128_SET_C, '5', 1},
        {124, '9', 1}, {120, 'A', 0},
        {100, '\x80', 1}, {SYM_PDF417, '\xFF', 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SymIsLegalChar(c.charClass, c.character), c.legal) << c.charClass << " '" << c.character << "'";

    // Codabar start and stop characters are A to D in either case; E, digits and the null
    // character are not.
    for (char c : {'A', 'D', 'a', 'd'})
        EXPECT_EQ(SymIsCodabarStartStop(c), 1) << c;
    for (char c : {'E', 'e', '1', '\0'})
        EXPECT_EQ(SymIsCodabarStartStop(c), 0) << c;
}

} // namespace
} // namespace glyph
