// The recent-file list without a window: its order and size, its section of the
// settings file (kept across a save and a load, other sections untouched, a damaged
// or repeated value skipped), the menu texts and the choice of an entry whose file is
// gone.
#include "app/RecentFileList.h"

#include "platform/Settings.h"
#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace glyph {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentFileList, NewestFirstAtMostEightAndEachPathOnce)
{
    CRecentFileList list;
    for (int i = 1; i <= 9; ++i)
        list.Add("/labels/" + std::to_string(i) + ".gmd");
    ASSERT_EQ(list.Entries().size(), 8u) << "the ninth pushes the first off";
    EXPECT_EQ(list.Entries().front(), "/labels/9.gmd");
    EXPECT_EQ(list.Entries().back(), "/labels/2.gmd");
    list.Add("/labels/5.gmd");
    EXPECT_EQ(list.Entries().front(), "/labels/5.gmd") << "an entry opened again moves up";
    EXPECT_EQ(list.Entries().size(), 8u);
    EXPECT_EQ(std::set<std::string>(list.Entries().begin(), list.Entries().end()).size(), 8u);
    list.Add("");
    EXPECT_EQ(list.Entries().front(), "/labels/5.gmd") << "an unnamed document is no entry";
}

TEST(RecentFileList, ItsOwnSectionOutlivesTheRun)
{
    test::TempFolder folder;
    const std::string ini = folder / "Glyphmill.ini";
    {
        CSettingsStore store(ini);
        store.WriteInt(CSettingsStore::kSettingsSection, "Unit", 1);
        // What a longer list of an earlier run left, to be replaced whole.
        for (int i = 1; i <= 8; ++i)
            store.WriteString(CRecentFileList::kSection, "File" + std::to_string(i), "/old/" + std::to_string(i) + ".gmd");
        CRecentFileList list;
        list.Add("/labels/a & b.gmd");
        list.Add("/labels/ship.gmd");
        list.Save(store);
    }
    CSettingsStore store(ini);
    CRecentFileList next;
    next.Load(store);
    EXPECT_EQ(next.Entries(), (Paths{"/labels/ship.gmd", "/labels/a & b.gmd"}));
    EXPECT_FALSE(store.HasValue(CRecentFileList::kSection, "File3")) << "the older entries are gone";
    EXPECT_EQ(store.GetInt(CSettingsStore::kSettingsSection, "Unit"), 1) << "the options stay";
    EXPECT_EQ(next.MenuText(0), "&1 /labels/ship.gmd");
    EXPECT_EQ(next.MenuText(1), "&2 /labels/a && b.gmd") << "an ampersand shows as itself";
    CRecentFileList latin1;
    latin1.Add("/labels/caf\xE9 & co.gmd");
    EXPECT_EQ(latin1.MenuText(0), "&1 /labels/caf\\xE9 && co.gmd") << "a byte that is no UTF-8 shows as \\xNN";

    // Edited by hand: a gap, a repeat and a ninth value are skipped.
    store.DeleteSection(CRecentFileList::kSection);
    store.WriteString(CRecentFileList::kSection, "File1", "/labels/one.gmd");
    store.WriteString(CRecentFileList::kSection, "File3", "/labels/three.gmd");
    store.WriteString(CRecentFileList::kSection, "File4", "/labels/one.gmd");
    store.WriteString(CRecentFileList::kSection, "File9", "/labels/nine.gmd");
    next.Load(store);
    EXPECT_EQ(next.Entries(), (Paths{"/labels/one.gmd", "/labels/three.gmd"}));
}

TEST(RecentFileList, ChoosingAGoneFileRemovesItsEntry)
{
    CRecentFileList list;
    list.Add("/labels/gone.gmd");
    list.Add("/labels/here.gmd");
    const auto exists = [](const std::string& path) { return path == "/labels/here.gmd"; };

    const auto here = list.Choose(0, exists);
    ASSERT_TRUE(here.has_value());
    EXPECT_EQ(here->path, "/labels/here.gmd");
    EXPECT_FALSE(here->gone);
    EXPECT_EQ(list.Entries().size(), 2u) << "the open itself puts the file first";

    const auto gone = list.Choose(1, exists);
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->path, "/labels/gone.gmd") << "the message names it";
    EXPECT_TRUE(gone->gone);
    EXPECT_EQ(list.Entries(), (Paths{"/labels/here.gmd"}));
    EXPECT_FALSE(list.Choose(1, exists).has_value()) << "past the end";
}

} // namespace
} // namespace glyph
