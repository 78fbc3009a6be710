#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "LinearTestSupport.h"
#include "support/BitmapText.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

using ZXing::BarcodeFormat;

// EAN-13 at n = 2, H = 100 with digits: data bars in rows 0-79, guard bars down to
// row 89, digits from row 80, the margins' digits at x = 0 and past the bars.
TEST(EanUpcLayout, Ean13WithDigits)
{
    const SymbolBitmap symbol = SymRenderLinear(SYM_EAN13, "590123412345", 2, 0, 0, 100, 0, 0, SYM_TEXT_DIGITS);
    const SymbolBitmap bars = SymRenderLinear(SYM_EAN13, "590123412345", 2, 0, 0, 100, 0, 0, 0);
    ASSERT_TRUE(symbol && bars);
    ASSERT_EQ(symbol->Width(), 226);
    ASSERT_EQ(symbol->Height(), 100);
    const std::string barRow = test::BitmapModules(*bars, 0);
    for (int y = 0; y < 80; ++y)
        ASSERT_EQ(test::BitmapModules(*symbol, y), barRow) << "row " << y;
    // The centre guard's bars (modules 55 and 57) run down to row 89 and no further.
    for (int x : {110, 114}) {
        for (int y = 80; y < 90; ++y)
            EXPECT_TRUE(symbol->IsBlack(x, y)) << x << "," << y;
        for (int y = 90; y < 100; ++y)
            EXPECT_FALSE(symbol->IsBlack(x, y)) << x << "," << y;
    }
    // Digit 1 stands in the left margin below the bars; digits 2-7 start at x = 24.
    const CRect firstDigit = test::InkBounds(test::BitmapFromText(test::BitmapToText(*symbol, CRect(0, 0, 18, 100))));
    EXPECT_GE(firstDigit.top, 80);
    EXPECT_FALSE(firstDigit.IsRectEmpty());
    EXPECT_NE(test::BitmapToText(*symbol, CRect(24, 90, 100, 100)), test::BitmapToText(*bars, CRect(24, 90, 100, 100)));
}

TEST(EanUpcLayout, NoDigitsBelowTwelveModules)
{
    const SymbolBitmap symbol = SymRenderLinear(SYM_EAN13, "590123412345", 2, 0, 0, 23, 0, 0, SYM_TEXT_DIGITS);
    const SymbolBitmap bars = SymRenderLinear(SYM_EAN13, "590123412345", 2, 0, 0, 23, 0, 0, 0);
    ASSERT_TRUE(symbol && bars);
    EXPECT_EQ(*symbol, *bars);
    for (int y = 1; y < 23; ++y)
        ASSERT_EQ(test::BitmapModules(*symbol, y), test::BitmapModules(*symbol, 0));
}

// The add-on's digits stand above its bars, which end level with the main symbol's
// guard bars.
TEST(EanUpcLayout, AddOnBarsEndWithTheGuards)
{
    const SymbolBitmap symbol = SymRenderEanUpc(SYM_EAN13, "590123412345712", 1, 2, 0, 100, 0, 0, SYM_TEXT_DIGITS);
    ASSERT_TRUE(symbol);
    ASSERT_EQ(symbol->Width(), 2 * 133);
    const int addOnGuard = 2 * 113; // the add-on's first bar
    EXPECT_FALSE(symbol->IsBlack(addOnGuard, 19)) << "digit zone";
    EXPECT_TRUE(symbol->IsBlack(addOnGuard, 20));
    EXPECT_TRUE(symbol->IsBlack(addOnGuard, 89));
    EXPECT_FALSE(symbol->IsBlack(addOnGuard, 90));
    EXPECT_TRUE(symbol->IsBlack(2 * 9, 89)) << "the main symbol's first guard bar";
    EXPECT_FALSE(symbol->IsBlack(2 * 9, 90));
    const CRect digits = test::InkBounds(test::BitmapFromText(test::BitmapToText(*symbol, CRect(addOnGuard, 0, 266, 20))));
    EXPECT_FALSE(digits.IsRectEmpty()) << "the add-on's digits";
}

struct AddOnCase {
    int symbology;
    const char* text;
    int addOn;
    int modules;
    BarcodeFormat format;
    const char* decoded;
    const char* zintText;
};

constexpr AddOnCase kAddOnCases[] = {
    {SYM_EAN13, "59012341234512", 1, 133, BarcodeFormat::EAN13, "5901234123457 12", "590123412345+12"},
    {SYM_EAN13, "590123412345052495", 2, 160, BarcodeFormat::EAN13, "5901234123457 52495", "590123412345+52495"},
    {SYM_UPCA, "0360002914521", 1, 133, BarcodeFormat::UPCA, "036000291452 21", "03600029145+21"},
    {SYM_UPCA, "0360002914503", 1, 133, BarcodeFormat::UPCA, "036000291452 03", "03600029145+03"},
    {SYM_EAN8, "963850712345", 2, 128, BarcodeFormat::EAN8, "96385074 12345", "9638507+12345"},
    {SYM_EAN8, "9638507486420", 2, 128, BarcodeFormat::EAN8, "96385074 86420", "9638507+86420"},
    {SYM_UPCE, "012345699", 1, 87, BarcodeFormat::UPCE, "01234565 99", "0123456+99"},
    {SYM_UPCE, "0123456567890", 2, 114, BarcodeFormat::UPCE, "01234565 67890", "0123456+67890"},
};

// The composite reads with its add-on, and its bar row is libzint's (add-on gap 9
// modules after EAN-13 and UPC-A, 7 after EAN-8 and UPC-E).
TEST(EanUpcAddOn, DecodesAndMatchesLibzint)
{
    for (const AddOnCase& c : kAddOnCases) {
        const SymbolBitmap symbol = SymRenderEanUpc(c.symbology, c.text, c.addOn, 2, 0, 80, 0, 0, SYM_TEXT_DIGITS);
        ASSERT_TRUE(symbol) << c.text;
        EXPECT_EQ(symbol->Width(), 2 * c.modules) << c.text;
        test::ZXingOptions options;
        options.formats = c.format;
        options.readAddOn = true;
        const test::ZXingResult result = test::DecodeWithZXing(*symbol, options);
        ASSERT_TRUE(result.valid) << c.text;
        EXPECT_EQ(result.text, c.decoded) << c.text;

        const SymbolBitmap bars = SymRenderEanUpc(c.symbology, c.text, c.addOn, 1, 0, 1, 0, 0, 0);
        ASSERT_TRUE(bars);
        const int zint = c.symbology == SYM_UPCA ? BARCODE_UPCA : c.symbology == SYM_UPCE ? BARCODE_UPCE : BARCODE_EANX;
        const int gap = c.symbology == SYM_EAN13 || c.symbology == SYM_UPCA ? 9 : 7;
        EXPECT_EQ(test::TrimSpaces(test::BitmapModules(*bars, 0)),
                  test::TrimSpaces(test::ZintRowModules(zint, c.zintText, gap)))
            << c.text;
    }
}

// Every turn and mirror of a composite is the same turn and mirror of the unturned
// composite: the add-on is on top at 90 degrees, and a left-right mirror puts it on
// the other side of the main symbol.
TEST(EanUpcAddOn, TurnsAndMirrorsAsOneSymbol)
{
    for (const AddOnCase& c : {kAddOnCases[0], kAddOnCases[4]}) {
        const SymbolBitmap plain = SymRenderEanUpc(c.symbology, c.text, c.addOn, 1, 0, 40, 0, 0, SYM_TEXT_DIGITS);
        ASSERT_TRUE(plain);
        for (int rotation : {0, 90, 180, 270}) {
            for (int mirror : {0, 1, 2}) {
                const SymbolBitmap turned =
                    SymRenderEanUpc(c.symbology, c.text, c.addOn, 1, 0, 40, rotation, mirror, SYM_TEXT_DIGITS);
                const SymbolBitmap expected = RotateMirrorBitmap(*plain, rotation, mirror);
                ASSERT_TRUE(turned && expected);
                EXPECT_EQ(*turned, *expected) << c.text << " " << rotation << "/" << mirror;
            }
        }
    }
    const SymbolBitmap upright = SymRenderEanUpc(SYM_EAN13, "59012341234512", 1, 1, 0, 40, 90, 0, 0);
    const SymbolBitmap addOn = SymRenderLinear(SYM_ADDON2, "12", 1, 0, 0, 40, 90, 0, 0);
    ASSERT_TRUE(upright && addOn);
    EXPECT_EQ(test::BitmapToText(*upright, CRect(0, 0, 40, 20)), test::BitmapToText(*addOn)) << "add-on on top";
}

TEST(EanUpcAddOn, SplitsTheTextByItsLength)
{
    // The main part is the text's first 8 characters, checked; the add-on its last 5.
    const SymbolBitmap composite = SymRenderEanUpc(SYM_EAN8, "9638507012345", 2, 1, 0, 1, 0, 0, 0);
    const SymbolBitmap main = SymRenderLinear(SYM_EAN8, "96385074", 1, 0, 0, 1, 0, 0, 0);
    const SymbolBitmap addOn = SymRenderLinear(SYM_ADDON5, "12345", 1, 0, 0, 1, 0, 0, 0);
    ASSERT_TRUE(composite && main && addOn);
    EXPECT_EQ(test::BitmapModules(*composite, 0), test::BitmapModules(*main, 0) + test::BitmapModules(*addOn, 0));

    const struct {
        int symbology;
        const char* text;
        int addOn;
        const char* reason;
    } failures[] = {
        {SYM_EAN13, "5901234123457123", 1, "16 characters fit neither split"},
        {SYM_EAN13, "59012341234", 1, "main part too short"},
        {SYM_UPCA, "036000291452123", 2, "15 characters"},
        {SYM_EAN13, "5901234123457AB", 1, "letters in the add-on"},
        {SYM_EAN13, "590123412345712", 3, "add-on kind 3"},
        {SYM_CODE39, "590123412345712", 1, "not EAN/UPC"},
        {SYM_CODE39, "ABC", 0, "not EAN/UPC, no add-on"},
        {SYM_ADDON2, "12", 0, "an add-on alone"},
        {SYM_EAN13, nullptr, 1, "no text"},
        {SYM_EAN13, "590123412345712", 1, "rotation 45 (below)"},
    };
    for (const auto& f : failures) {
        const int rotation = f.reason[0] == 'r' ? 45 : 0;
        EXPECT_FALSE(SymRenderEanUpc(f.symbology, f.text, f.addOn, 2, 0, 50, rotation, 0, 0)) << f.reason;
        CSize size{1, 1};
        EXPECT_EQ(SymMeasureEanUpc(&size, f.symbology, f.text, f.addOn, 2, 0, 50, rotation, 0), 0) << f.reason;
        EXPECT_EQ(size, CSize{}) << f.reason;
    }
}

} // namespace
} // namespace glyph
