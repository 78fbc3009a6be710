// Data preparation and readable lines of barcode objects, one table over the
// symbologies: lengths, legal characters, check characters, code-set fixes.
#include "objects/BarcodeData.h"

#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "support/ZXingDecode.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace glyph {
namespace {

struct PrepareCase {
    const char* name;
    std::function<void(CBarcodeSettings&)> setup;
    std::string input;
    std::string prepared;
    std::string readable;
    bool replaced = false;
};

void Sym(CBarcodeSettings& s, int id) { s.m_nSymbology = id; }

const std::string k78Ones(78, '1');

const PrepareCase kCases[] = {
    {"empty text stays empty", [](auto& s) { Sym(s, SYM_EAN13); }, "", "", ""},
    {"EAN-13 short text padded to 12", [](auto& s) { Sym(s, SYM_EAN13); }, "123", "000000000123", "000000000123"},
    {"EAN-13 typed check digit dropped", [](auto& s) { Sym(s, SYM_EAN13); }, "5901234123457", "590123412345",
     "590123412345"},
    {"EAN-13 two-digit add-on: check digit between dropped",
     [](auto& s) { Sym(s, SYM_EAN13), s.m_nAddOn = BCADDON_2; }, "590123412345712", "59012341234512",
     "59012341234512"},
    {"EAN-13 five-digit add-on: short text padded to 17",
     [](auto& s) { Sym(s, SYM_EAN13), s.m_nAddOn = BCADDON_5; }, "123", "00000000000000123", "00000000000000123"},
    {"UPC-A cut to 11", [](auto& s) { Sym(s, SYM_UPCA); }, "036000291452", "03600029145", "03600029145"},
    {"UPC-E gets number system 0", [](auto& s) { Sym(s, SYM_UPCE); }, "12345678", "0234567", "0234567"},
    {"EAN-8 illegal character becomes 0", [](auto& s) { Sym(s, SYM_EAN8); }, "12#4", "0001204", "0001204", true},
    {"Code 39 illegal character becomes 0", [](auto& s) { Sym(s, SYM_CODE39); }, "12#4", "1204", "1204", true},
    {"Code 39 modulo 43", [](auto& s) { Sym(s, SYM_CODE39), s.m_nCheckOption = BCCHECK_MOD43; }, "CODE39",
     "CODE39W", "CODE39W"},
    {"Code 39 start and stop shown", [](auto& s) { Sym(s, SYM_CODE39), s.m_bShowStartStop = 1; }, "123", "123",
     "*123*"},
    {"Code 39 at 80 characters makes room for the check",
     [](auto& s) { Sym(s, SYM_CODE39), s.m_nCheckOption = BCCHECK_MOD10; }, std::string(79, '0') + "55555",
     std::string(80, '0'), std::string(80, '0')},
    {"Code 39 check that cannot be weighed adds nothing",
     [](auto& s) { Sym(s, SYM_CODE39), s.m_nCheckOption = BCCHECK_MOD10; }, "AB1", "AB1", "AB1"},
    {"ITF odd length gets a leading 0", [](auto& s) { Sym(s, SYM_ITF25); }, "123", "0123", "0123"},
    {"ITF modulo 10 then even", [](auto& s) { Sym(s, SYM_ITF25), s.m_nCheckOption = BCCHECK_MOD10; }, "123", "1236",
     "1236"},
    {"Code 25 modulo 10", [](auto& s) { Sym(s, SYM_CODE25), s.m_nCheckOption = BCCHECK_MOD10; }, "123", "1236",
     "1236"},
    {"Codabar start and stop added and hidden", [](auto& s) { Sym(s, SYM_CODABAR); }, "123", "A123A", "123"},
    {"Codabar start and stop forced", [](auto& s) { Sym(s, SYM_CODABAR), s.m_nCodabarStart = 2, s.m_nCodabarStop = 3; },
     "123", "B123C", "123"},
    {"Codabar modulo 10 before the stop", [](auto& s) { Sym(s, SYM_CODABAR), s.m_nCheckOption = BCCHECK_MOD10; },
     "123", "A1236A", "1236"},
    {"Codabar start and stop shown", [](auto& s) { Sym(s, SYM_CODABAR), s.m_bShowStartStop = 1; }, "a1-2b", "a1-2b",
     "a1-2b"},
    {"Codabar illegal inner character", [](auto& s) { Sym(s, SYM_CODABAR); }, "A1X2B", "A102B", "102", true},
    // The check digit replaces the last data digit and is computed over the rest.
    {"Codabar at 80 characters: check over the data that remains",
     [](auto& s) { Sym(s, SYM_CODABAR), s.m_nCheckOption = BCCHECK_MOD10; }, "A" + k78Ones + "A",
     "A" + k78Ones.substr(0, 77) + "5A", k78Ones.substr(0, 77) + "5"},
    {"Code 128 set C odd length gets a leading 0", [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_SET_C; },
     "123", "0123", "0123"},
    {"Code 128 set B: a two-byte character becomes two 0s",
     [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_SET_B; }, "12中4", "12004", "12004", true},
    {"Code 128 automatic keeps every character", [](auto& s) { Sym(s, SYM_CODE128); }, "a中^1", "a中^1", "a中^1"},
    {"Code 128 annotated readable line", [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_ANNOTATED; },
     "AB^^C^1D", "AB^^C^1D", "AB^CD"},
    {"Code 128 annotated: a caret at the end stays",
     [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_ANNOTATED; }, "AB^", "AB^", "AB^"},
    // GS1 element strings are never changed: an odd piece ends in code set B.
    {"GS1-128 set C: odd piece ends in set B, next piece back in C",
     [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_SET_C, s.m_bGS1 = 1; }, "123^145", "12^B3^1^C45",
     "12345"},
    {"GS1-128 set C: odd text without FNC1",
     [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_SET_C, s.m_bGS1 = 1; }, "10123", "1012^B3",
     "10123"},
    {"GS1-128 set C: even pieces unchanged",
     [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_SET_C, s.m_bGS1 = 1; }, "^11234^15678",
     "^11234^15678", "12345678"},
    {"GS1-128 set C: one-digit pieces",
     [](auto& s) { Sym(s, SYM_CODE128), s.m_nCode128Set = BC128_SET_C, s.m_bGS1 = 1; }, "1^12^134", "^B1^12^1^C34",
     "1234"},
    {"ITF-14 check digit appended", [](auto& s) { Sym(s, SYM_ITF14); }, "15400141288763", "15400141288763",
     "15400141288763"},
    {"ITF-14 without check digit keeps 14 digits",
     [](auto& s) { Sym(s, SYM_ITF14), s.m_bItf14CheckDigit = 0; }, "15400141288769", "15400141288769",
     "15400141288769"},
    {"ITF-14 without check digit pads 13 digits",
     [](auto& s) { Sym(s, SYM_ITF14), s.m_bItf14CheckDigit = 0; }, "1540014128876", "01540014128876",
     "01540014128876"},
    {"DataBar 13 digits get the check digit", [](auto& s) { Sym(s, SYM_DATABAR); }, "0950110153000",
     "09501101530003", "09501101530003"},
    {"DataBar 14 digits: check recomputed", [](auto& s) { Sym(s, SYM_DATABAR); }, "09501101530009",
     "09501101530003", "09501101530003"},
    {"DataBar 15 digits: last 13 with 01", [](auto& s) { Sym(s, SYM_DATABAR); }, "990950110153000",
     "0109501101530003", "0109501101530003"},
    {"DataBar 01 and 14 digits: check recomputed", [](auto& s) { Sym(s, SYM_DATABAR); }, "0109501101530009",
     "0109501101530003", "0109501101530003"},
    {"DataBar short text padded", [](auto& s) { Sym(s, SYM_DATABAR); }, "1", "00000000000017", "00000000000017"},
    {"DataBar expanded passes unchanged", [](auto& s) { Sym(s, SYM_DATABAR), s.m_nDataBarVariant = 5; },
     "(01)12", "(01)12", "(01)12"},
    {"QR Code keeps every character", [](auto& s) { Sym(s, SYM_QRCODE); }, "汉字 A", "汉字 A", "汉字 A"},
};

void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }

class PrepareTable : public testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareTable, PreparesAndReads)
{
    const PrepareCase& c = GetParam();
    CBarcodeSettings s;
    c.setup(s);
    bool replaced = !c.replaced;
    const std::string prepared = s.PrepareData(c.input, &replaced);
    EXPECT_EQ(prepared, c.prepared);
    EXPECT_EQ(s.MakeReadableBase(prepared), c.readable);
    EXPECT_EQ(replaced, c.replaced);
}

INSTANTIATE_TEST_SUITE_P(Symbologies, PrepareTable, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(BarcodeSettings, Classification)
{
    struct Row {
        int symbology;
        int variant;
        int option4;
        int addOn;
        bool linear;
        bool twoD;
        int printerSymbology;
    };
    const Row rows[] = {
        {SYM_CODE128, 0, 0, 0, true, false, SYM_CODE128},
        {SYM_EAN13, 0, 0, BCADDON_2, true, false, SYM_PRINTER_EANUPC_ADDON},
        {SYM_UPCE, 0, 0, BCADDON_5, true, false, SYM_PRINTER_EANUPC_ADDON},
        {SYM_ITF14, 0, 0, BCADDON_2, true, false, SYM_ITF14}, // add-on means nothing here
        {SYM_QRCODE, 0, 0, 0, false, true, SYM_QRCODE},
        {SYM_HANXIN, 0, 0, 0, false, true, SYM_HANXIN},
        {SYM_DATABAR, 0, 0, 0, true, false, SYM_DATABAR},
        {SYM_DATABAR, 2, 0, 0, true, true, SYM_DATABAR},
        {SYM_DATABAR, 4, 1, 0, true, true, SYM_DATABAR},
        {SYM_DATABAR, 7, 1, 0, true, false, SYM_DATABAR},
    };
    for (const Row& r : rows) {
        CBarcodeSettings s;
        s.m_nSymbology = r.symbology;
        s.m_nDataBarVariant = r.variant;
        s.m_nDataBarOption4 = r.option4;
        s.m_nAddOn = r.addOn;
        SCOPED_TRACE(testing::Message() << r.symbology << '/' << r.variant << '/' << r.option4);
        EXPECT_EQ(s.IsLinear(), r.linear);
        EXPECT_EQ(s.IsTwoDimensional(), r.twoD);
        EXPECT_EQ(s.GetPrinterSymbology(), r.printerSymbology);
    }
}

TEST(BarcodeSettings, SymbolBytesFollowTheUtf8OptionFor2DOnly)
{
    CBarcodeSettings s;
    s.m_nSymbology = SYM_QRCODE;
    EXPECT_EQ(s.GetSymbolBytes("中", true), "中");
    EXPECT_EQ(s.GetSymbolBytes("中", false), ToCodePage("中"));
    s.m_nSymbology = SYM_CODE128;
    EXPECT_EQ(s.GetSymbolBytes("中", true), ToCodePage("中"));
}

// The prepared GS1 text in code set C is a valid symbol whose element strings are
// exactly the user's: a scanner reads the lot "123" and the serial "45".
TEST(BarcodeSettings, Gs1SetCOddPiecesDecodeUnchanged)
{
    CBarcodeSettings s;
    s.m_nSymbology = SYM_CODE128;
    s.m_nCode128Set = BC128_SET_C;
    s.m_bGS1 = 1;
    for (const auto& [data, expected] : {std::pair{"10123^12145", "10123\x1D" "2145"},
                                         std::pair{"1^12^134", "1\x1D" "2\x1D" "34"},
                                         std::pair{"0109501101530003", "0109501101530003"}}) {
        const std::string prepared = s.PrepareData(data);
        const SymbolBitmap symbol = SymRenderCode128(s.GetCode128Mode(), prepared.c_str(), 2, 0, 60, 0, 0, 0);
        ASSERT_TRUE(symbol) << prepared;
        const test::ZXingResult decoded = test::DecodeWithZXing(*symbol);
        ASSERT_TRUE(decoded.valid) << prepared;
        EXPECT_EQ(decoded.symbologyIdentifier, "]C1") << prepared;
        EXPECT_EQ(decoded.bytes, expected) << prepared;
    }
}

} // namespace
} // namespace glyph
