#include "app/CommandLine.h"
#include "document/DocumentMenu.h"
#include "editor/MenuData.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

CGMCommandLineInfo Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, QuantityArguments)
{
    struct Case { const char* arg; int quantity; const char* why; };
    const Case cases[] = {
        {"-q5", 5, ""},
        {"/Q5", 5, "either case"},
        {"-Q12", 12, ""},
        {"-q0", -1, "below 1"},
        {"-q-3", -1, "below 1"},
        {"-q", -1, "no number"},
        {"-qx", -1, "no number"},
        {"-q5x", 5, "the leading number counts"},
        {"/q5x", -1, "a '/' argument counts only with digits alone"},
        {"-q2147483647", 2147483647, "the largest int"},
        {"-q2147483648", -1, "beyond the int range"},
        {"/q99999999999999999999", -1, "beyond the int range"},
        {"-x5", -1, "another letter"},
        {"q5", -1, "no switch character"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseQuantityArgument(c.arg), c.quantity) << c.arg << " " << c.why;
}

TEST(CommandLine, SwitchesFilesAndQuantity)
{
    const auto bare = Parse({"/home/u/a.gmd"});
    EXPECT_EQ(bare.m_nShellCommand, ShellCommand::nothing) << "a bare file name opens nothing";
    EXPECT_EQ(bare.m_strFileName, "/home/u/a.gmd");
    EXPECT_EQ(Parse({}).m_nShellCommand, ShellCommand::nothing);

    const auto print = Parse({"/p", "/labels/a.gmd", "-q3"});
    EXPECT_EQ(print.m_nShellCommand, ShellCommand::print);
    EXPECT_EQ(print.m_strFileName, "/labels/a.gmd");
    EXPECT_EQ(print.m_nQuantity, 3);
    EXPECT_TRUE(print.IsPrint());

    const auto last = Parse({"-P", "a.gmd", "-q3", "/Q7", "-q0"});
    EXPECT_EQ(last.m_nShellCommand, ShellCommand::print) << "switches ignore case";
    EXPECT_EQ(last.m_nQuantity, 7) << "the last valid quantity wins";

    const auto separate = Parse({"/p", "a.gmd", "-q", "5"});
    EXPECT_EQ(separate.m_nQuantity, -1) << "the number must follow the letter";

    const auto printTo = Parse({"/pt", "a.gmd", "Zebra", "drv", "usb:/x", "more.gmd"});
    EXPECT_EQ(printTo.m_nShellCommand, ShellCommand::printTo);
    EXPECT_EQ(printTo.m_strFileName, "a.gmd");
    EXPECT_EQ(printTo.m_strPrinterName, "Zebra");
    EXPECT_EQ(printTo.m_strDriverName, "drv");
    EXPECT_EQ(printTo.m_strPortName, "usb:/x");
    EXPECT_EQ(printTo.m_files, (std::vector<std::string>{"a.gmd", "more.gmd"}));

    const auto dde = Parse({"/dde", "/tmp/a.gmd", "/tmp/b.ldt"});
    EXPECT_EQ(dde.m_nShellCommand, ShellCommand::dde);
    EXPECT_EQ(dde.m_files, (std::vector<std::string>{"/tmp/a.gmd", "/tmp/b.ldt"}));

    const auto unknown = Parse({"/qx", "-weird", "/Embedding"});
    EXPECT_EQ(unknown.m_strFileName, "/qx") << "an unknown '/' argument is a path";
    EXPECT_EQ(unknown.m_files.size(), 1u) << "an unknown '-' switch is ignored";
    EXPECT_TRUE(unknown.m_bRunEmbedded);
    EXPECT_FALSE(unknown.m_bShowSplash);
    EXPECT_FALSE(Parse({"-Automation"}).m_bShowSplash);

    EXPECT_EQ(Parse({"/Register"}).m_nShellCommand, ShellCommand::registerTypes);
    EXPECT_EQ(Parse({"-regserver"}).m_nShellCommand, ShellCommand::registerTypes);
    EXPECT_EQ(Parse({"/UnregServer"}).m_nShellCommand, ShellCommand::unregisterTypes);
    EXPECT_TRUE(Parse({"--version"}).m_bVersion);
    EXPECT_TRUE(Parse({"--help"}).m_bHelp);
}

// Trimming the menus as loaded leaves no login, password or container-object entries
// and no second web-page entry, in both bars.
TEST(MenuData, TrimmedBarsLackTheEntriesThisBuildDoesNotOffer)
{
    for (const MenuBar& loaded : {FrameMenuBar(), DocumentMenuBar()}) {
        const MenuBar bar = TrimMenuBar(loaded);
        ASSERT_EQ(bar.size(), loaded.size());
        std::vector<int> ids;
        const std::function<void(const std::vector<MenuEntry>&)> collect = [&](const auto& items) {
            for (const MenuEntry& item : items) {
                ids.push_back(item.id);
                collect(item.items);
            }
        };
        for (const MenuEntry& popup : bar)
            collect(popup.items);
        for (const int trimmed : {32862, ID_OPTIONS_PASSWORD, 57856, 57857, ID_EDIT_CONTAINER_OBJECT, ID_HELP_TRIMMED})
            EXPECT_EQ(std::count(ids.begin(), ids.end(), trimmed), 0) << trimmed;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), ID_SYSTEM_OPTIONS), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), ID_APP_ABOUT), 1);
        // No separator is left at either end of a menu.
        for (const MenuEntry& popup : bar) {
            if (popup.items.empty())
                continue;
            EXPECT_FALSE(popup.items.front().IsSeparator());
            EXPECT_FALSE(popup.items.back().IsSeparator());
        }
    }
    EXPECT_EQ(WindowMenuIndex(DocumentMenuBar()), 6);
}

} // namespace
} // namespace glyph
