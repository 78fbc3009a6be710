// Choosing a printer's settings editor, and the command-language pages driven
// without a window.
#include "dialogs/PrinterSettingsPages.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(PrinterSettingsDispatch, ByOutputModeThenLanguage)
{
    using E = PrinterSettingsEditor;
    const struct {
        int mode;
        PRINTLANGUAGE language;
        E editor;
    } cases[] = {
        {PRNOUTPUT_SYSTEM, PL_PPLA, E::Dmx},          {PRNOUTPUT_SYSTEM, PL_BPLA, E::Dmx},
        {PRNOUTPUT_SYSTEM, 12, E::Dmx},               {PRNOUTPUT_SYSTEM, 50, E::Dmx},
        {PRNOUTPUT_SYSTEM, PL_LEDEN, E::Dmx},         {PRNOUTPUT_SYSTEM, PL_IPL, E::Intermec},
        {PRNOUTPUT_SYSTEM, PL_DPL, E::QueueSettings}, {PRNOUTPUT_SYSTEM, PL_DPL4, E::QueueSettings},
        {PRNOUTPUT_SYSTEM, PL_DPL16, E::QueueSettings}, {PRNOUTPUT_SYSTEM, PL_ZPL, E::QueueSettings},
        {PRNOUTPUT_SYSTEM, PL_WINDOWS, E::QueueSettings}, {PRNOUTPUT_SYSTEM, PL_RASTER, E::QueueSettings},
        {PRNOUTPUT_PORT, PL_ZPL, E::PortPrinter},     {PRNOUTPUT_PICTURES, PL_WINDOWS, E::PictureFiles},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePrinterSettingsEditor(c.mode, c.language), c.editor) << c.mode << " " << c.language;

    // The catalogue's own picture printer.
    CGMPrn pictures;
    pictures.LoadBuiltIn(BuiltInPrinters().front());
    EXPECT_EQ(ChoosePrinterSettingsEditor(pictures), PrinterSettingsEditor::PictureFiles);
}

TEST(PrinterSettingsDispatch, TitleNamesTheLabelsPrinter)
{
    CLabelFormat format;
    format.m_strPrinterName = "Shipping";
    EXPECT_EQ(PrinterSettingsTitle(format), "Shipping 打印机设置");
}

TEST(PrnSetPageDmx, SpeedsOverThePrintersRangeRoundTrip)
{
    CLabelFormat format;
    format.m_nDplSpeed = 40;
    CPrnSetPageDmx page(format, {10, 60, 0}, UNIT_MM);
    page.OnInitDialog();
    ASSERT_EQ(page.m_speed.items.size(), 11u);
    EXPECT_EQ(page.m_speed.items.front(), "1.0 英寸/秒");
    EXPECT_EQ(page.m_speed.items.back(), "6.0 英寸/秒");
    EXPECT_EQ(page.m_speed.selection, 6);

    page.m_speed.selection = 1;
    page.OnApply();
    EXPECT_EQ(format.m_nDplSpeed, 15);

    CPrnSetPageDmx again(format, {10, 60, 0}, UNIT_MM);
    again.OnInitDialog();
    EXPECT_EQ(again.m_speed.selection, 1);

    // No selection stores 0; a speed outside the range selects nothing.
    again.m_speed.selection = -1;
    again.OnApply();
    EXPECT_EQ(format.m_nDplSpeed, 0);
    again.OnInitDialog();
    EXPECT_EQ(again.m_speed.selection, -1);
}

TEST(PrnSetPageDmx, ListsMethodAndOffsetsWriteTheLabelFormat)
{
    CLabelFormat format;
    format.m_dwPrintFlags = 0x3 | (2 << 2);
    format.m_nDplSensor = 3;
    format.m_nDplAfterPrint = 7; // no such entry
    format.m_nDplHeat = 40;
    format.m_nDplTopOffset = -125;
    format.m_nDplFeedOffset = 250;
    CPrnSetPageDmx page(format, {20, 40, 0}, UNIT_MM);
    page.OnInitDialog();
    EXPECT_EQ(page.m_method.items, (std::vector<std::string>{"打印机默认", "热敏", "热转印"}));
    EXPECT_EQ(page.m_method.selection, 2);
    EXPECT_EQ(page.m_sensor.items.size(), 4u);
    EXPECT_EQ(page.m_sensor.selection, 3);
    EXPECT_EQ(page.m_afterPrint.items, (std::vector<std::string>{"打印机默认", "撕纸", "剥离"}));
    EXPECT_EQ(page.m_afterPrint.selection, -1);
    EXPECT_EQ(page.Darkness(), 30);
    EXPECT_EQ(page.m_topOffset, "-1.25");

    page.m_method.selection = 1;
    page.m_feedOffset = "-3.5";
    page.OnScroll(ScrollCode::ThumbTrack, 12); // the Dmx page waits for the release
    EXPECT_EQ(page.Darkness(), 30);
    page.OnScroll(ScrollCode::ThumbPosition, 12);
    page.OnScroll(ScrollCode::PageDown);
    page.OnApply();
    EXPECT_EQ(format.m_dwPrintFlags, 0x3 | (1 << 2)); // the other bits stay
    EXPECT_EQ(format.m_nDplAfterPrint, -1);
    EXPECT_EQ(format.m_nDplSensor, 3);
    EXPECT_EQ(format.m_nDplHeat, 13);
    EXPECT_EQ(format.m_nDplTopOffset, -125);
    EXPECT_EQ(format.m_nDplFeedOffset, -350);

    // A method list without selection leaves the bits alone.
    page.m_method.selection = -1;
    format.m_dwPrintFlags = 2 << 2;
    page.OnApply();
    EXPECT_EQ(format.m_dwPrintFlags, 2 << 2);
}

TEST(PrnSetPageDmx, DirectThermalOnlyPrinterLocksTheMethod)
{
    CLabelFormat format;
    format.m_dwPrintFlags = 2 << 2;
    CPrnSetPageDmx page(format, {20, 40, 2}, UNIT_MM);
    page.OnInitDialog();
    EXPECT_EQ(page.m_method.selection, 0);
    EXPECT_FALSE(page.m_method.enabled);
    page.OnApply();
    EXPECT_EQ(format.m_dwPrintFlags, 0);
}

TEST(PrnSetPageIntermec, OpeningClampsDarknessAndSpeed)
{
    CLabelFormat format;
    format.m_nDplHeat = 25;
    format.m_nDplSpeed = 15;
    format.m_nDplSensor = 2;
    format.m_nDplAfterPrint = 1;
    CPrnSetPageIntermec page(format, {10, 60, 0}, UNIT_MM);
    page.OnInitDialog();
    EXPECT_EQ(page.DarknessText(), "10");
    EXPECT_EQ(format.m_nDplHeat, 10);
    EXPECT_EQ(format.m_nDplSpeed, 20);
    ASSERT_EQ(page.m_speed.items.size(), 7u);
    EXPECT_EQ(page.m_speed.items.front(), "2.0 英寸/秒");
    EXPECT_EQ(page.m_speed.items.back(), "8.0 英寸/秒");
    EXPECT_EQ(page.m_speed.selection, 0);
    EXPECT_EQ(page.m_method.items, (std::vector<std::string>{"热敏", "热转印"}));
    EXPECT_EQ(page.m_sensor.items, (std::vector<std::string>{"连续纸", "标签间隔", "标签标记"}));
    EXPECT_EQ(page.m_sensor.selection, 2);
    EXPECT_EQ(page.m_afterPrint.selection, 1);

    page.OnScroll(ScrollCode::ThumbTrack, -7); // follows the drag
    EXPECT_EQ(page.DarknessText(), "-7");
    page.OnScroll(ScrollCode::LineUp);
    page.OnScroll(ScrollCode::Top);
    page.OnScroll(ScrollCode::LineUp);
    page.m_speed.selection = 4;
    page.OnApply();
    EXPECT_EQ(format.m_nDplHeat, -10);
    EXPECT_EQ(format.m_nDplSpeed, 60);
}

} // namespace
} // namespace glyph
