#include "barcode/CheckDigits.h"
#include "barcode/SymbolRender.h"
#include "LinearTestSupport.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

using ZXing::BarcodeFormat;

struct DecodeCase {
    int symbology;
    const char* text;
    int narrow;
    int wide;
    int flags;
    BarcodeFormat format;
    const char* decoded; // the data with the check digits the library computes
};

// Every symbology zxing-cpp reads, through SymRenderLinear.
constexpr DecodeCase kDecodeCases[] = {
    {SYM_CODE39, "CODE39-TEST $/+%.", 2, 5, 0, BarcodeFormat::Code39, "CODE39-TEST $/+%."},
    {SYM_CODE39, "lower 39", 1, 3, 0, BarcodeFormat::Code39, "LOWER 39"},
    {SYM_CODE39_FULL, "Full\tascii!", 2, 4, 0, BarcodeFormat::Code39, "Full\tascii!"},
    {SYM_CODE93, "CODE 93", 2, 0, 0, BarcodeFormat::Code93, "CODE 93"},
    {SYM_CODE93, "Mixed case @ 93!\x01", 2, 0, 0, BarcodeFormat::Code93, "Mixed case @ 93!\x01"},
    {SYM_CODABAR, "A40156B", 2, 5, 0, BarcodeFormat::Codabar, "A40156B"},
    {SYM_CODABAR, "c$-:/.+123d", 2, 4, 0, BarcodeFormat::Codabar, "C$-:/.+123D"},
    {SYM_ITF25, "1234567890", 2, 5, 0, BarcodeFormat::ITF, "1234567890"},
    {SYM_ITF25, "12345", 2, 6, 0, BarcodeFormat::ITF, "012345"},
    {SYM_CODE128, "Code 128 auto 123456", 2, 0, 0, BarcodeFormat::Code128, "Code 128 auto 123456"},
    {SYM_EAN128, "EAN128 987654", 2, 0, 0, BarcodeFormat::Code128, "EAN128 987654"},
    {SYM_CODE128_ANNOTATED, "^C1234^BAb", 2, 0, 0, BarcodeFormat::Code128, "1234Ab"},
    {SYM_EAN13, "590123412345", 2, 0, 3, BarcodeFormat::EAN13, "5901234123457"},
    {SYM_EAN13, "5901234123450", 2, 0, 0, BarcodeFormat::EAN13, "5901234123457"},
    {SYM_UPCA, "03600029145", 2, 0, 3, BarcodeFormat::UPCA, "036000291452"},
    {SYM_EAN8, "9638507", 2, 0, 3, BarcodeFormat::EAN8, "96385074"},
    {SYM_UPCE, "0123456", 2, 0, 3, BarcodeFormat::UPCE, "01234565"},
    {SYM_UPCE, "71234569", 2, 0, 0, BarcodeFormat::UPCE, "01234565"},
};

TEST(LinearSymbol, DecodesToItsDataWithComputedCheckDigits)
{
    for (const DecodeCase& c : kDecodeCases) {
        const SymbolBitmap symbol = SymRenderLinear(c.symbology, c.text, c.narrow, 0, c.wide, 80, 0, 0, c.flags);
        ASSERT_TRUE(symbol) << c.symbology << " " << c.text;
        test::ZXingOptions options;
        options.formats = c.format;
        options.code39FullAscii = c.symbology == SYM_CODE39_FULL;
        const test::ZXingResult result = test::DecodeWithZXing(*symbol, options);
        ASSERT_TRUE(result.valid) << c.symbology << " " << c.text;
        EXPECT_EQ(result.text, c.decoded) << c.symbology << " " << c.text;
    }
}

// A few symbols in every quarter turn and mirror: the turned bitmap still reads, and
// its size is the unturned one's, swapped for 90 and 270.
TEST(LinearSymbol, DecodesInEveryRotationAndMirror)
{
    const DecodeCase cases[] = {kDecodeCases[0], kDecodeCases[9], kDecodeCases[12], kDecodeCases[15]};
    for (const DecodeCase& c : cases) {
        const SymbolBitmap plain = SymRenderLinear(c.symbology, c.text, c.narrow, 0, c.wide, 80, 0, 0, c.flags);
        ASSERT_TRUE(plain);
        for (int rotation : {0, 90, 180, 270}) {
            for (int mirror : {0, 1, 2}) {
                const SymbolBitmap symbol =
                    SymRenderLinear(c.symbology, c.text, c.narrow, 0, c.wide, 80, rotation, mirror, c.flags);
                ASSERT_TRUE(symbol) << c.text << " " << rotation << "/" << mirror;
                const bool across = rotation % 180 != 0;
                EXPECT_EQ(symbol->Width(), across ? plain->Height() : plain->Width());
                EXPECT_EQ(symbol->Height(), across ? plain->Width() : plain->Height());
                const test::ZXingResult result = test::DecodeWithZXing(*symbol, {c.format});
                ASSERT_TRUE(result.valid) << c.text << " " << rotation << "/" << mirror;
                EXPECT_EQ(result.text, c.decoded) << c.text << " " << rotation << "/" << mirror;
            }
        }
    }
}

struct ZintCase {
    int symbology;
    const char* text;
    int wide; // with narrow 1
    int zintSymbology;
    const char* zintText;
};

// Where libzint makes the same elements, the bar rows agree module for module (zint
// ends some rows with a space, which is no part of the bars).
TEST(LinearSymbol, BarRowsMatchLibzint)
{
    const std::string zeds(30, 'Z');
    const ZintCase cases[] = {
        {SYM_CODE39, "CODE-39 $/+%", 2, BARCODE_CODE39, "CODE-39 $/+%"},
        {SYM_CODABAR, "A0123456789-$:/.+B", 2, BARCODE_CODABAR, "A0123456789-$:/.+B"},
        {SYM_CODABAR, "c12d", 2, BARCODE_CODABAR, "C12D"},
        {SYM_CODE93, "CODE93-TEST", 1, BARCODE_CODE93, "CODE93-TEST"},
        {SYM_CODE93, "lower!\x01 ~", 1, BARCODE_CODE93, "lower!\x01 ~"},
        {SYM_CODE93, zeds.c_str(), 1, BARCODE_CODE93, zeds.c_str()},
        {SYM_CODE25, "0123456789", 3, BARCODE_C25IND, "0123456789"},
        {SYM_CHINAPOST, "0123456789", 3, BARCODE_C25LOGIC, "0123456789"},
        {SYM_ITF25, "01234567", 3, BARCODE_C25INTER, "01234567"},
        {SYM_CODE128, "Glyphmill 12345678", 1, BARCODE_CODE128, "Glyphmill 12345678"},
    };
    for (const ZintCase& c : cases) {
        const SymbolBitmap symbol = SymRenderLinear(c.symbology, c.text, 1, 0, c.wide, 1, 0, 0, 0);
        ASSERT_TRUE(symbol) << c.text;
        const std::string zint = test::ZintRowModules(c.zintSymbology, c.zintText);
        ASSERT_FALSE(zint.empty()) << c.text;
        EXPECT_EQ(test::BitmapModules(*symbol, 0), test::TrimSpaces(zint)) << c.text;
    }
}

// Row widths in dots, by the formula of each structure, at narrow 2 and wide 5.
TEST(LinearSymbol, RowWidthsFollowTheElementStructure)
{
    const struct {
        int symbology;
        const char* text;
        int width;
    } cases[] = {
        {SYM_CODE39, "ABC", 2 * (7 * 3 + 13) + 3 * 5 * (3 + 2)},
        {SYM_CODE39_FULL, "a!", 2 * (7 * 5 + 6) + 3 * 5 * (5 + 1)}, // "+A/A": M = 5
        {SYM_CODE93, "AB", 2 * (9 * 2 + 37)},
        {SYM_CODABAR, "A1:B", 5 * (3 + 2 + 3 + 3) + 2 * (8 * 4 - 11 - 1)},
        {SYM_ITF25, "123", 5 * (2 * 4 + 1) + 3 * 2 * (4 + 2)},
        {SYM_CODE25, "12", 2 * (8 * 2 + 7) + 2 * 5 * (2 + 2)},
        {SYM_MATRIX25, "12", 2 * (4 * 2 + 9) + 2 * 5 * (2 + 1)},
        {SYM_CHINAPOST, "12", 2 * (4 * 2 + 6) + 5 * (2 * 2 + 1)},
        {SYM_ADDON2, "12", 2 * 20},
        {SYM_ADDON5, "12345", 2 * 47},
        {SYM_EAN13, "5901234123457", 2 * 113},
        {SYM_UPCA, "036000291452", 2 * 113},
        {SYM_EAN8, "96385074", 2 * 81},
        {SYM_UPCE, "01234565", 2 * 67},
    };
    for (const auto& c : cases) {
        CSize size;
        ASSERT_EQ(SymMeasureLinear(&size, c.symbology, c.text, 2, 0, 5, 10, 0, 0), 1) << c.text;
        EXPECT_EQ(size, (CSize{c.width, 10})) << c.symbology << " " << c.text;
    }
}

// Matrix 2 of 5 has no reader in zxing-cpp nor the same start in libzint: its
// elements as a literal, at narrow 1 and wide 2.
TEST(LinearSymbol, Matrix25Elements)
{
    const SymbolBitmap symbol = SymRenderLinear(SYM_MATRIX25, "05", 1, 0, 2, 1, 0, 0, 0);
    ASSERT_TRUE(symbol);
    //                                         start 10000  0 = 00110  5 = 10100  stop 10000
    EXPECT_EQ(test::BitmapModules(*symbol, 0), "110101" "0" "1011001" "0" "1101101" "0" "110101");
}

TEST(LinearSymbol, FailsOnEveryInvalidArgument)
{
    const std::string tooLong(101, 'A');
    const std::string hundred(100, 'x');
    const struct {
        int symbology;
        const char* text;
        int narrow, wide, height, rotation, mirror;
        const char* reason;
    } cases[] = {
        {SYM_PDF417, "ABC", 2, 5, 50, 0, 0, "not a linear symbology"},
        {SYM_QRCODE, "ABC", 2, 5, 50, 0, 0, "not a linear symbology"},
        {SYM_ITF14, "12345678901231", 2, 5, 50, 0, 0, "ITF-14 has its own entry"},
        {0, "ABC", 2, 5, 50, 0, 0, "no symbology"},
        {SYM_CODE39, nullptr, 2, 5, 50, 0, 0, "no text"},
        {SYM_CODE39, "", 2, 5, 50, 0, 0, "empty text"},
        {SYM_CODE39, tooLong.c_str(), 1, 2, 50, 0, 0, "over 100 characters"},
        {SYM_EAN13, "12345678901", 2, 0, 50, 0, 0, "EAN-13 needs 12 or 13 digits"},
        {SYM_EAN8, "123456789", 2, 0, 50, 0, 0, "EAN-8 needs 7 or 8 digits"},
        {SYM_ADDON2, "123", 2, 0, 50, 0, 0, "two-digit add-on needs 2 digits"},
        {SYM_CODE39, "ABC", 2, 5, 50, 45, 0, "rotation 45"},
        {SYM_CODE39, "ABC", 0, 0, 50, 0, 0, "narrow 0"},
        {SYM_CODE39, "ABC", 2, 5, 0, 0, 0, "height 0"},
        {SYM_CODE39, "ABC", 2, 3, 50, 0, 0, "wide below 2 x narrow"},
        {SYM_CODABAR, "A1B", 2, 7, 50, 0, 0, "wide above 3 x narrow"},
        {SYM_CODE39, "AB_C", 2, 5, 50, 0, 0, "underscore is not Code 39"},
        {SYM_CODE93, "caf\xC3\xA9", 2, 5, 50, 0, 0, "above 127"},
        {SYM_EAN13, "59012341234A", 2, 0, 50, 0, 0, "letter in EAN"},
        {SYM_CODABAR, "A123", 2, 5, 50, 0, 0, "last character not A-D"},
        {SYM_CODABAR, "A", 2, 5, 50, 0, 0, "a start with no stop"},
        {SYM_CODABAR, "A1x2B", 2, 5, 50, 0, 0, "letter between start and stop"},
        {SYM_CODE128_ANNOTATED, "^Aabc", 2, 0, 50, 0, 0, "lower case in set A"},
        {SYM_CODE39, "ABC", 2, 5, 50, 0, 3, "mirror 3"},
        {SYM_CODE39, "ABC", 2, 5, 40000, 0, 0, "taller than any symbol"},
        {SYM_CODE128, hundred.c_str(), 400, 0, 50, 0, 0, "wider than any symbol"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SymRenderLinear(c.symbology, c.text, c.narrow, 0, c.wide, c.height, c.rotation,
                                     c.mirror, 0))
            << c.reason;
        CSize size{7, 7};
        EXPECT_EQ(SymMeasureLinear(&size, c.symbology, c.text, c.narrow, 0, c.wide, c.height, c.rotation, 0),
                  c.mirror == 3 ? 1 : 0)
            << c.reason; // the measuring twin renders with mirror 0
        if (c.mirror != 3) {
            EXPECT_EQ(size, CSize{}) << c.reason;
        }
    }
    EXPECT_TRUE(SymRenderLinear(SYM_CODABAR, "a123b", 2, 0, 5, 50, 0, 0, 0));
    EXPECT_TRUE(SymRenderLinear(SYM_CODE39, "ABC", 2, 0, 6, 50, 0, 0, 0)) << "wide 3 x narrow";
}

TEST(LinearSymbol, CopiesAtMost101CharactersOfTheText)
{
    // A text of 150 characters is cut to 101 and then fails the length check; the
    // renderer never reads past what it copied.
    EXPECT_FALSE(SymRenderLinear(SYM_CODE93, std::string(150, 'A').c_str(), 1, 0, 0, 10, 0, 0, 0));
    EXPECT_TRUE(SymRenderLinear(SYM_CODE93, std::string(100, 'A').c_str(), 1, 0, 0, 10, 0, 0, 0));
}

// The measuring entries answer the size of the bitmap the rendering entries draw
// (they count modules instead of drawing), and fail where rendering fails.
TEST(LinearSymbol, MeasuringGivesTheRenderedSize)
{
    struct Case {
        int symbology;
        const char* text;
        int addOn;  // EAN/UPC through SymMeasureEanUpc
        int mode;   // Code 128 through SymMeasureCode128 (-1: not)
        int narrow;
        int wide;
        int height;
    };
    constexpr Case kCases[] = {
        {SYM_CODE128, "Lot 000120", 0, C128_AUTO, 2, 0, 40},
        {SYM_CODE128, "0123456789", 0, C128_AUTO, 3, 0, 40},
        {SYM_CODE128, "\xC0", 0, C128_AUTO, 2, 0, 40},                // not ASCII: no symbol
        {SYM_CODE128, "12345", 0, C128_SET_C, 2, 0, 40},               // odd digits in set C
        {SYM_EAN128, "(01)09501101530003", 0, -1, 2, 0, 40},
        {SYM_EAN128, "AB12", 0, -1, 16000, 0, 40},                     // wider than a symbol may be
        {SYM_CODE128_ANNOTATED, "\x01\x02", 0, -1, 2, 0, 40},
        {SYM_CODE39, "GM-42", 0, -1, 2, 5, 30},
        {SYM_CODE39, "GM-42", 0, -1, 2, 7, 30},                        // wide beyond 3 x narrow
        {SYM_EAN13, "590123412345", 0, -1, 2, 0, 60},
        {SYM_EAN13, "590123412345", 2, -1, 2, 0, 60},
        {SYM_UPCA, "03600029145212", 1, -1, 3, 0, 60},
        {SYM_UPCE, "0123456", 0, -1, 1, 0, 0},                        // no height
        {SYM_ITF25, "123456", 0, -1, 2, 5, 30},
    };
    for (const Case& c : kCases) {
        for (const int rotation : {0, 90, 180, 270, 45}) {
            SymbolBitmap drawn;
            CSize measured{-1, -1};
            int answer = 0;
            if (c.mode >= 0) {
                drawn = SymRenderCode128(c.mode, c.text, c.narrow, 0, c.height, rotation, 1, 0);
                answer = SymMeasureCode128(&measured, c.mode, c.text, c.narrow, 0, c.height, rotation, 0);
            } else if (c.symbology == SYM_EAN13 || c.symbology == SYM_UPCA || c.symbology == SYM_UPCE) {
                drawn = SymRenderEanUpc(c.symbology, c.text, c.addOn, c.narrow, 0, c.height, rotation, 2, 0);
                answer = SymMeasureEanUpc(&measured, c.symbology, c.text, c.addOn, c.narrow, 0, c.height, rotation, 0);
            } else {
                drawn = SymRenderLinear(c.symbology, c.text, c.narrow, 0, c.wide, c.height, rotation, 1, 0);
                answer = SymMeasureLinear(&measured, c.symbology, c.text, c.narrow, 0, c.wide, c.height, rotation, 0);
            }
            const CSize expected = drawn ? CSize{drawn->Width(), drawn->Height()} : CSize{};
            EXPECT_EQ(answer, drawn ? 1 : 0) << c.symbology << " " << c.text << " at " << rotation;
            EXPECT_EQ(measured, expected) << c.symbology << " " << c.text << " at " << rotation;
        }
    }
}

} // namespace
} // namespace glyph
