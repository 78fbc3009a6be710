/*
 * Checks the texts the shell builds for titles, the version line, new document names, window names
 * and menu entries, help data and hyperlink errors. The texts come from whatever resource source
 * is set process-wide. With none set, the built-in strings are used. A CResourcePack set in its
 * place overrides single strings. Each test sets the source before its calls and clears it again,
 * so that no pack leaks into a later test.
 */
#include "app/ShellTexts.h"
#include "platform/DesktopOpener.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace glyph {
namespace {

TEST(ShellTexts, TitlesAndVersionLineWithThePrintOnlyTag)
{
    // Cleared first, because an earlier test may have left a pack set as the source.
    SetResourceSource(nullptr);
    EXPECT_EQ(MainFrameTitle(false), "Glyphmill 2.27");
    EXPECT_EQ(MainFrameTitle(true), "Glyphmill 2.27 [只打印模式]");
    EXPECT_EQ(VersionLine(false), "Glyphmill 2.27  Build  1339");
    CResourcePack pack;
    // The pack's IDS_PRINT_ONLY is empty, yet the expected line still ends in a "[Print Only]"
    // tag.
    pack.SetString(IDS_PRINT_ONLY, "");
    SetResourceSource(&pack);
    EXPECT_EQ(VersionLine(true), "Glyphmill 2.27  Build  1339 [Print Only]") << "an empty tag string";
    // The pack is a local, so leaving it set would leave the source pointing at a dead object once
    // the test ends.
    SetResourceSource(nullptr);
    EXPECT_EQ(MakerWebAddress(), "https://www.glyphmill.example");
    EXPECT_EQ(HelpWebPageAddress(), "https://www.glyphmill.example/glyphmill_lnk.asp?ver=1339.4");
}

TEST(ShellTexts, NewDocumentsAreNamedAfterTheirTypeAndNumbered)
{
    SetResourceSource(nullptr);
    EXPECT_EQ(NewDocumentTitle(1), "新标签1");
    EXPECT_EQ(NewDocumentTitle(12), "新标签12");
    EXPECT_EQ(DocumentStringField(4), ".gmd");
    EXPECT_EQ(DocumentStringField(7), "");
    CResourcePack pack;
    // The fields before the file filter are empty, so the type has no name for new documents and
    // the title is string 14000 with no number.
    pack.SetString(129, "\n\n\nFiles (*.gmd)\n.gmd\nGlyphmill.Document\nLabel");
    pack.SetString(14000, "Nameless");
    SetResourceSource(&pack);
    EXPECT_EQ(NewDocumentTitle(3), "Nameless") << "a type without a name for new documents";
    SetResourceSource(nullptr);
}

TEST(ShellTexts, AWindowIsNamedAfterItsDocumentWithTheChangeMark)
{
    EXPECT_EQ(DocumentWindowName("sweep", false), "sweep");
    EXPECT_EQ(DocumentWindowName("新标签1", true), "新标签1*");
    const struct {
        std::size_t index;
        const char* name;
        const char* entry;
    } entries[] = {
        {0, "sweep*", "&1 sweep*"},
        {9, "新标签1", "&10 新标签1"},
        {1, "R&D & co*", "&2 R&&D && co*"}, // shown as "R&D & co*", no mnemonic on "D"
    };
    // The menu number is the index plus one, so index 9 gives "&10". Each ampersand in the name is
    // doubled so that it shows as itself.
    for (const auto& row : entries)
        EXPECT_EQ(WindowMenuEntry(row.index, row.name), row.entry) << row.name;
}

TEST(ShellTexts, HelpDataAndHyperlinkErrors)
{
    // Only data from 131272 to 131313 inclusive passes through. One step outside that range, or a
    // negative value, gives 0.
    for (const auto& [data, passed] : {std::pair{0, 0}, {131272, 131272}, {131313, 131313}, {131271, 0},
                                       {131314, 0}, {70000, 0}, {-5, 0}})
        EXPECT_EQ(FilterHelpData(data), passed) << data;
    EXPECT_EQ(HyperlinkErrorText(26), "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    // Code 40 has no text of its own, so the generic text carries the number.
    EXPECT_EQ(HyperlinkErrorText(40), "Unable to open hyperlink:\n\nUnknown Error (40) occurred.");
}

// An address the opener did not open is told after the hyperlink's first line with
// the opener's true cause, in the user's language; an opened one tells nothing.
TEST(ShellTexts, AnAddressTheOpenerDidNotOpenSaysWhy)
{
    std::string error;
    const std::optional<CResourcePack> english =
        CResourcePack::FromSourceFolder(std::string(GLYPH_SOURCE_DATA_DIR) + "/en", kPackVersion, error);
    ASSERT_TRUE(english) << error;
    const std::string cannot = std::strerror(EACCES);
    const struct {
        OpenerResult result;
        std::string chinese;
        std::string english;
    } cases[] = {
        {{OpenerOutcome::noProgram, 3}, "找不到能打开网址的程序。", "No program that opens web addresses was found."},
        {{OpenerOutcome::missing, 0}, "未安装桌面的打开程序 (xdg-open)。",
         "The desktop's opener (xdg-open) is not installed."},
        {{OpenerOutcome::failed, 4}, "桌面的打开程序 (xdg-open) 失败，状态为 4。",
         "The desktop's opener (xdg-open) failed with status 4."},
        {{OpenerOutcome::notStarted, EACCES}, "无法启动桌面的打开程序 (xdg-open)：" + cannot,
         "The desktop's opener (xdg-open) could not be started: " + cannot},
        {{OpenerOutcome::noSuchFile, 2}, "The specified file was not found.", "The specified file was not found."},
    };
    // Each outcome is checked under both sources. For noSuchFile both sources give the same
    // English text.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result.outcome));
        SetResourceSource(nullptr);
        EXPECT_EQ(HyperlinkTrouble(c.result), "Unable to open hyperlink:\n\n" + c.chinese);
        SetResourceSource(&*english);
        EXPECT_EQ(HyperlinkTrouble(c.result), "Unable to open hyperlink:\n\n" + c.english);
    }
    // An address that was opened yields no message at all.
    EXPECT_EQ(HyperlinkTrouble({OpenerOutcome::opened, 0}), std::nullopt);
    SetResourceSource(nullptr);
}

} // namespace
} // namespace glyph
