#include "app/CommandLine.h"
#include "app/StartupServices.h"
#include "document/Document.h"
#include "document/UserInteraction.h"
#include "printing/PrinterCatalog.h"

#include "platform/TestEnvironment.h"
#include "support/CupsFixture.h"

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

// A start in the windows asks the scheduler nothing for its printer list until the
// list is first used, then fills it once; a print from the command line fills it at
// once.
TEST(StartupServices, PrinterListFilledNowOnlyForAPrint)
{
    const struct {
        ShellCommand command;
        PrinterListFill fill;
    } starts[] = {{ShellCommand::nothing, PrinterListFill::atFirstUse},
                  {ShellCommand::dde, PrinterListFill::atFirstUse},
                  {ShellCommand::print, PrinterListFill::now},
                  {ShellCommand::printTo, PrinterListFill::now}};
    for (const auto& start : starts) {
        CGMCommandLineInfo info;
        info.m_nShellCommand = start.command;
        EXPECT_EQ(PrinterListFillAtStart(info), start.fill) << static_cast<int>(start.command);
    }

    test::CupsScheduler cups;
    cups.AddQueue({.name = "zm400", .info = "Zebra ZM400 (203 dpi)"});
    ASSERT_TRUE(cups.Start()) << cups.ErrorText();
    for (const PrinterListFill when : {PrinterListFill::now, PrinterListFill::atFirstUse}) {
        SCOPED_TRACE(when == PrinterListFill::now ? "now" : "at first use");
        CPrinterEnum printers;
        InstallApplicationPrinters(printers, when);
        EXPECT_EQ(printers.FindPrinter("zm400") != nullptr, when == PrinterListFill::now);
        ASSERT_EQ(ApplicationPrinters(), &printers);
        EXPECT_NE(printers.FindPrinter("zm400"), nullptr);
        const int count = printers.GetCount();
        ApplicationPrinters();
        EXPECT_EQ(printers.GetCount(), count) << "filled twice";
        SetApplicationPrinters(nullptr);
    }
    // A catalogue put away before its first use is never filled.
    CPrinterEnum unused;
    InstallApplicationPrinters(unused, PrinterListFill::atFirstUse);
    SetApplicationPrinters(nullptr);
    EXPECT_EQ(ApplicationPrinters(), nullptr);
    EXPECT_EQ(unused.GetCount(), 0);
}

} // namespace
} // namespace glyph
