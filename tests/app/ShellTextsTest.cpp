#include "app/ShellTexts.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

TEST(ShellTexts, HelpDataAndHyperlinkErrors)
{
    for (const auto& [data, passed] : {std::pair{0, 0}, {131272, 131272}, {131313, 131313}, {131271, 0},
                                       {131314, 0}, {70000, 0}, {-5, 0}})
        EXPECT_EQ(FilterHelpData(data), passed) << data;
    EXPECT_EQ(HyperlinkErrorText(26), "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(HyperlinkErrorText(40), "Unable to open hyperlink:\n\nUnknown Error (40) occurred.");
}

// The opener is found on the PATH; its outcome maps to the shell's answers.
TEST(ShellTexts, OpeningAnAddressAsksTheDesktopsOpener)
{
    test::TempFolder bin;
    const auto opener = [&](int status) {
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" > " << (bin / "asked") << "\nexit " << status << "\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    };
    test::ScopedEnv path("PATH", bin.Path());
    opener(0);
    EXPECT_GT(OpenUrl("https://www.glyphmill.example/a b"), 32);
    std::ifstream asked(bin / "asked");
    std::string line;
    std::getline(asked, line);
    EXPECT_EQ(line, "https://www.glyphmill.example/a b") << "one argument, no shell";
    opener(3);
    EXPECT_EQ(OpenUrl("https://x"), 31);
    std::filesystem::remove(bin / "xdg-open");
    EXPECT_LE(OpenUrl("https://x"), 32);
}

} // namespace
} // namespace glyph
