#include "barcode/CheckDigits.h"
#include "barcode/SymbolRender.h"
#include "LinearTestSupport.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

// A GTIN-14 with its check digit.
std::string Gtin14(const char* first13)
{
    return std::string(first13) + SymMod10CheckDigit(first13);
}

TEST(Itf14, DecodesWithEveryBearerKind)
{
    const std::string data = Gtin14("1540014128876");
    for (int bearer : {0, 1, 2}) {
        const SymbolBitmap symbol = SymRenderItf14(data.c_str(), 2, 0, 5, 80, bearer, 3, 10, 0, 0, 0);
        ASSERT_TRUE(symbol) << bearer;
        const test::ZXingResult result = test::DecodeWithZXing(*symbol, {ZXing::BarcodeFormat::ITF});
        ASSERT_TRUE(result.valid) << bearer;
        EXPECT_EQ(result.text, data) << bearer;
    }
}

TEST(Itf14, BarRowMatchesLibzint)
{
    // zint computes the check digit of 13 digits itself.
    const SymbolBitmap symbol = SymRenderItf14(Gtin14("1540014128876").c_str(), 1, 0, 3, 1, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(test::BitmapModules(*symbol, 0), test::TrimSpaces(test::ZintRowModules(BARCODE_ITF14, "1540014128876")));
}

TEST(Itf14, BearersFrameTheSymbol)
{
    const std::string data = Gtin14("1540014128876");
    const SymbolBitmap plain = SymRenderItf14(data.c_str(), 3, 0, 9, 60, 0, 2, 10, 0, 0, 0);
    const SymbolBitmap box = SymRenderItf14(data.c_str(), 3, 0, 9, 60, 1, 2, 10, 0, 0, 0);
    const SymbolBitmap bars = SymRenderItf14(data.c_str(), 3, 0, 9, 60, 2, 2, 10, 0, 0, 0);
    ASSERT_TRUE(plain && box && bars);
    EXPECT_EQ(box->Width(), plain->Width() + 2 * 3 * (2 + 10));
    EXPECT_EQ(bars->Width(), plain->Width() + 2 * 3 * 10);
    const std::string solid(static_cast<std::size_t>(box->Width()), '1');
    for (int y : {0, 5, 54, 59})
        EXPECT_EQ(test::BitmapModules(*box, y), solid) << y;
    // Between the horizontal bearers: vertical bearers, quiet zones, the plain row.
    const std::string inner = std::string(6, '1') + std::string(30, '0') + test::BitmapModules(*plain, 0) +
                              std::string(30, '0') + std::string(6, '1');
    for (int y : {6, 30, 53})
        EXPECT_EQ(test::BitmapModules(*box, y), inner) << y;
    EXPECT_EQ(test::BitmapModules(*bars, 0), std::string(static_cast<std::size_t>(bars->Width()), '1'));
    EXPECT_EQ(test::BitmapModules(*bars, 6), std::string(30, '0') + test::BitmapModules(*plain, 0) + std::string(30, '0'));
}

TEST(Itf14, OddTextGetsALeadingZero)
{
    const SymbolBitmap odd = SymRenderItf14("1234567890123", 1, 0, 3, 5, 0, 0, 0, 0, 0, 0);
    const SymbolBitmap even = SymRenderItf14("01234567890123", 1, 0, 3, 5, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(odd && even);
    EXPECT_EQ(*odd, *even);
}

TEST(Itf14, FailsOnInvalidArguments)
{
    const std::string tooLong(101, '1');
    const struct {
        const char* text;
        int narrow, wide, height, bearer, bearerWidth, quiet, rotation;
        const char* reason;
    } cases[] = {
        {nullptr, 2, 5, 60, 1, 2, 10, 0, "no text"},
        {"", 2, 5, 60, 1, 2, 10, 0, "empty"},
        {tooLong.c_str(), 1, 2, 60, 0, 0, 0, 0, "over 100 digits"},
        {"1234567890123A", 2, 5, 60, 1, 2, 10, 0, "a letter"},
        {"12345678901231", 2, 5, 60, 1, 2, 10, 45, "rotation 45"},
        {"12345678901231", 0, 5, 60, 1, 2, 10, 0, "narrow 0"},
        {"12345678901231", 2, 5, 0, 1, 2, 10, 0, "height 0"},
        {"12345678901231", 2, 7, 60, 1, 2, 10, 0, "wide above 3 x narrow"},
        {"12345678901231", 2, 5, 20, 1, 5, 10, 0, "bearers of half the height"},
        {"12345678901231", 2, 5, 20, 2, 6, 10, 0, "bearers over half the height"},
        {"12345678901231", 2, 5, 60, 1, -1, 10, 0, "negative bearer width"},
        {"12345678901231", 2, 5, 60, 1, 2, -1, 0, "negative quiet zone"},
        {"12345678901231", 2, 5, 60, 1, 2, 2000000000, 0, "quiet zone wider than any symbol"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SymRenderItf14(c.text, c.narrow, 0, c.wide, c.height, c.bearer, c.bearerWidth, c.quiet,
                                    c.rotation, 0, 0))
            << c.reason;
        CSize size{1, 1};
        EXPECT_EQ(SymMeasureItf14(&size, c.text, c.narrow, 0, c.wide, c.height, c.bearer, c.bearerWidth, c.quiet,
                                  c.rotation, 0),
                  0)
            << c.reason;
    }
    // Just below half the height, and any thickness without bearers, still render.
    EXPECT_TRUE(SymRenderItf14("12345678901231", 2, 0, 5, 21, 1, 5, 10, 0, 0, 0));
    EXPECT_TRUE(SymRenderItf14("12345678901231", 2, 0, 5, 20, 0, 50, 10, 0, 0, 0));
}

} // namespace
} // namespace glyph
