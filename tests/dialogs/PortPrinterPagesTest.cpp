// The settings pages of a built-in port printer, driven without a window, over a
// table row of the test's own.
#include "dialogs/PortPrinterPages.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "services/PrinterServices.h"

#include "support/CupsFixture.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

const BUILTINPRINTER kPortRow{
    90, PL_ZPL, "Port printer", 203,
    {"-1,20-60,10", "-1,0,1", "0,1,2", "-1,0,1,2,4", "0,20,5"},
    "100,100,1040,2000", "500,300", "", "", 0,
};

const BUILTINPRINTER kPlainRow{
    91, PL_ZPL, "Plain port printer", 203,
    {"30,40", "0", "1,2", "", ""},
    "100,100,1040,2000", "500,300", "", "", 0,
};

DRIVERSETTINGS SettingsOf(const CLabelFormat& format)
{
    DRIVERSETTINGS s;
    s.Parse(format.GetProperty(LFPROP_DRIVERSETTINGS));
    return s;
}

TEST(LabelPrnSetupPage, ListsFromTheRowAndDefaultFlags)
{
    CGMPrn printer;
    printer.LoadBuiltIn(kPortRow);
    CLabelFormat format;
    DRIVERSETTINGS stored;
    stored[0] = 0;
    stored[1] = 40;
    stored[8] = 1;                // method: printer default
    stored[10] = 0;
    stored[11] = 2;
    stored[12] = 0;
    stored[13] = 1;               // tear off
    stored[17] = 7;
    format.SetProperty(LFPROP_DRIVERSETTINGS, stored.Format());

    CLabelPrnSetupPage page(format, printer);
    page.OnInitDialog();
    EXPECT_EQ(page.m_speed.list.items,
              (std::vector<std::string>{"打印机默认", "2.0 英寸/秒", "3.0 英寸/秒", "4.0 英寸/秒", "5.0 英寸/秒",
                                        "6.0 英寸/秒"}));
    EXPECT_EQ(page.m_speed.list.selection, 3);
    EXPECT_EQ(page.m_method.list.items, (std::vector<std::string>{"打印机默认", "热敏", "热转印"}));
    EXPECT_EQ(page.m_method.list.selection, 0);
    EXPECT_EQ(page.m_labelType.list.items, (std::vector<std::string>{"连续纸", "标签间隔", "标签标记"}));
    EXPECT_EQ(page.m_labelType.list.selection, 2);
    EXPECT_EQ(page.m_afterPrint.list.items,
              (std::vector<std::string>{"打印机默认", "不处理", "撕纸", "剥离", "切纸"}));
    EXPECT_EQ(page.m_afterPrint.list.selection, 2);
    EXPECT_TRUE(page.AfterPrintShown());
    EXPECT_TRUE(page.BackfeedShown());
    EXPECT_EQ(page.m_backfeed, "7");

    // Printer-default speed, thermal transfer, no label type; tear off with a backfeed
    // beyond the row's range.
    page.m_speed.list.selection = 0;
    page.m_method.list.selection = 2;
    page.m_labelType.list.selection = -1;
    page.m_backfeed = "35";
    page.OnApply();
    DRIVERSETTINGS s = SettingsOf(format);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 40);
    EXPECT_EQ(s[8], 0);
    EXPECT_EQ(s[9], 1);
    EXPECT_EQ(s[10], 1);
    EXPECT_EQ(s[11], 2);
    EXPECT_EQ(s[12], 0);
    EXPECT_EQ(s[13], 1);
    EXPECT_EQ(s[17], 20);

    // Cutting hides the backfeed and keeps the stored length.
    page.m_afterPrint.Select(4);
    EXPECT_FALSE(page.BackfeedShown());
    page.m_backfeed = "3";
    page.OnApply();
    s = SettingsOf(format);
    EXPECT_EQ(s[13], 4);
    EXPECT_EQ(s[17], 20);
}

TEST(LabelPrnSetupPage, RowWithoutAfterPrintOrBackfeed)
{
    CGMPrn printer;
    printer.LoadBuiltIn(kPlainRow);
    CLabelFormat format;
    CLabelPrnSetupPage page(format, printer);
    page.OnInitDialog();
    EXPECT_EQ(page.m_speed.list.items, (std::vector<std::string>{"3.0 英寸/秒", "4.0 英寸/秒"}));
    EXPECT_EQ(page.m_speed.list.selection, -1); // stored 0 is not offered
    EXPECT_FALSE(page.AfterPrintShown());
    EXPECT_FALSE(page.BackfeedShown());
    page.m_speed.list.selection = 1;
    page.OnApply();
    EXPECT_EQ(SettingsOf(format)[1], 40);
    EXPECT_EQ(SettingsOf(format)[12], 1); // nothing selected reads as the printer default
}

PORTSETTINGS PortOf(const CLabelFormat& format)
{
    PORTSETTINGS s;
    s.Parse(format.GetProperty(LFPROP_PORTSETTINGS));
    return s;
}

TEST(LabelPrnProtSetPage, NewFormatShowsSerialDefaultsAndStoresTheLists)
{
    CLabelFormat format;
    format.SetProperty(LFPROP_PORTSETTINGS, "65537");
    CLabelPrnProtSetPage page(format, {}, nullptr);
    page.OnInitDialog();
    EXPECT_EQ(page.m_port.list.items,
              (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "已安装的打印机"}));
    EXPECT_EQ(page.m_port.list.selection, 1);
    EXPECT_TRUE(page.GroupShown());
    EXPECT_TRUE(page.SerialShown());
    EXPECT_EQ(page.m_label1, "速率(&B)：");
    EXPECT_EQ(page.m_params[0].Selected(), 9600);
    EXPECT_EQ(page.m_params[1].Selected(), 8);
    EXPECT_EQ(page.m_params[2].list.items, (std::vector<std::string>{"无", "奇", "偶", "标志", "空格"}));
    EXPECT_EQ(page.m_params[3].list.items, (std::vector<std::string>{"1", "1.5", "2"}));

    page.m_params[0].Select(115200);
    page.m_params[2].Select(2);
    page.m_params[4].list.selection = -1;
    page.OnApply();
    const PORTSETTINGS s = PortOf(format);
    EXPECT_EQ(s.m_nPortCode, 65537);
    EXPECT_EQ(s.m_nBaudRate, 115200);
    EXPECT_EQ(s.m_nDataBits, 8);
    EXPECT_EQ(s.m_nParity, 2);
    EXPECT_EQ(s.m_nFlowControl, -1);

    // A parallel port hides the parameters.
    page.m_port.Select(1);
    page.OnSelchangePort();
    EXPECT_FALSE(page.GroupShown());
    page.OnApply();
    EXPECT_EQ(PortOf(format).m_nPortCode, 1);
}

TEST(LabelPrnProtSetPage, InstalledPrinterStoresItsNameWithThePortOfTheQueue)
{
    test::CupsScheduler cups;
    cups.AddQueue({.name = "Office", .deviceUri = "socket://bob:secret@127.0.0.1:9100"});
    cups.AddQueue({.name = "Shipping", .deviceUri = "socket://127.0.0.1:9101"});
    if (!cups.Start())
        FAIL() << "no private CUPS scheduler: " << cups.ErrorText();
    std::vector<std::string> names;
    EnumPrinterNames(names);

    CLabelFormat format;
    format.SetProperty(LFPROP_SPOOLERPRINTER, "Shipping");
    CLabelPrnProtSetPage page(format, names, GetPrinterPortName);
    page.OnInitDialog();
    EXPECT_EQ(page.m_port.list.selection, 4); // a new format: LPT1
    page.m_port.Select(262144);
    page.OnSelchangePort();
    EXPECT_TRUE(page.GroupShown());
    EXPECT_FALSE(page.SerialShown());
    EXPECT_EQ(page.m_label1, "打印机(&P)：");
    EXPECT_EQ(page.m_label2, "端口(&O)：");
    EXPECT_EQ(page.m_params[0].list.items, names);
    EXPECT_EQ(page.m_params[0].list.items[static_cast<std::size_t>(page.m_params[0].list.selection)], "Shipping");
    EXPECT_EQ(page.m_params[1].list.items, (std::vector<std::string>{"socket://127.0.0.1:9101"}));
    EXPECT_FALSE(page.m_params[1].list.enabled);

    page.m_params[0].list.selection = static_cast<int>(std::find(names.begin(), names.end(), "Office") - names.begin());
    page.OnSelchangeParam1();
    EXPECT_EQ(page.m_params[1].list.items, (std::vector<std::string>{"socket://127.0.0.1:9100"}));
    page.OnApply();
    EXPECT_EQ(PortOf(format).m_nPortCode, 262144);
    EXPECT_EQ(format.GetProperty(LFPROP_SPOOLERPRINTER), "Office");
}

// The queues' names and the chosen queue's port show on one line and in their order;
// the queue is stored by its own name.
TEST(LabelPrnProtSetPage, InstalledPrintersShowOnOneLineAndTheQueueIsStoredByItsOwnName)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::string forged = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE";
    const std::string shown = "Z&Q" + bad + "gpj.exe" + bad + "LINE";
    CLabelFormat format;
    CLabelPrnProtSetPage page(format, {"Office", forged},
                              [](std::string_view name) { return "socket://" + std::string(name) + ":9100"; });
    page.OnInitDialog();
    page.m_port.Select(262144);
    page.OnSelchangePort();
    EXPECT_EQ(page.m_params[0].list.items, (std::vector<std::string>{"Office", shown}));
    page.m_params[0].list.selection = 1;
    page.OnSelchangeParam1();
    EXPECT_EQ(page.m_params[1].list.items, (std::vector<std::string>{"socket://" + shown + ":9100"}));
    page.OnApply();
    EXPECT_EQ(format.GetProperty(LFPROP_SPOOLERPRINTER), forged);
}

} // namespace
} // namespace glyph
