// The printer-driver toolkit: units and number text, rotation codes, the Code 128
// walker, packed rows and their hex text, vendor settings records.
#include "barcode/Code128.h"
#include "barcode/Symbology.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/PrinterBitmap.h"
#include "printing/languages/RotationCodes.h"
#include "printing/languages/VendorRecord.h"
#include "printing/languages/ZplFormat.h"
#include "services/DevMode.h"
#include "support/BitmapText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace glyph {
namespace {

TEST(DriverUnits, RatioTextRoundsToTenthsWithADecimalPoint)
{
    struct Case {
        int ratio;
        const char* text;
    };
    const Case cases[] = {{300, "3.0"}, {250, "2.5"}, {275, "2.8"}, {224, "2.2"}, {225, "2.3"}, {0, "0.0"}, {1000, "10.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(RatioText(c.ratio), c.text) << c.ratio;
}

TEST(DriverUnits, NumberTextIgnoresADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh makes de_DE.UTF-8";
    std::string command;
    AppendCommand(command, "^BY%d,%s^PQ%d", ModuleToDots(1000, 203), RatioText(250).c_str(), 12345);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(command, "^BY2,2.5^PQ12345");
}

TEST(DriverUnits, ModuleAndInchConversionsRoundHalvesAway)
{
    EXPECT_EQ(ModuleToDots(1000, 203), 2);   // 10 mil at 203 dpi: 2.03 dots
    EXPECT_EQ(ModuleToDots(1478, 203), 3);   // 3.0003
    EXPECT_EQ(ModuleToDots(1000, 300), 3);
    EXPECT_EQ(MmToInchHundredths(2540), 100); // 25.40 mm on the program's 25.402 mm inch
    EXPECT_EQ(MmToInchHundredths(12701), 500);
}

TEST(DriverUnits, LongCommandsAreWrittenWhole)
{
    std::string out = "x";
    const std::string data(1000, 'A');
    AppendCommand(out, "^FD%s^FS", data.c_str());
    EXPECT_EQ(out, "x^FD" + data + "^FS");
}

TEST(RotationCodes, QuarterTurnsWrapRound)
{
    EXPECT_EQ(RotationCode(kZplRotation, 0), 'N');
    EXPECT_EQ(RotationCode(kZplRotation, 1), 'B');
    EXPECT_EQ(RotationCode(kZplRotation, 2), 'I');
    EXPECT_EQ(RotationCode(kZplRotation, 3), 'R');
    EXPECT_EQ(RotationCode(kZplRotation, 5), 'B');
    EXPECT_EQ(RotationCode(kZplRotation, -1), 'R');
}

TEST(Code128Walker, TranslatesAnnotatedTextThroughTheLanguageTable)
{
    struct Case {
        const char* annotated;
        const char* zpl;
        const char* why;
    };
    const Case cases[] = {
        {"^B12^^3", ">:12><3", "a literal caret"},
        {"^C12^134", ">;12>834", "FNC1 inside set C"},
        {"^A^1AB^2^3^SxY", ">9>8AB>3>2>4xY", "function characters and a shift"},
        {"^Ba>b_c~", ">:a>0b_c~", "'>' is an invocation; '_' and '~' are data"},
        {"^C12^B3^1^C45", ">;12>63>8>545", "GS1 set C: an odd last digit in set B, then back to C"},
        {"^BA^xB", ">:AB", "an unknown escape goes with its character, as in the encoder"},
        {"^BAB^", ">:AB", "a lone caret at the end carries nothing"},
        {"^XAB", "", "no start code"},
        {"", "", "nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkCode128(c.annotated, kZplCode128), c.zpl) << c.why;
}

TEST(Code128Walker, ConvertsByModeBeforeWalking)
{
    EXPECT_EQ(ConvertCode128("12345A", C128_AUTO, kZplCode128), ">;1234>65A");
    EXPECT_EQ(ConvertCode128("1234^1AB", GS1_128_AUTO, kZplCode128), ">;>81234>8>6AB");
    // GS1-128 data prepared for set C: the odd piece "123" ends in set B.
    EXPECT_EQ(ConvertCode128("12^B3^1^C45", GS1_128_SET_C, kZplCode128), ">;>812>63>8>545");
    EXPECT_TRUE(Code128Values("^C^112^B3^1^C45").has_value()) << "the library encodes the same text";
    EXPECT_EQ(ConvertCode128("", C128_AUTO, kZplCode128), "");
}

TEST(PrinterBitmap, RowsArePackedBlackFirstWithSpareBitsCleared)
{
    const CMonoBitmap bitmap = test::BitmapFromText("1100000001\n"
                                                    "0000000000\n"
                                                    "1111111111\n");
    const PackedBitmap packed = PackBlackRows(bitmap);
    ASSERT_EQ(packed.rowBytes, 2) << "10 dots take two bytes";
    ASSERT_EQ(packed.height, 3);
    EXPECT_EQ(HexText(packed.Row(0)), "C040");
    EXPECT_EQ(HexText(packed.Row(1)), "0000");
    EXPECT_EQ(HexText(packed.Row(2)), "FFC0") << "the six bits beyond the width stay clear";
    EXPECT_TRUE(PackBlackRows(CMonoBitmap()).IsEmpty());
}

TEST(PrinterBitmap, HexTextIsUpperCaseHighNibbleFirst)
{
    const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(HexText(bytes), "000FA5FF");
}

CDevMode BlockWith(std::uint16_t spec, std::uint16_t driver, std::size_t privateBytes)
{
    CDevMode dm;
    dm.SetSpecVersion(spec);
    dm.SetDriverVersion(driver);
    dm.SetPrivatePart(std::vector<std::uint8_t>(privateBytes, 0));
    return dm;
}

TEST(VendorRecord, LayoutsAreKnownByTheirHeaderFields)
{
    static constexpr VendorLayout kLayouts[] = {
        {0x0401, 0x0701, 8, 1, 156, 8},
        {0x0401, 0x0703, 6, 4, 156, 8}, // never whole: 156 + 6 bytes
        {0x0401, std::nullopt, std::nullopt, 2, 160, 0},
        {0x0400, std::nullopt, std::nullopt, 3, 150, 4},
    };
    struct Case {
        std::uint16_t spec;
        std::uint16_t driver;
        std::size_t extra;
        int record; // 0: none
    };
    // A matching layout cut short gives nothing; no later layout is tried for it.
    const Case cases[] = {{0x0401, 0x0701, 8, 1}, {0x0401, 0x0701, 9, 2}, {0x0401, 0x0702, 8, 2},
                          {0x0401, 0x0703, 6, 0}, {0x0400, 0x0701, 8, 3}, {0x0300, 0x0701, 8, 0}};
    for (const Case& c : cases) {
        const CDevMode dm = BlockWith(c.spec, c.driver, c.extra);
        const auto record = FindVendorRecord(&dm, kLayouts);
        EXPECT_EQ(record ? record->Record() : 0, c.record) << std::hex << c.spec << ' ' << c.driver << ' ' << c.extra;
    }
    EXPECT_FALSE(FindVendorRecord(nullptr, kLayouts));
}

TEST(VendorRecord, FieldsOutsideTheBlockReadAsNothing)
{
    CDevMode dm = BlockWith(0x0401, 1, 10); // 166 bytes
    ASSERT_TRUE(dm.Write<std::int32_t>(160, -2));
    ASSERT_TRUE(dm.Write<std::int16_t>(164, 0x1234));
    const VendorRecord record(dm, 0, 156);
    EXPECT_EQ(record.Int32(4), -2);
    EXPECT_EQ(record.Int16(8), 0x1234);
    EXPECT_EQ(record.Byte(9), 0x12);
    EXPECT_FALSE(record.Int32(8)) << "two of its bytes lie past the block";
    EXPECT_FALSE(record.Byte(10));
}

} // namespace
} // namespace glyph
