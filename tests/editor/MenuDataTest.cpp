#include "editor/MenuData.h"
#include "editor/ViewInput.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace glyph {
namespace {

TEST(MenuData, CommandStringsSplitIntoPromptAndShortText)
{
    struct Case {
        const char* text;
        const char* label;
        const char* prompt;
    };
    const Case cases[] = {
        {"画一个条码\n条码 (B)", "条码 (B)", "画一个条码"},
        {"&New...\tCtrl+N", "&New...\tCtrl+N", ""}, // a menu text alone
        {"", "", ""},
        {"\nTip", "Tip", ""},
    };
    for (const Case& c : cases) {
        const CommandText text = SplitCommandText(c.text);
        EXPECT_EQ(text.label, c.label) << c.text;
        EXPECT_EQ(text.prompt, c.prompt) << c.text;
    }
}

// Every command a (trimmed) menu or the drawing tools' buttons show has a text in both language
// packs (a menu item without one is refused by the window system), and each drawing
// tool has its status-bar prompt.
TEST(MenuData, EveryShownCommandHasItsTextsInBothLanguages)
{
    const std::filesystem::path resources = std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources";
    const int drawingTools[] = {32800, 32801, 32802, 32803, 32804, 32805, 32806, 32807, 32810, 32947};
    for (const char* language : {"zh_CN", "en"}) {
        std::string error;
        const std::optional<CResourcePack> pack =
            CResourcePack::FromSourceFolder((resources / language).string(), kPackVersion, error);
        ASSERT_TRUE(pack) << error;
        SetResourceSource(&*pack);
        const std::function<void(const std::vector<MenuEntry>&)> check = [&](const std::vector<MenuEntry>& items) {
            for (const MenuEntry& item : items) {
                if (item.IsPopup()) {
                    check(item.items);
                } else if (!item.IsSeparator()) {
                    EXPECT_FALSE(SplitCommandText(LoadResourceString(item.id)).label.empty()) << language << " " << item.id;
                }
            }
        };
        for (const MenuBar& bar : {TrimMenuBar(FrameMenuBar()), TrimMenuBar(DocumentMenuBar())})
            for (const MenuEntry& menu : bar) {
                EXPECT_FALSE(LoadResourceString(menu.textId).empty()) << language << " menu " << menu.textId;
                check(menu.items);
            }
        check(ContextMenuEntries(false, {}));
        check(ContextMenuEntries(true, {}));
        for (const int tool : drawingTools) {
            const CommandText text = SplitCommandText(LoadResourceString(tool));
            EXPECT_FALSE(text.label.empty()) << language << " " << tool;
            EXPECT_FALSE(text.prompt.empty()) << language << " " << tool;
            EXPECT_TRUE(IsMarkedCommand(tool)) << tool << ": its button shows the current tool";
        }
    }
    SetResourceSource(nullptr);
}

} // namespace
} // namespace glyph
