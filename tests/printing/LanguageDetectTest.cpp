#include "printing/LanguageDetect.h"
#include "printing/PrinterModels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace glyph {
namespace {

struct DetectCase {
    const char* driverName;
    PRINTLANGUAGE language;
    const char* brand;
    int makerGroup;
    int modelNumber;
    int speedLow;
    int speedHigh;
    int printMethodKind;
    const char* why;
};

class DetectLanguageTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectLanguageTest, GivesLanguageBrandModelAndSpeeds)
{
    const DetectCase& c = GetParam();
    const DetectedLanguage d = DetectLanguage(c.driverName);
    EXPECT_EQ(d.language, c.language) << c.why;
    EXPECT_EQ(d.brand, c.brand) << c.why;
    EXPECT_EQ(d.makerGroup, c.makerGroup) << c.why;
    EXPECT_EQ(d.modelNumber, c.modelNumber) << c.why;
    EXPECT_EQ(d.speedLow, c.speedLow) << c.why;
    EXPECT_EQ(d.speedHigh, c.speedHigh) << c.why;
    EXPECT_EQ(d.printMethodKind, c.printMethodKind) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Names, DetectLanguageTest, testing::Values(
    DetectCase{"Zebra ZM400 (203 dpi)", PL_ZPL, "Zebra", 0, 0, 0, 0, 0, "signature prefix"},
    DetectCase{"ZEBRA ZM400", PL_ZPL, "Zebra", 0, 0, 0, 0, 0, "signature prefixes ignore case"},
    DetectCase{"Zebra LP2844", PL_EPL, "Zebra", 3, 55, 0, 0, 0, "the table beats the Zebra prefix; brand still Zebra"},
    DetectCase{"zebra lp2844", PL_ZPL, "Zebra", 0, 0, 0, 0, 0, "the table is case-sensitive"},
    DetectCase{"Zebra EPL2 Label Printer", PL_EPL, "Zebra", 0, 0, 0, 0, 0, "scheduler's EPL2 driver"},
    DetectCase{"Zebra ZPL Label Printer", PL_ZPL, "Zebra", 0, 0, 0, 0, 0, "scheduler's ZPL driver"},
    DetectCase{"Zebra CPCL Label Printer", PL_WINDOWS, "Zebra", 0, 0, 0, 0, 0, "no CPCL driver: not ZPL"},
    DetectCase{"Datamax I-4208", PL_DPL, "", 2, 19, 0, 0, 0, "table row with its own language"},
    DetectCase{"Datamax E-3202", PL_WINDOWS, "", 2, 13, 0, 0, 0, "table language 13 has no driver"},
    DetectCase{"Intermec 3100", PL_WINDOWS, "", 9, 45, 0, 0, 0, "table language 12 beats the Intermec rule"},
    DetectCase{"EasyCoder 3240", PL_IPL, "", 9, 17, 20, 80, 0, "IPL rows bring a speed range"},
    DetectCase{"TSC TTP-244 Pro", PL_TSPL, "Tsc", 0, 0, 0, 0, 0, "signature before the TSC T rule"},
    DetectCase{"TSC TTP-244ME", PL_TSPL, "Tsc", 4, 16, 0, 0, 0, "table row"},
    DetectCase{"TOSHIBA B-EX4T1", PL_TEC, "TEC", 0, 0, 0, 0, 0, "signature"},
    DetectCase{"Farsun Label Printer", PL_FARSUN, "Farsun", 0, 0, 0, 0, 0, "the catalogue turns 102 into PPLB"},
    DetectCase{"300DPI Label", PL_PPL, "Postek", 0, 0, 0, 0, 0, "signature"},
    DetectCase{"Label Dr 200", PL_PPLB, "Argox", 0, 0, 0, 0, 0, "signature with a space"},
    DetectCase{"Label Dr.300", PL_PPLA, "", 0, 0, 10, 60, 0, "rule with a dot"},
    DetectCase{"BY BTP-2200", PL_BPLA, "", 0, 0, 35, 55, 2, "rule with speeds and a fixed print method"},
    DetectCase{"Godex EZ-1100", PL_EZPL, "", 0, 0, 0, 0, 0, "rule"},
    DetectCase{"Godex EZ-2 203dpi", PL_WINDOWS, "", 0, 0, 0, 0, 0, "whole names excepted from the Godex rule"},
    DetectCase{"POSTEK G3000", PL_PPL, "", 0, 0, 0, 0, 0, "rule ignoring case"},
    DetectCase{"Intermec PF8t", PL_EPL, "", 0, 0, 0, 0, 0, "rule on the first 8 characters"},
    DetectCase{"EasyCoder PD41", PL_WINDOWS, "", 0, 0, 0, 0, 0, "the easycoder rule is lower case"},
    DetectCase{"FARS 200", PL_FASA, "", 0, 0, 0, 0, 0, "rule"},
    DetectCase{"Generic PDF Printer", PL_WINDOWS, "", 0, 0, 0, 0, 0, "nothing matches"},
    DetectCase{"", PL_WINDOWS, "", 0, 0, 0, 0, 0, "empty name"}),
    [](const testing::TestParamInfo<DetectCase>& info) {
        std::string name = std::to_string(info.index) + "_";
        for (const char* c = info.param.driverName; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(DpiFromDriverName, ReadsTheNumberBeforeDpi)
{
    const std::map<std::string, int> cases{
        {"Zebra ZM400 (203 dpi)", 203},
        {"Label 300DPI", 300},
        {"Label  600   dpi", 600},
        {"hidpi model 300dpi", 300},    // the first "dpi" has no number
        {"dpi", 0},
        {"Label 300", 0},
        {"Label 0 dpi", 0},
        {"Label 99999999999 dpi", 0},   // not a resolution, and no overflow
        {"Label 9601 dpi", 0},
    };
    for (const auto& [name, dpi] : cases)
        EXPECT_EQ(DpiFromDriverName(name), dpi) << name;
}

TEST(PrinterModels, LookupIsExactAndCopiesTheRow)
{
    PRINTERMODEL row{};
    const int index = LookupPrinterModel("Zebra LP2844", row);
    ASSERT_GE(index, 0);
    EXPECT_STREQ(row.name, "Zebra LP2844");
    EXPECT_EQ(row.makerGroup, MODELGROUP_ZEBRA);
    EXPECT_EQ(row.language, PL_EPL);
    EXPECT_EQ(LookupPrinterModel("zebra lp2844", row), -1);
    EXPECT_EQ(LookupPrinterModel("Zebra 888-TT", row), -1) << "the table's name has two spaces";
    EXPECT_GE(LookupPrinterModel("Zebra  888-TT", row), 0);
}

TEST(PrinterModels, NumbersCountUpWithinEachGroupAndNamesAreUnique)
{
    std::map<int, int> lastNumber;
    std::set<std::string> names;
    for (const auto& row : PrinterModels()) {
        EXPECT_EQ(row.modelNumber, ++lastNumber[row.makerGroup]) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate " << row.name;
    }
    // The SATO driver picks head widths by these numbers.
    PRINTERMODEL row{};
    for (const auto& [name, number] : std::map<std::string, int>{{"SATO CL412", 3}, {"SATO CL612e", 8}}) {
        ASSERT_GE(LookupPrinterModel(name, row), 0) << name;
        EXPECT_EQ(row.makerGroup, MODELGROUP_SATO);
        EXPECT_EQ(row.modelNumber, number) << name;
    }
}

} // namespace
} // namespace glyph
