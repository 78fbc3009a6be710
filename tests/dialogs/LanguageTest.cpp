#include "dialogs/Language.h"
#include "document/LabelPreset.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"
#include "document/LabelStock.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>

namespace glyph {
namespace {

TEST(Language, SystemLocaleToRow)
{
    struct Case { const char* locale; int row; };
    const Case cases[] = {
        {"zh_TW.UTF-8", 1}, {"zh_CN.UTF-8", 0}, {"zh_CN", 0}, {"zh_HK.UTF-8", 2}, {"zh_SG.GB2312", 2},
        {"de_DE.UTF-8", 4}, {"de_AT@euro", 4},  {"ru_RU.KOI8-R", 3}, {"es_MX.UTF-8", 5}, {"fr_CA", 6},
        {"cs_CZ.UTF-8", 7}, {"hu_HU", 8},       {"it_IT.UTF-8", 9}, {"en_GB.UTF-8", 2}, {"ja_JP.UTF-8", 2},
        {"C", 2},           {"POSIX", 2},       {"", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageRowOfLocale(c.locale), c.row) << c.locale;

    test::ScopedEnv all("LC_ALL", std::nullopt);
    test::ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
    test::ScopedEnv lang("LANG", "zh_TW.UTF-8");
    EXPECT_EQ(SystemLocaleName(), "de_DE.UTF-8");
    EXPECT_EQ(GetLanguageEntry(12).m_library, GetLanguageEntry(0).m_library) << "rows outside 0-9 are row 0";
    EXPECT_EQ(GetLanguageEntry(-1).m_nNameId, 14110);
}

class LanguagePackChoice : public ::testing::Test {
protected:
    void WritePack(const std::string& folder, int row, FileVersion version, const std::string& title)
    {
        CResourcePack pack;
        pack.SetVersion(version);
        pack.SetString(57344, title);
        const auto bytes = pack.ToBytes();
        std::ofstream(folder + "/" + std::string(GetLanguageEntry(row).m_library), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Title(const LanguageChoice& choice)
    {
        return choice.m_pack ? choice.m_pack->String(57344).value_or("") : "built-in";
    }

    test::TempFolder program;
    test::TempFolder data;
    std::vector<std::string> folders{program.Path(), data.Path()};
};

TEST_F(LanguagePackChoice, WantedRowThenEnglishThenBuiltIn)
{
    // Nothing installed: the built-in language.
    auto none = SelectUiLanguage(-1, 4, folders);
    EXPECT_EQ(none.m_nLanguage, 0);
    EXPECT_EQ(Title(none), "built-in");

    WritePack(data.Path(), 2, kPackVersion, "English");
    WritePack(program.Path(), 4, {2, 27, 0, 1340}, "Deutsch, too new");
    auto refused = SelectUiLanguage(-1, 4, folders);
    EXPECT_EQ(refused.m_nLanguage, 2) << "a pack of another version is refused";
    EXPECT_EQ(Title(refused), "English");

    WritePack(data.Path(), 4, kPackVersion, "Deutsch");
    auto german = SelectUiLanguage(-1, 4, folders);
    EXPECT_EQ(german.m_nLanguage, 4) << "the data folder's pack serves when the program folder's is refused";
    EXPECT_EQ(Title(german), "Deutsch");

    EXPECT_EQ(SelectUiLanguage(0, 4, folders).m_nLanguage, 0) << "LanguageID 0 never loads a pack";
    WritePack(program.Path(), 0, kPackVersion, "Chinese pack");
    EXPECT_FALSE(SelectUiLanguage(0, 4, folders).m_pack);

    // LanguageID 12 tests row 0's pack and keeps 12 as the row in use.
    auto twelve = SelectUiLanguage(12, 4, folders);
    EXPECT_EQ(twelve.m_nLanguage, 12);
    EXPECT_EQ(Title(twelve), "Chinese pack");

    // A pack with the right stamp whose entries are cut short is refused too.
    std::remove((data / "GmResDeu.pack").c_str());
    std::ofstream(program / "GmResDeu.pack", std::ios::binary)
        << "GMRPACK1" << std::string("\x02\x00\x1b\x00\x00\x00\x3b\x05\x01\x00\x00\x00", 12);
    EXPECT_TRUE(IsAcceptedPack(program / "GmResDeu.pack")) << "the stamp alone is right";
    EXPECT_EQ(Title(SelectUiLanguage(4, 0, folders)), "English");
}

// A switch while the program runs: the row's pack (its version not tested), the
// option written, the string-table group of the new language; the row in use or a
// missing pack change nothing.
TEST_F(LanguagePackChoice, SwitchWhileRunning)
{
    CSettingsStore store(data / "Glyphmill.ini");
    WritePack(program.Path(), 2, {2, 27, 0, 1340}, "English");
    AppOptions().m_nLanguage = 0;
    InstallLanguagePack(nullptr);

    EXPECT_FALSE(SwitchLanguage(0, folders, store)) << "the row in use";
    EXPECT_FALSE(SwitchLanguage(4, folders, store)) << "no German pack";
    EXPECT_EQ(AppOptions().m_nLanguage, 0);
    EXPECT_FALSE(store.HasValue("Settings", OPT_LANGUAGE_ID)) << "nothing written";

    ASSERT_TRUE(SwitchLanguage(2, folders, store));
    EXPECT_EQ(AppOptions().m_nLanguage, 2);
    EXPECT_EQ(LoadResourceString(57344), "English");
    EXPECT_EQ(CSettingsStore(data / "Glyphmill.ini").GetInt("Settings", OPT_LANGUAGE_ID, -1), 2);
    // The groups were rebuilt under the new pack, which has no string-table group.
    for (const LABELGROUP& group : ApplicationLabelGroups())
        EXPECT_NE(group.m_strName, "瑞文不干胶标签纸");

    ASSERT_TRUE(SwitchLanguage(0, folders, store));
    EXPECT_EQ(LoadResourceString(57344), "Glyphmill");
    ASSERT_FALSE(ApplicationLabelGroups().empty());
    EXPECT_EQ(ApplicationLabelGroups().front().m_strName, "瑞文不干胶标签纸");
    AppOptions().m_nLanguage = 0;
}

// A decimal-comma locale for messages and text, but numbers in files and printer
// streams keep their point.
TEST(Language, NumbersStayLocaleFreeUnderAGermanLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        FAIL() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps.sh makes it)";
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ApplyLanguageLocale(4), "de_DE.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "de_DE.UTF-8");
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 12.5);
    EXPECT_STREQ(text, "12.50");
    EXPECT_EQ(FormatLength(1250, 2, UNIT_MM), "12.50");
    EXPECT_EQ(ParseLength("12.5", UNIT_MM), 1250);
    PREDEFINELABEL preset;
    ASSERT_TRUE(preset.FromText("RV-30(3*10)=0,9,210,297,66,28.5,3,10,0,0,6,6,0"));
    EXPECT_FLOAT_EQ(preset.m_fLabelHeight, 28.5f);
    EXPECT_NE(preset.ToText().find("28.5"), std::string::npos);

    ApplyLanguageLocale(5); // es_ES.UTF-8, or C.UTF-8 where it is not installed
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "after every change";
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace glyph
