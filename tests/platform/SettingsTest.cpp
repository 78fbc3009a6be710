#include "platform/Settings.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

using test::ScopedEnv;
using test::TempFolder;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Settings, RoundTripInTheUserConfigFolder)
{
    TempFolder xdg;
    ScopedEnv env("XDG_CONFIG_HOME", xdg.Path());
    const std::string path = xdg / "Glyphmill/Glyphmill.ini";
    const std::string awkward = " C:\\out\\file.txt\r\nline two 中 ";
    {
        CSettingsStore store;
        EXPECT_EQ(store.GetPath(), path);
        EXPECT_EQ(store.GetInt("Settings", "LanguageID", -1), -1) << "no file yet";
        EXPECT_TRUE(store.WriteInt("Settings", "Unit", 1));
        EXPECT_TRUE(store.WriteInt("settings", "LanguageID", -1));
        EXPECT_TRUE(store.WriteString("Settings", "OutFileName", awkward));
        EXPECT_TRUE(store.WriteString("Recent File List", "File1", "/home/a/x.gmd"));
        EXPECT_TRUE(store.WriteString("Settings", "UNIT", "2")) << "replaces Unit";
    }
    EXPECT_EQ(std::filesystem::status(xdg / "Glyphmill").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    CSettingsStore again;
    EXPECT_EQ(again.GetInt("SETTINGS", "unit"), 2) << "names compare without case";
    EXPECT_EQ(again.GetInt("Settings", "LanguageID", 7), -1);
    EXPECT_EQ(again.GetString("Settings", "OutFileName"), awkward);
    EXPECT_EQ(again.GetString("Recent File List", "File1"), "/home/a/x.gmd");
    EXPECT_EQ(again.GetString("Recent File List", "File2", "none"), "none");
    EXPECT_NE(Slurp(path).find("[Settings]\nUnit=2\nLanguageID=-1\n"), std::string::npos)
        << "one value per line under its section, first spelling kept:\n" << Slurp(path);

    EXPECT_TRUE(again.DeleteValue("settings", "unit"));
    EXPECT_FALSE(again.HasValue("Settings", "Unit"));
    EXPECT_TRUE(again.DeleteSection("recent file list"));
    CSettingsStore third;
    EXPECT_FALSE(third.HasValue("Recent File List", "File1"));
    EXPECT_EQ(third.GetInt("Settings", "LanguageID"), -1);
}

TEST(Settings, ReadsHandWrittenFiles)
{
    TempFolder dir;
    const std::string path = dir / "hand.ini";
    std::ofstream(path) << "orphan=1\r\n"
                           "; a comment\r\n"
                           "[ Settings ]\r\n"
                           "Spaced = 7 \r\n"
                           "Word=abc\n"
                           "Partly=12x\n"
                           "Huge=99999999999\n"
                           "Empty=\n"
                           "Negative=-40\n"
                           "Twice=1\n"
                           "Twice=2\n"
                           "no equals sign\n"
                           "[FloatBars]\n"
                           "Bar0=x\n"
                           "[settings]\n"
                           "Later=5\n";
    CSettingsStore store(path);
    struct Case { const char* name; int expected; };
    const Case cases[] = {
        {"Spaced", 7}, {"Word", -9}, {"Partly", -9}, {"Huge", -9}, {"Empty", -9},
        {"Negative", -40}, {"Twice", 2}, {"Later", 5}, {"orphan", -9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.GetInt("Settings", c.name, -9), c.expected) << c.name;
    EXPECT_EQ(store.GetString("FloatBars", "Bar0"), "x");
}

TEST(Settings, WritesMergeWithOtherInstances)
{
    TempFolder dir;
    const std::string path = dir / "shared.ini";
    CSettingsStore first(path);
    CSettingsStore second(path);
    EXPECT_TRUE(first.WriteInt("Settings", "Unit", 1));
    EXPECT_TRUE(second.WriteInt("Settings", "EnableScript", 1));
    EXPECT_EQ(second.GetInt("Settings", "Unit"), 1) << "the second store saw the first one's value";
    CSettingsStore reader(path);
    EXPECT_EQ(reader.GetInt("Settings", "Unit"), 1);
    EXPECT_EQ(reader.GetInt("Settings", "EnableScript"), 1);
}

TEST(Settings, RefusedWritesChangeNothing)
{
    TempFolder dir;
    const std::string path = dir / "s.ini";
    CSettingsStore store(path);
    ASSERT_TRUE(store.WriteString("Settings", "Keep", "yes"));
    const std::string before = Slurp(path);

    struct Case { const char* section; const char* name; };
    const Case badNames[] = {
        {"Settings", ""}, {"Settings", "a=b"}, {"Settings", "[x"}, {"Settings", ";x"},
        {"Settings", "line\nbreak"}, {"Settings", " padded"}, {"", "x"}, {"Sec]tion", "x"},
    };
    for (const auto& c : badNames)
        EXPECT_FALSE(store.WriteInt(c.section, c.name, 1)) << '"' << c.section << "\" \"" << c.name << '"';
    EXPECT_EQ(Slurp(path), before);

    // A file the store cannot read is never replaced by one that lacks its values.
    const std::string big = dir / "big.ini";
    const std::string bigText = "[Settings]\nKeep=1\n" + std::string(CSettingsStore::kMaxFileBytes, '#');
    std::ofstream(big) << bigText;
    CSettingsStore bigStore(big);
    EXPECT_FALSE(bigStore.WriteInt("Settings", "Unit", 1));
    EXPECT_EQ(Slurp(big), bigText);

    EXPECT_TRUE(store.WriteString("Settings", "Cut", std::string_view("ab\0cd", 5)));
    EXPECT_EQ(CSettingsStore(path).GetString("Settings", "Cut"), "ab") << "kept up to the NUL";
}

} // namespace
} // namespace glyph
