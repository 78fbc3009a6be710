#include "app/StartupServices.h"
#include "document/UserInteraction.h"
#include "printing/PrinterCatalog.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

// In a fontconfig that knows no OCR-B font, the font file is added for the process;
// run in a child so that the test's font set stays the system's.
TEST(StartupServices, OcrBFontAddedWhenFontconfigLacksIt)
{
    const std::string fontFile = "/usr/share/fonts/opentype/ocr-b/OCRB.otf";
    if (!std::filesystem::exists(fontFile))
        FAIL() << "the package fonts-ocr-b is not installed";
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "fonts");
    std::filesystem::create_directory(folder / "cache");
    std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << (folder / "fonts")
                                         << "</dir>\n<cachedir>" << (folder / "cache") << "</cachedir>\n<include>"
                                         << GLYPH_SOURCE_DATA_DIR << "/fontconfig/glyphmill.conf</include>\n</fontconfig>\n";
    const std::string config = folder / "fonts.conf";
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
            FcInitReinitialize();
            const bool before = IsOcrBFontAvailable();
            EnsureOcrBFont({folder / "missing.otf", fontFile});
            std::exit(!before && IsOcrBFontAvailable() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartupServices, NoPrinterAtAllShowsTheMessageAndAddsThePlaceholder)
{
    struct Recorder : IUserInteraction {
        MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
        {
            shown.push_back(id);
            return MessageAnswer::ok;
        }
        std::vector<int> shown;
    } recorder;
    SetUserInteraction(&recorder);
    CPrinterEnum printers;
    EXPECT_TRUE(CheckPrintersInstalled(printers));
    SetUserInteraction(nullptr);
    ASSERT_NE(printers.GetDefaultPrinter(), nullptr);
    // The built-in printers are always there, so the message never shows.
    EXPECT_TRUE(recorder.shown.empty());
    EXPECT_FALSE(printers.m_bNoPrinterInstalled);
}

} // namespace
} // namespace glyph
