// The printer settings pages as control pages, driven as their window drives them:
// choices and up-down steps go into the control states, Apply writes the label format.
#include "dialogs/PrinterSettingsSheet.h"
#include "dialogs/PrinterSettingsTestSupport.h"
#include "document/LabelFormat.h"
#include "printing/BuiltInSettings.h"
#include "printing/CatalogPrinter.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::QueuePrinter;

// A built-in port printer row of the test's own (the table holds none).
const BUILTINPRINTER kPortRow{
    90, PL_ZPL, "Port printer", 203,
    {"-1,20-60,10", "-1,0,1", "0,1,2", "-1,0,1,2,4", "0,20,5"},
    "100,100,1040,2000", "500,300", "", "", 0,
};

TEST(LanguageSettingsPage, ChoicesAndDarknessStepsReachTheLabelFormatOnlyOnApply)
{
    const struct {
        const char* model;
        LanguagePageIds ids;
        int storedHeat;
        const char* shownHeat;
        int chosenSpeed;   // list position
        int storedSpeed;
    } cases[] = {
        {"Label Dr.300", kDmxPageIds, 12, "12", 1, 15},       // 1.0-6.0 in 0.5 steps
        {"EasyCoder 3240", kIntermecPageIds, 25, "10", 3, 50}, // 2-8; darkness -10..10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const CGMPrn printer = QueuePrinter(c.model);
        CLabelFormat format;
        format.m_nDplHeat = c.storedHeat;
        format.m_nDplSpeed = 40;
        auto page = CLanguageSettingsPage::ForPrinter(format, printer, 0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetDialogId(), c.ids.speed == 2150 ? IDD_PRNSET_DMX : IDD_PRNSET_INTERMEC);
        page->Create();
        EXPECT_EQ(page->Control(c.ids.darknessText).text, c.shownHeat);

        page->SetSelection(c.ids.speed, c.chosenSpeed);
        page->Handle(c.ids.speed, PageEvent::Changed);
        page->Handle(c.ids.darkness, PageEvent::SpinDown);
        const int heat = std::atoi(c.shownHeat) - 1;
        EXPECT_EQ(page->Control(c.ids.darknessText).text, std::to_string(heat));
        EXPECT_EQ(format.m_nDplSpeed, 40) << "nothing written before Apply";

        page->Apply();
        EXPECT_EQ(format.m_nDplSpeed, c.storedSpeed);
        EXPECT_EQ(format.m_nDplHeat, heat);
    }

    // A queue-driven printer has no language page.
    CLabelFormat format;
    EXPECT_EQ(CLanguageSettingsPage::ForPrinter(format, QueuePrinter("Zebra ZM400 (203 dpi)"), 0), nullptr);
}

TEST(LanguageSettingsPage, APageNeverCreatedWritesNothing)
{
    CLabelFormat format;
    format.m_nDplSpeed = 37;
    format.m_nDplSensor = 2;
    auto page = CLanguageSettingsPage::ForPrinter(format, QueuePrinter("Label Dr.300"), 0);
    page->Apply();
    EXPECT_EQ(format.m_nDplSpeed, 37);
    EXPECT_EQ(format.m_nDplSensor, 2);
}

TEST(PortPrinterSettingsPages, TearOffShowsTheBackfeedAndTheInstalledPrinterShowsItsPort)
{
    CGMPrn printer;
    printer.LoadBuiltIn(kPortRow);
    CLabelFormat format;

    CPortDriverSettingsPage driver(format, printer);
    driver.Create();
    EXPECT_FALSE(driver.Control(IDC_LPS_BACKFEED).visible);
    driver.SetSelection(IDC_LPS_AFTERPRINT, 2); // 撕纸
    driver.Handle(IDC_LPS_AFTERPRINT, PageEvent::Changed);
    EXPECT_TRUE(driver.Control(IDC_LPS_BACKFEED).visible);
    EXPECT_TRUE(driver.Control(IDC_LPS_BACKFEED_LABEL).visible);
    for (int i = 0; i < 30; ++i)
        driver.Handle(IDC_LPS_BACKFEED_SPIN, PageEvent::SpinUp);
    EXPECT_EQ(driver.Control(IDC_LPS_BACKFEED).text, "20") << "the up-down stops at the row's highest";
    driver.Apply();
    DRIVERSETTINGS stored;
    stored.Parse(format.GetProperty(LFPROP_DRIVERSETTINGS));
    EXPECT_EQ(stored[BUILTIN_AFTER_PRINT_DEFAULT], 0);
    EXPECT_EQ(stored[BUILTIN_AFTER_PRINT], 1);
    EXPECT_EQ(stored[BUILTIN_BACKFEED], 20);

    CPortSettingsPage port(format, {"front", "back"},
                           [](std::string_view name) { return "socket://" + std::string(name) + ":9100"; });
    port.Create();
    EXPECT_EQ(port.Control(IDC_LPP_PORT).items.front(), "COM1");
    port.SetSelection(IDC_LPP_PORT, 0);
    port.Handle(IDC_LPP_PORT, PageEvent::Changed);
    ASSERT_GE(port.Control(IDC_LPP_PARAM1).selection, 0);
    EXPECT_EQ(port.Control(IDC_LPP_PARAM1).items.at(static_cast<std::size_t>(port.Control(IDC_LPP_PARAM1).selection)),
              "9600");
    EXPECT_TRUE(port.Control(IDC_LPP_PARITY).visible);
    port.SetSelection(IDC_LPP_PORT, 6); // 已安装的打印机
    port.Handle(IDC_LPP_PORT, PageEvent::Changed);
    EXPECT_EQ(port.Control(IDC_LPP_LABEL1).text, "打印机(&P)：");
    EXPECT_FALSE(port.Control(IDC_LPP_PARITY).visible);
    EXPECT_FALSE(port.Control(IDC_LPP_PARAM2).enabled);
    port.SetSelection(IDC_LPP_PARAM1, 1);
    port.Handle(IDC_LPP_PARAM1, PageEvent::Changed);
    EXPECT_EQ(port.Control(IDC_LPP_PARAM2).items, std::vector<std::string>{"socket://back:9100"});
    port.Apply();
    PORTSETTINGS settings;
    settings.Parse(format.GetProperty(LFPROP_PORTSETTINGS));
    EXPECT_EQ(settings.m_nPortCode, 262144);
    EXPECT_EQ(format.GetProperty(LFPROP_SPOOLERPRINTER), "back");
}

} // namespace
} // namespace glyph
