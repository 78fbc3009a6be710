// What asking for help says, with no help book installed and with one that cannot be
// shown, in both languages: the framework's message first, then why.
#include "dialogs/HelpTrouble.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glyph {
namespace {

TEST(HelpTrouble, SaysHelpCannotStartAndWhy)
{
    std::string error;
    const std::optional<CResourcePack> english =
        CResourcePack::FromSourceFolder(std::string(GLYPH_SOURCE_DATA_DIR) + "/en", kPackVersion, error);
    ASSERT_TRUE(english) << error;
    const std::string book = "/opt/glyphmill/share/Glyphmill.htb";
    SetResourceSource(nullptr);
    EXPECT_EQ(NoHelpBookText(), "启动帮助失败。\n本程序没有安装帮助手册。");
    EXPECT_EQ(HelpBookNotShownText(book), "启动帮助失败。\n无法显示帮助手册 " + book + "。");
    SetResourceSource(&*english);
    EXPECT_EQ(NoHelpBookText(), "Unable to start Help.\nNo help book is installed with the program.");
    EXPECT_EQ(HelpBookNotShownText(book), "Unable to start Help.\nThe help book " + book + " cannot be shown.");
    SetResourceSource(nullptr);
}

} // namespace
} // namespace glyph
