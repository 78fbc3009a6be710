#include "barcode/Maxicode.h"
#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <string>

namespace glyph {
namespace {

MaxiGrid Modules(const std::string& data)
{
    const auto codewords = MaxicodeCodewords(data);
    EXPECT_TRUE(codewords) << data;
    return codewords ? MaxicodeModules(*codewords) : MaxiGrid{};
}

MaxiGrid ZintModules(const std::string& data)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_MAXICODE;
    symbol->option_1 = 4;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    EXPECT_LT(error, ZINT_ERROR) << symbol->errtxt;
    MaxiGrid grid{};
    for (int r = 0; r < kMaxiRows; ++r)
        for (int c = 0; c < kMaxiColumns; ++c)
            grid[r][c] = ((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0;
    return grid;
}

// zxing reports Maxicode text as Latin-1 characters; back to the bytes they stand for.
std::string Latin1Bytes(const std::string& utf8)
{
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        }
    }
    return bytes;
}

SymbolBitmap Render(const std::string& data, int module, int rotation = 0, int mirror = 0)
{
    return SymRenderMaxicode(data.data(), static_cast<int>(data.size()), 0, module, rotation, mirror, 0);
}

TEST(Maxicode, ModulesEqualLibzintWhereTheEncodersChooseAlike)
{
    // Data within one code set, with and without a run of digits for numeric
    // compression: both encoders make the same codewords.
    for (const std::string data : {"HELLO WORLD", "MAXICODE 4 TEST", "ORDER 123456789012 SHIP", "abc def xyz"})
        EXPECT_TRUE(Modules(data) == ZintModules(data)) << data;
}

TEST(Maxicode, ZXingReadsTheData)
{
    const std::string cases[] = {
        "Glyphmill label 42",
        "Mixed CASE, digits 1234567890123 and symbols !@#$%^&*()[]{}",
        "ctrl\x01\x1b tab\t and Latin-1 \xC4\xD6\xDC\xE4\xF6\xFC\xA9\x85\x9f",
        ToCodePage("汉信码和条码打印"), // GB18030 bytes travel as bytes
    };
    for (const std::string& data : cases) {
        const SymbolBitmap symbol = Render(data, 4);
        ASSERT_TRUE(symbol) << data;
        const test::ZXingResult result =
            test::DecodeWithZXing(*symbol, {.formats = ZXing::BarcodeFormat::MaxiCode, .quietZone = 20, .pure = true});
        ASSERT_TRUE(result.valid) << data;
        EXPECT_EQ(Latin1Bytes(result.text), data);
    }
}

TEST(Maxicode, DifferentDataGiveDifferentSymbolsOfOneSize)
{
    const SymbolBitmap a = Render("ABC", 1);
    const SymbolBitmap b = Render("XYZ", 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Width(), 90);
    EXPECT_EQ(a->Height(), 100);
    EXPECT_EQ(b->Width(), 90);
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(*Render("ABC", 1) == *a);

    // Module 3: cells 12 dots high and 10 wide.
    CSize size;
    ASSERT_EQ(SymMeasureMaxicode(&size, "ABC", 3, 0, 3, 90), 1);
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 300);
}

TEST(Maxicode, EachDarkModuleIsAHexagonAtItsCell)
{
    // Module 5: cells 20 high, 17 wide, rows 15 apart, odd rows shifted by 8; the
    // hexagon (15 wide, 17 high) starts 2 dots right and 2 down in its cell.
    const std::string data = "CELL CHECK 0123";
    const SymbolBitmap symbol = Render(data, 5);
    ASSERT_TRUE(symbol);
    const MaxiGrid grid = Modules(data);
    for (int r = 0; r < kMaxiRows; ++r) {
        for (int c = 0; c < kMaxiColumns; ++c) {
            const int x = c * 17 + (r % 2 ? 8 : 0) + 2 + 7;
            const int y = (r / 2) * 30 + (r % 2 ? 15 : 0) + 2 + 8;
            if (r >= 9 && r <= 23 && c >= 7 && c <= 21)
                continue; // bullseye area: rings, orientation modules
            EXPECT_EQ(symbol->IsBlack(x, y), grid[r][c]) << r << "," << c;
        }
    }
    // The bullseye: centre (246, 250), the first ring from 10 to 23 dots out.
    EXPECT_FALSE(symbol->IsBlack(246, 250));
    EXPECT_TRUE(symbol->IsBlack(246 + 15, 250));
    EXPECT_TRUE(symbol->IsBlack(246, 250 - 15));
}

TEST(Maxicode, CapacityOfModeFour)
{
    EXPECT_TRUE(EncodeMaxicodeMessage(std::string(93, 'A')));
    EXPECT_FALSE(EncodeMaxicodeMessage(std::string(94, 'A')));
    // Nine digits take six codewords: 15 x 9 + 3 digits fill 93 codewords.
    EXPECT_TRUE(EncodeMaxicodeMessage(std::string(138, '7')));
    EXPECT_FALSE(EncodeMaxicodeMessage(std::string(139, '7')));
    // Bytes of sets C-E cost a shift each unless three or more come in a row.
    EXPECT_EQ(EncodeMaxicodeMessage("A\xC4" "B")->size(), 4u);
    EXPECT_EQ(EncodeMaxicodeMessage("\xC4\xC5\xC6")->size(), 5u);
    EXPECT_FALSE(Render(std::string(94, 'A'), 2));
}

TEST(Maxicode, RefusedInput)
{
    struct Case {
        const char* why;
        const char* data;
        int length, module, rotation;
    };
    const Case cases[] = {
        {"no data", nullptr, 3, 2, 0},
        {"length 0", "ABC", 0, 2, 0},
        {"negative length", "ABC", -3, 2, 0},
        {"module 0", "ABC", 3, 0, 0},
        {"negative module", "ABC", 3, -2, 0},
        {"rotation 45", "ABC", 3, 2, 45},
        {"too large for a bitmap", "ABC", 3, 400, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SymRenderMaxicode(c.data, c.length, 0, c.module, c.rotation, 0, 0)) << c.why;
        CSize size{7, 7};
        EXPECT_EQ(SymMeasureMaxicode(&size, c.data, c.length, 0, c.module, c.rotation), 0) << c.why;
        EXPECT_EQ(size.cx, 0) << c.why;
    }
}

} // namespace
} // namespace glyph
