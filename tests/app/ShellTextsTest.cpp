#include "app/ShellTexts.h"
#include "platform/DesktopOpener.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace glyph {
namespace {

TEST(ShellTexts, TitlesAndVersionLineWithThePrintOnlyTag)
{
    SetResourceSource(nullptr);
    EXPECT_EQ(MainFrameTitle(false), "Glyphmill 2.27");
    EXPECT_EQ(MainFrameTitle(true), "Glyphmill 2.27 [只打印模式]");
    EXPECT_EQ(VersionLine(false), "Glyphmill 2.27  Build  1339");
    CResourcePack pack;
    pack.SetString(IDS_PRINT_ONLY, "");
    SetResourceSource(&pack);
    EXPECT_EQ(VersionLine(true), "Glyphmill 2.27  Build  1339 [Print Only]") << "an empty tag string";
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
    for (const auto& row : entries)
        EXPECT_EQ(WindowMenuEntry(row.index, row.name), row.entry) << row.name;
}

TEST(ShellTexts, HelpDataAndHyperlinkErrors)
{
    for (const auto& [data, passed] : {std::pair{0, 0}, {131272, 131272}, {131313, 131313}, {131271, 0},
                                       {131314, 0}, {70000, 0}, {-5, 0}})
        EXPECT_EQ(FilterHelpData(data), passed) << data;
    EXPECT_EQ(HyperlinkErrorText(26), "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(HyperlinkErrorText(40), "Unable to open hyperlink:\n\nUnknown Error (40) occurred.");
}

// The opener's outcomes map to the shell's answers; each but "opened" is told.
TEST(ShellTexts, WhatBecameOfOpeningAnAddressIsTheShellsAnswer)
{
    const struct {
        OpenerResult result;
        int answer;
    } cases[] = {
        {{OpenerOutcome::opened, 0}, 33},
        {{OpenerOutcome::noSuchFile, 2}, 2},
        {{OpenerOutcome::noProgram, 3}, 31},
        {{OpenerOutcome::missing, 0}, 31},
        {{OpenerOutcome::notStarted, 11}, 31},
        {{OpenerOutcome::failed, 4}, 0},
        {{OpenerOutcome::failed, -1}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HyperlinkAnswer(c.result), c.answer) << c.result.code;
        EXPECT_EQ(HyperlinkTrouble(c.result),
                  c.answer > 32 ? std::nullopt : std::optional<std::string>(HyperlinkErrorText(c.answer)))
            << c.result.code;
    }
    EXPECT_EQ(HyperlinkTrouble({OpenerOutcome::noProgram, 3}),
              "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
}

} // namespace
} // namespace glyph
