#include "document/LabelStock.h"
#include "document/UserInteraction.h"
#include "platform/CodePage.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <csignal>
#include <sys/resource.h>

namespace glyph {
namespace {

class RecordingInteraction : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        shown.push_back(id);
        return MessageAnswer::ok;
    }
    std::vector<int> shown;
};

void WriteGbk(const std::string& path, const std::string& utf8) { std::ofstream(path, std::ios::binary) << ToCodePage(utf8); }

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LabelStock, StringTableGroupOfTheLanguageInUse)
{
    SetResourceSource(nullptr);
    std::vector<LABELGROUP> groups;
    LoadLabelStockStrings(groups, IDS_LABELGROUP_BUILTIN);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].m_strName, "瑞文不干胶标签纸");
    EXPECT_EQ(groups[0].m_sheets.size() + groups[0].m_rolls.size(), 31u);
    EXPECT_EQ(groups[0].m_rolls.size(), 14u);
    EXPECT_EQ(groups[0].m_rolls.front().m_strName, "80X50 单排");

    // A pack whose group holds only rolls lists nothing; the ids stop at the first gap.
    CResourcePack rollsOnly;
    rollsOnly.SetString(IDS_LABELGROUP_BUILTIN, "Rolls");
    rollsOnly.SetString(IDS_LABELGROUP_BUILTIN + 1, "R=1,80,50,1,2,3,1");
    rollsOnly.SetString(IDS_LABELGROUP_BUILTIN + 3, "S=0,9,210,297,100,70,2,4,2,2,4,5.5,1");
    SetResourceSource(&rollsOnly);
    groups.clear();
    LoadLabelStockStrings(groups, IDS_LABELGROUP_BUILTIN);
    EXPECT_TRUE(groups.empty());
    SetResourceSource(nullptr);
}

TEST(LabelStock, PresetFiles)
{
    test::TempFolder folder;
    WriteGbk(folder / "b.lft", "[NAME]=First\n;comment\nS1=0,9,210,297,100,70,2,4,2,2,4,5.5,1\n"
                               "  [name] = 第二组 = ignored\n=nameless\nno equals sign\nR1=1,80,50,1,2,3,1\r\n");
    WriteGbk(folder / "a.lft", "R2=1,60,25,1,2,3,1\n");          // rolls only, no name
    WriteGbk(folder / "c.lft", "; only comments\n\n   \n");         // no group
    WriteGbk(folder / "notes.txt", "S=0,9,210,297,100,70,2,4,2,2,4,5.5,1\n");
    std::filesystem::create_directory(folder / "dir.lft");

    std::vector<LABELGROUP> groups;
    LoadLabelStockFiles(groups, folder.Path());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].m_strName, "") << "sorted by file name; a file without [NAME] has no name";
    EXPECT_EQ(groups[0].m_rolls.size(), 1u);
    EXPECT_EQ(groups[1].m_strName, "第二组") << "the last [NAME] line wins";
    EXPECT_EQ(groups[1].m_sheets.size(), 1u);
    EXPECT_EQ(groups[1].m_rolls.size(), 1u);
}

TEST(LabelStock, UserPresetsRoundTripAndAFailedSaveKeepsTheOldFile)
{
    SetResourceSource(nullptr);
    test::TempFolder folder;
    const std::string userFile = folder / "config/Glyphmill/user.lft";
    RecordingInteraction interaction;
    SetUserInteraction(&interaction);

    std::vector<LABELGROUP> groups(1);
    EXPECT_TRUE(SaveUserLabels(groups, userFile));
    EXPECT_FALSE(std::filesystem::exists(userFile)) << "no user group, nothing written";

    LABELGROUP user;
    user.m_strName = LoadResourceString(IDS_LABELGROUP_USER);
    PREDEFINELABEL sheet, roll, named;
    // Its background shapes make a second line in the file and come back with it.
    ASSERT_TRUE(sheet.FromText("我的标签=0,9,210,297,100,70,2,4,2,2,4,5.5,1\n4,0,0,1000,0|5,100,100,900,600"));
    ASSERT_TRUE(roll.FromText("Roll=1,80,50,1,2,3,1"));
    ASSERT_TRUE(named.FromText("[NAME]=1,40,25,1,2,3,1"));
    user.Add(sheet);
    user.Add(roll);
    user.Add(named);
    groups.push_back(user);
    ASSERT_TRUE(SaveUserLabels(groups, userFile));
    const std::string saved = ReadAll(userFile);
    EXPECT_EQ(saved.rfind(";Glyphmill User Define Labels\r\n\r\n", 0), 0u);
    EXPECT_NE(saved.find(ToCodePage("我的标签=")), std::string::npos) << "GBK text";
    EXPECT_NE(saved.find("\r\n\r\nRoll=1,"), std::string::npos) << "an empty line before the rolls";

    std::vector<LABELGROUP> loaded;
    LoadLabelStock(loaded, folder / "no-data-folder", userFile);
    ASSERT_FALSE(loaded.empty());
    const LABELGROUP& back = loaded.back();
    EXPECT_EQ(back.m_strName, "用户自定义标签纸");
    ASSERT_EQ(back.m_sheets.size(), 1u);
    ASSERT_EQ(back.m_rolls.size(), 2u) << "[NAME] in user.lft is a preset";
    EXPECT_EQ(back.m_sheets[0], sheet);
    EXPECT_EQ(back.m_sheets[0].m_strShapes, "4,0,0,1000,0|5,100,100,900,600");
    EXPECT_EQ(back.m_rolls[1].m_strName, "[NAME]");

    // Writing fails half-way (a file-size limit below the new file's size): the old
    // file stays, message 11013, the group in memory keeps the new preset.
    groups.back().Add(roll);
    {
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_FALSE(SaveUserLabels(groups, userFile));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "config/Glyphmill"),
                            std::filesystem::directory_iterator()), 1) << "no temporary file left behind";
    EXPECT_EQ(ReadAll(userFile), saved);
    EXPECT_EQ(interaction.shown, std::vector<int>{MSG_SAVE_USER_LABELS_FAILED});
    EXPECT_EQ(groups.back().m_rolls.size(), 3u);
    SetUserInteraction(nullptr);
}

} // namespace
} // namespace glyph
