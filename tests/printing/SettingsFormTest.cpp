#include "printing/languages/SettingsForm.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

constexpr SettingsChoice kModes[] = {{-1, 0}, {0, 0}, {3, 0}};
constexpr SettingsConstant kSignature[] = {{160, 2, 0x5A5A}};
constexpr SettingsField kFields[] = {
    {1, 168, 4, 0, kModes, 0, 0, 1, -1},          // a choice, printer's setting first
    {2, 172, 4, 0, {}, 1, 12, 25400, 2 * 25400}, // a speed stored in 1/25400 in/s
    {3, 176, 1, 0x30, {}, 0, 3, 1, 0},           // two bits of a flags byte
    {4, 176, 1, 0x01, {}, 0, 1, 1, 1},           // another bit of the same byte
    {5, 56, 2, 0, {}, 0, 300, 1, 0},             // a public field (dmDefaultSource)
};
constexpr SettingsForm kForm{100, {0x0401, 0x0701, 40}, kSignature, kFields};

TEST(SettingsFormTest, WritesHeaderConstantsAndFieldsAndReadsThemBack)
{
    CDevMode base;
    base.SetDeviceName("Zebra ZM400");
    base.SetShort(CDevMode::offOrientation, 2);
    const SettingsValues values{3, 6 * 25400, 2, 0, 281};
    const CDevMode block = WriteSettingsForm(kForm, values, base);

    EXPECT_EQ(block.SpecVersion(), 0x0401);
    EXPECT_EQ(block.DriverVersion(), 0x0701);
    EXPECT_EQ(block.DriverExtra(), 40);
    EXPECT_EQ(block.TotalSize(), CDevMode::kPublicSize + 40);
    EXPECT_EQ(block.DeviceName(), "Zebra ZM400") << "public fields stay";
    EXPECT_EQ(block.GetShort(CDevMode::offOrientation), 2);
    EXPECT_EQ(block.Read<std::uint16_t>(160), 0x5A5A);
    EXPECT_EQ(block.Read<std::int32_t>(168), 3);
    EXPECT_EQ(block.Read<std::int32_t>(172), 6 * 25400);
    EXPECT_EQ(block.Read<std::uint8_t>(176), 0x20) << "bits 4-5 hold 2, bit 0 holds 0";
    EXPECT_EQ(block.GetShort(CDevMode::offDefaultSource), 281);

    const auto back = ReadSettingsForm(kForm, block);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0], 3);
    EXPECT_EQ((*back)[1], 6 * 25400);
    EXPECT_EQ((*back)[2], 2);
    EXPECT_EQ((*back)[3], 0);
    EXPECT_EQ((*back)[4], 281);
}

TEST(SettingsFormTest, ABlockWithoutTheHeaderOrSignatureCarriesNoForm)
{
    const CDevMode plain;
    EXPECT_FALSE(CarriesSettingsForm(kForm, plain));
    EXPECT_FALSE(ReadSettingsForm(kForm, plain));

    CDevMode written = WriteSettingsForm(kForm, InitialSettings(kForm), plain);
    EXPECT_TRUE(CarriesSettingsForm(kForm, written));
    written.Write<std::uint16_t>(160, 0);
    EXPECT_FALSE(CarriesSettingsForm(kForm, written)) << "the signature is part of the layout";
}

TEST(SettingsFormTest, AnotherDriversPrivatePartIsDroppedAndTheFormsOwnKept)
{
    CDevMode foreign;
    foreign.SetPrivatePart(std::vector<std::uint8_t>(60, 0xEE));
    const CDevMode fresh = WriteSettingsForm(kForm, InitialSettings(kForm), foreign);
    EXPECT_EQ(fresh.DriverExtra(), 40) << "the private part takes the form's size";
    EXPECT_EQ(fresh.Read<std::uint8_t>(CDevMode::kPublicSize), 0) << "another driver's bytes are not carried over";
    EXPECT_EQ(fresh.Read<std::uint8_t>(176), 0x01) << "bit 0 initial 1, bits 4-5 initial 0";

    CDevMode own = fresh;
    own.Write<std::uint8_t>(177, 0x42);
    own.Write<std::uint8_t>(176, 0x81);
    const CDevMode rewritten = WriteSettingsForm(kForm, {0, 2 * 25400, 3, 0, 0}, own);
    EXPECT_EQ(rewritten.Read<std::uint8_t>(177), 0x42) << "bytes of its own layout that no field writes stay";
    EXPECT_EQ(rewritten.Read<std::uint8_t>(176), 0xB0) << "bit 7 kept, bits 4-5 = 3, bit 0 = 0";
}

TEST(SettingsFormTest, RegistryAnswersPerLanguage)
{
    RegisterSettingsForm(PL_NONE, kForm);
    EXPECT_EQ(SettingsFormFor(PL_NONE), &kForm);
    EXPECT_EQ(SettingsFormFor(PL_IMAGE), nullptr);
}

} // namespace
} // namespace glyph
