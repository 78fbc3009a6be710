#include "printing/PrinterFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

std::string NamesAndCodes(PRINTLANGUAGE language, int dpi)
{
    std::string text;
    for (const auto& row : GetPrinterFonts(language, dpi))
        text += std::string(row.name) + "=" + row.code + ";";
    return text;
}

// The band decides which metrics a group carries; the first font's cell tells them apart.
TEST(PrinterFonts, ResolutionBandsPickTheirGroup)
{
    struct Case {
        PRINTLANGUAGE language;
        int dpi;
        PRINTLANGUAGE sameAsLanguage;
        int sameAsDpi;
        bool same;
    };
    const Case cases[] = {
        {PL_ZPL, 152, PL_ZPL, 203, false},
        {PL_ZPL, 179, PL_ZPL, 152, true},
        {PL_ZPL, 180, PL_ZPL, 203, true},
        {PL_ZPL, 249, PL_ZPL, 203, true},
        {PL_ZPL, 250, PL_ZPL, 300, true},
        {PL_ZPL, 600, PL_ZPL, 300, true},
        {PL_ZPL, 300, PL_ZPL, 203, false},
        {PL_DPL, 350, PL_DPL, 300, true},
        {PL_DPL, 351, PL_DPL, 203, true},
        {PL_DPL, 300, PL_DPL, 203, false},
        {PL_DPL4, 300, PL_DPL, 300, true},
        {PL_DPL16, 203, PL_DPL, 203, true},
        {PL_TEC, 406, PL_TEC, 203, true},
        {PL_TEC, 600, PL_TEC, 203, false},
        {PL_TEC, 600, PL_TEC, 300, false},
        {PL_TEC, 300, PL_TEC, 203, false},
        {PL_TSC, 300, PL_TSPL, 203, true},
        {PL_EPL, 300, PL_EPL, 203, false},
    };
    for (const auto& c : cases) {
        const auto a = GetPrinterFonts(c.language, c.dpi);
        const auto b = GetPrinterFonts(c.sameAsLanguage, c.sameAsDpi);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a.data() == b.data(), c.same)
            << c.language << "@" << c.dpi << " vs " << c.sameAsLanguage << "@" << c.sameAsDpi;
    }
}

TEST(PrinterFonts, LanguagesWithoutResidentFontsGiveNone)
{
    for (const PRINTLANGUAGE language : {PL_WINDOWS, PL_RASTER, PL_LEDEN, PL_FARSUN, PL_IMAGE, PL_PICTURE_FILES, PL_NONE, 12})
        EXPECT_TRUE(GetPrinterFonts(language, 203).empty()) << language;
}

// Documents store these names; a changed letter loses the font of saved labels.
TEST(PrinterFonts, NamesAndCodesAreSpelledAsStored)
{
    EXPECT_EQ(NamesAndCodes(PL_ZPL, 203),
              "Zebra Scalable=0;Zebra Font A=A;Zebra Font B=B;Zebra Font C=C;Zebra Font F=F;"
              "Zebra Font G=G;Zebra OCR A=H;Zebra OCR B=E;");
    EXPECT_EQ(NamesAndCodes(PL_TSPL, 203), "Tsc Font 1=1;TSc Font 2=2;Tsc Font 3=3;Tsc Font 4=4;TSc Font 5=5;");
    EXPECT_EQ(NamesAndCodes(PL_DPL, 300),
              "Datamax Scalable=9;Datamax Font 0=0;Datamax Font 1=1;Datamax Font 2=2;Datamax Font 3=3;"
              "Datamax Font 4=4;Datamax Font 5=5;Datamax Font 6=6;Datamax OCR A=7;Datamax OCR B=8;");
    EXPECT_EQ(NamesAndCodes(PL_EZPL, 203), "EZ CG Triumvirate=9;EZ Font I=I;");
    EXPECT_EQ(NamesAndCodes(PL_IPL, 300),
              "Intermec Font 0=0;Intermec OCR=1;Intermec Font 2=2;Intermec Font 7=7;Intermec Font 20=20;"
              "Intermec Font 21=21;Intermec Font 22=22;Intermec OCR-A=23;Intermec OCR-B=24;");
    EXPECT_EQ(NamesAndCodes(PL_SATO, 203),
              "SATO Font U=U;SATO Font S=S;SATO Font M=M;SATO Font WB=WB1;SATO Font WL=WL1;SATO Font XB=XB1;"
              "SATO Font XL=XL1;SATO Font XM=XM;SATO Font XS=XS;SATO Font XU=XU;SATO OCR A=OA;SATO OCR B=OB;");
    std::string fasa = NamesAndCodes(PL_SATO, 300);
    for (auto at = fasa.find("SATO"); at != std::string::npos; at = fasa.find("SATO", at))
        fasa.replace(at, 4, "FARSUN");
    EXPECT_EQ(NamesAndCodes(PL_FASA, 300), fasa);
    EXPECT_EQ(NamesAndCodes(PL_EPL, 203),
              "Intermec Font 1=1;Intermec Font 2=2;Intermec Font 3=3;Intermec Font 4=4;Intermec Font 5=5;");
    EXPECT_EQ(NamesAndCodes(PL_PPLB, 300),
              "Argox Font 1=1;Argox Font 2=2;Argox Font 3=3;Argox Font 4=4;Argox Font 5=5;");
    EXPECT_EQ(NamesAndCodes(PL_PPL, 203),
              "Postek Font 1=1;Postek Font 2=2;Postek Font 3=3;Postek Font 4=4;Postek Font 5=5;"
              "Postek Font 6=6;Postek Font 6(Turetype)=6;");
    const std::string tec = NamesAndCodes(PL_TEC, 203);
    EXPECT_EQ(tec.substr(0, 24), "TEC Font A=A;TEC Font B=");
    EXPECT_NE(tec.find("TEC Font R=R;TEC OCR-A=S;TEC OCR-B=T;"), std::string::npos);
    EXPECT_EQ(GetPrinterFonts(PL_TEC, 203).size(), 20u);
    for (const PRINTLANGUAGE language : {PL_PPLA, PL_BPLA}) {
        const auto rows = GetPrinterFonts(language, 203);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_STREQ(rows[0].code, "9");
        EXPECT_STREQ(rows[9].code, "8");
    }
    EXPECT_STREQ(GetPrinterFonts(PL_BPLA, 203)[1].name, "BY Font 0");
    EXPECT_STREQ(GetPrinterFonts(PL_PPLA, 203)[8].name, "Argox OCR A");
}

TEST(PrinterFonts, FixedRowsCarryTheirFullMetrics)
{
    struct Expected {
        PRINTLANGUAGE language;
        const char* name;
        const char* face;
        const char* code;
        int charsetAndPitch;
        std::vector<int> metrics;
    };
    const Expected rows[] = {
        {PL_ZPL, "Zebra Scalable", "Arial", "0", 0x2200, {36, 36, 0, 1, 700, 3, 1, 1, 10, 1500, 10, 1500}},
        {PL_ZPL, "Zebra Font A", "Courier New", "A", 0x3200, {9, 5, 1, 1, 400, 1, 10, 10, 0, 0, 0, 0}},
        {PL_DPL, "Datamax Scalable", "Arial", "9", 0x2200, {36, 14, 0, 1, 400, 4, 24, 24, 0, 0, 0, 0}},
        {PL_DPL, "Datamax Font 0", "Courier New", "0", 0x3200, {7, 5, 1, 1, 400, 1, 24, 24, 0, 0, 0, 0}},
        {PL_PPL, "Postek Font 6(Turetype)", "黑体", "6", 0x2200, {24, 12, 2, 0, 400, 7, 1, 1, 10, 1500, 10, 1500}},
    };
    for (const auto& expected : rows) {
        const PRINTERFONT* found = nullptr;
        for (const auto& row : GetPrinterFonts(expected.language, 203))
            if (std::string(row.name) == expected.name)
                found = &row;
        ASSERT_NE(found, nullptr) << expected.name;
        EXPECT_STREQ(found->face, expected.face);
        EXPECT_STREQ(found->code, expected.code);
        EXPECT_EQ(found->charsetAndPitch, expected.charsetAndPitch);
        const std::vector<int> metrics{found->cellHeight, found->cellWidth, found->gap, found->widthScaleFlag,
                                       found->weight, found->sizeKind, found->maxMagX, found->maxMagY,
                                       found->minWidth, found->maxWidth, found->minHeight, found->maxHeight};
        EXPECT_EQ(metrics, expected.metrics) << expected.name;
    }
}

// Sizes are computed from the base cell and the size-list kind: a zero cell or an
// unknown kind would divide by zero or offer no sizes.
TEST(PrinterFonts, EveryRowIsUsableByTheFontCatalogue)
{
    for (int language = 0; language < 256; ++language) {
        for (const int dpi : {152, 203, 300, 600}) {
            for (const auto& row : GetPrinterFonts(language, dpi)) {
                SCOPED_TRACE(std::string(row.name) + " @" + std::to_string(dpi));
                EXPECT_GT(row.cellHeight, 0);
                EXPECT_GT(row.cellWidth, 0);
                EXPECT_GE(row.sizeKind, 1);
                EXPECT_LE(row.sizeKind, 7);
                EXPECT_TRUE(row.weight == 400 || row.weight == 700);
                EXPECT_GE(row.maxMagX, 1);
                EXPECT_GE(row.maxMagY, 1);
                EXPECT_TRUE(row.CharsetKind() == PRINTERFONT_WESTERN || row.CharsetKind() == PRINTERFONT_SYMBOL);
                EXPECT_TRUE(row.PitchAndFamily() == 0x22 || row.PitchAndFamily() == 0x32);
                EXPECT_NE(*row.face, '\0');
                EXPECT_NE(*row.code, '\0');
                if (row.sizeKind == 3 || row.sizeKind == 7) {
                    EXPECT_LT(row.minWidth, row.maxWidth);
                    EXPECT_LT(row.minHeight, row.maxHeight);
                }
            }
        }
    }
}

TEST(PrinterFonts, BrandTakesThePlaceOfTheFirstWord)
{
    struct Case {
        const char* name;
        const char* brand;
        const char* shown;
    };
    const Case cases[] = {
        {"Argox Font 1", "Farsun", "Farsun Font 1"},
        {"TSc Font 2", "Tsc", "Tsc Font 2"},
        {"Zebra Font A", "", "Zebra Font A"},
        {"Scalable", "Zebra", "Scalable"},          // no space: unchanged
        {" Lead", "Zebra", " Lead"},                // a space only at the first character
        {"A B", "Zebra", "Zebra B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrinterFontShownName(c.name, c.brand), c.shown) << c.name << " / " << c.brand;
}

TEST(PrinterFonts, AddPrinterFontsHandsOverEveryRowUnderItsShownName)
{
    std::vector<std::string> shown;
    std::vector<const PRINTERFONT*> rows;
    AddPrinterFonts(PL_PPLB, 203, "Farsun", [&](const PRINTERFONT& row, const std::string& name) {
        rows.push_back(&row);
        shown.push_back(name);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Farsun Font 1", "Farsun Font 2", "Farsun Font 3", "Farsun Font 4",
                                               "Farsun Font 5"}));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], GetPrinterFonts(PL_PPLB, 203).data());

    bool called = false;
    AddPrinterFonts(PL_RASTER, 203, "Farsun", [&](const PRINTERFONT&, const std::string&) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
} // namespace glyph
