// The label-setup sheet without a window: the status check against the printer's
// limits, the five pages writing the working copy, the printer switch keeping the
// document's own driver settings, Import and Save As.
#include "dialogs/LabelSetupTestSupport.h"

#include "document/LabelStock.h"
#include "platform/CodePage.h"
#include "platform/TestEnvironment.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace glyph {
namespace {

using test::FixedSetupServices;
using test::SetupCatalogue;

std::string Text(int id)
{
    return LoadResourceString(id);
}

// A label format on a printer of the catalogue, in driver or command mode.
void OnPrinter(CLabelFormat& format, CGMPrn& printer, bool driverMode)
{
    format.m_strPrinterName = printer.GetName();
    format.m_nPrinterLanguage = printer.GetLanguage();
    format.SetProperty(LFPROP_USEDRIVER, driverMode && printer.GetLanguage() != PL_WINDOWS ? "Y" : "");
}

TEST(LabelSetupStatus, RulesInOrderAgainstThePrinter)
{
    SetupCatalogue catalogue;
    struct Case {
        const char* what;
        const char* printer; // "" for a printer missing from the catalogue
        bool driver;
        CSize page;
        int columns, rows;
        CSize label;
        int message; // 0: the summary, in black
    };
    const Case cases[] = {
        {"command mode at the width limit", "zpl", false, {10400, 5000}, 1, 1, {10000, 5000}, 0},
        {"command mode past the width limit", "zpl", false, {10401, 5000}, 1, 1, {10000, 5000}, 11017},
        {"command mode compares the label's height", "zpl", false, {10000, 2000}, 1, 1, {9000, 30001}, 11018},
        {"landscape page runs turned: 210 against 216, 297 against 300", "office", true, {29700, 21000}, 1, 1,
         {10000, 5000}, 0},
        {"portrait page too long", "office", true, {20000, 30100}, 1, 1, {10000, 5000}, 11018},
        {"turned page too wide for the printer", "office", true, {30100, 21700}, 1, 1, {10000, 5000}, 11018},
        {"four 50 mm columns need 208 mm", "office", true, {20600, 29700}, 4, 1, {5000, 3000}, 11015},
        {"208 mm are enough", "office", true, {20800, 29700}, 4, 1, {5000, 3000}, 0},
        {"rows past the bottom of an ordinary printer", "office", true, {20800, 29700}, 4, 10, {5000, 3000}, 11016},
        {"a label printer has no bottom", "zpl", true, {10400, 2000}, 1, 10, {10000, 3000}, 0},
        {"an unknown largest paper gives no size warning", "nolimit", false, {99999, 99999}, 1, 1, {1000, 1000}, 0},
        {"no catalogue entry: no limits, no bottom", "", true, {99999, 2000}, 1, 10, {1000, 3000}, 0},
        {"no catalogue entry: the right edge still counts", "", true, {2000, 2000}, 2, 1, {1000, 1000}, 11015},
    };
    for (const Case& c : cases) {
        CLabelFormat format;
        CGMPrn* printer = nullptr;
        if (*c.printer) {
            printer = &catalogue.Printer(c.printer);
            OnPrinter(format, *printer, c.driver);
        } else {
            format.m_strPrinterName = "gone";
        }
        format.m_sizePage = c.page;
        format.m_sizeLabel = c.label;
        format.m_nColumns = c.columns;
        format.m_nRows = c.rows;
        format.m_nColumnGap = format.m_nRowGap = 200;
        format.m_rectMargins.left = format.m_rectMargins.top = 200;
        format.m_strName = "stock";
        const SetupStatus status = CheckLabelSetup(format, printer);
        if (c.message == 0) {
            EXPECT_EQ(status.text, LabelSetupSummary(format)) << c.what;
            EXPECT_FALSE(status.warning) << c.what;
        } else {
            EXPECT_EQ(status.text, Text(c.message)) << c.what;
            EXPECT_TRUE(status.warning) << c.what;
        }
    }
}

// The summary is given whole, however long: the status line shows what its room
// holds (a long English printer or stock name was cut at 60 bytes of the code page).
TEST(LabelSetupStatus, SummaryIsWholeHoweverLong)
{
    CLabelFormat format;
    format.m_strPrinterName = "Glyphmill BW Picture Printer";
    format.m_strName = std::string("x") + "标签纸张测试名称很长的标签纸张测试名称很长的";
    const std::string full = LabelSetupSummary(format);
    ASSERT_GT(CodePageLength(full), 60u);
    EXPECT_EQ(CheckLabelSetup(format, nullptr).text, full);
    EXPECT_FALSE(CheckLabelSetup(format, nullptr).warning);

    format.m_strName = "short";
    EXPECT_EQ(CheckLabelSetup(format, nullptr).text, LabelSetupSummary(format));
}

// The status line holds one line: a received document's printer and stock names show
// their line breaks and escapes as replacement characters.
TEST(LabelSetupStatus, NamesKeepTheSummaryOneLine)
{
    CLabelFormat format;
    format.m_strPrinterName = "ZM400\nReady";
    format.m_strName = "stock\x1B[2J\tx";
    const std::string summary = LabelSetupSummary(format);
    EXPECT_EQ(summary.find_first_of("\n\t\x1B"), std::string::npos) << summary;
    EXPECT_NE(summary.find("ZM400\xEF\xBF\xBDReady"), std::string::npos) << summary;
    EXPECT_NE(summary.find("stock\xEF\xBF\xBD[2J\xEF\xBF\xBDx"), std::string::npos) << summary;
}

class LabelSetupSheet : public ::testing::Test {
protected:
    // Opens the sheet on a label of that printer (its printer page comes first).
    void Open(const std::string& printer, bool driverMode)
    {
        CLabelFormat& format = sheet.m_labelFormat;
        OnPrinter(format, catalogue.Printer(printer), driverMode);
        format.SetDevMode(&*catalogue.Printer(printer).GetDevMode());
        sheet.OnInitDialog([this] { ++redraws; });
    }
    template <class Page>
    Page& Show(Page& page)
    {
        sheet.Activate(page);
        return page;
    }
    void Type(CControlPage& page, int id, const std::string& text)
    {
        page.SetText(id, text);
        page.Handle(id, PageEvent::Changed);
    }
    void Click(CControlPage& page, int id)
    {
        page.SetChecked(id, true);
        page.Handle(id, PageEvent::Clicked);
    }
    void Choose(CControlPage& page, int id, const std::string& entry)
    {
        const auto& items = page.Control(id).items;
        const auto it = std::find(items.begin(), items.end(), entry);
        ASSERT_NE(it, items.end()) << entry;
        page.SetSelection(id, static_cast<int>(it - items.begin()));
        page.Handle(id, PageEvent::Changed);
    }

    SetupCatalogue catalogue;
    FixedSetupServices services{catalogue};
    test::TempFolder folder;
    CLabelFormatSheet sheet{catalogue.printers, catalogue.groups, folder.Path() + "/user.lft", services};
    int redraws = 0;
};

TEST_F(LabelSetupSheet, EditsTakeWhatTheirRulesAllow)
{
    Open("office", true);
    CLabelFormat& f = sheet.m_labelFormat;
    f.m_excludeInfo.m_positions = {1, 5, 7};
    auto& label = Show(sheet.LabelPage());
    const int width = f.m_sizeLabel.cx;
    Type(label, IDC_LABEL_WIDTH, "0");
    EXPECT_EQ(f.m_sizeLabel.cx, width) << "0 keeps the width";
    Type(label, IDC_LABEL_WIDTH, "abc");
    EXPECT_EQ(f.m_sizeLabel.cx, width);
    Type(label, IDC_COLUMN_GAP, "0");
    EXPECT_EQ(f.m_nColumnGap, 0) << "a gap of 0 is stored";
    Type(label, IDC_ROWS, "0");
    EXPECT_EQ(f.m_nRows, 4) << "0 rows are refused";
    Type(label, IDC_COLUMNS, "1");
    EXPECT_EQ(f.m_nColumns, 1);
    EXPECT_EQ(f.m_excludeInfo.m_positions, (std::vector<int>{1})) << "positions beyond 4 labels dropped";
    label.Handle(IDC_COLUMNS_SPIN, PageEvent::SpinUp);
    EXPECT_EQ(f.m_nColumns, 2);
    EXPECT_EQ(label.Control(IDC_COLUMNS).text, "2");
    label.Handle(IDC_COLUMNS_SPIN, PageEvent::SpinDown);
    label.Handle(IDC_COLUMNS_SPIN, PageEvent::SpinDown);
    EXPECT_EQ(f.m_nColumns, 1) << "the spin stops at 1";
    Choose(label, IDC_HOLE_KIND, Text(14161));
    EXPECT_EQ(f.m_nHoleKind, 1);
    EXPECT_TRUE(label.Control(IDC_HOLE_SIZE).enabled);
    Choose(label, IDC_HOLE_KIND, Text(14160));
    EXPECT_FALSE(label.Control(IDC_HOLE_SIZE).enabled);
    EXPECT_EQ(label.Control(IDC_HOLE_SIZE).text, "");

    auto& page = Show(sheet.PageFormatPage());
    Type(page, IDC_MARGIN_LEFT, "-3");
    EXPECT_EQ(f.m_rectMargins.left, -300) << "-3 mm";
    Type(page, IDC_PAGE_WIDTH, "-1");
    EXPECT_EQ(f.m_sizePage.cx, 21000);
    AppOptions().m_nUnit = UNIT_INCH;
    Type(page, IDC_MARGIN_TOP, "1");
    AppOptions().m_nUnit = UNIT_MM;
    EXPECT_EQ(f.m_rectMargins.top, 2540) << "the user's unit";
    EXPECT_GT(redraws, 5) << "each accepted change redraws the preview";
}

TEST_F(LabelSetupSheet, OrientationSwapsEachPairOnceAndCalcFitsThePage)
{
    Open("office", true);
    CLabelFormat& f = sheet.m_labelFormat;
    f.m_sizePage = {20000, 28000};
    f.m_rectMargins = CRect(100, 200, 100, 200);
    f.m_nRows = 3;
    f.m_nColumns = 2;
    f.m_nRowGap = 300;
    f.m_nColumnGap = 400;
    f.m_sizeLabel = {5000, 6000};
    f.m_ptOffset = CPoint{10, 20};
    auto& page = Show(sheet.PageFormatPage());
    EXPECT_TRUE(page.Control(IDC_PORTRAIT).checked);
    EXPECT_TRUE(page.Control(IDC_PORTRAIT_ICON).visible);
    CLabelFormat before;
    before.Assign(f);

    Click(page, IDC_LANDSCAPE);
    EXPECT_EQ(f.m_nOrientation, 2);
    const CSize pageSize = f.m_sizePage;
    EXPECT_EQ(f.m_rectMargins.left, 200);
    EXPECT_EQ(f.m_rectMargins.top, 100);
    EXPECT_EQ(f.m_nRows, 2);
    EXPECT_EQ(f.m_nColumns, 3);
    EXPECT_EQ(f.m_nRowGap, 400);
    EXPECT_EQ(f.m_nColumnGap, 300);
    EXPECT_EQ(f.m_sizeLabel, (CSize{6000, 5000}));
    EXPECT_EQ(f.m_ptOffset, (CPoint{20, 10}));
    EXPECT_TRUE(page.Control(IDC_LANDSCAPE_ICON).visible);
    EXPECT_FALSE(page.Control(IDC_PORTRAIT_ICON).visible);

    Click(page, IDC_LANDSCAPE);
    EXPECT_EQ(f.m_nRows, 2) << "landscape again changes nothing";
    EXPECT_EQ(f.m_sizePage, pageSize);
    Click(page, IDC_PORTRAIT);
    EXPECT_TRUE(f.IsEqual(before));
    EXPECT_EQ(f.m_ptOffset, before.m_ptOffset);

    Click(page, IDC_CALC_PAGE);
    EXPECT_EQ(f.m_sizePage, f.GetPageContentSize());
    EXPECT_EQ(f.m_nPaperId, 256);
    EXPECT_EQ(page.Control(IDC_PAPER_LIST).items[page.Control(IDC_PAPER_LIST).selection], Text(IDS_USER_PAPER));
    EXPECT_TRUE(page.Control(IDC_PAGE_WIDTH).enabled) << "the custom size is typed";

    Choose(page, IDC_PAPER_LIST, "A4");
    EXPECT_EQ(f.m_sizePage, (CSize{21000, 29700}));
    EXPECT_EQ(f.m_nPaperId, 9);
    EXPECT_FALSE(page.Control(IDC_PAGE_WIDTH).enabled);
    EXPECT_EQ(page.Control(IDC_PAGE_WIDTH).text, "210") << "sizes without trailing zeros";
}

TEST_F(LabelSetupSheet, CommandModeDisablesBlocksFixesTheCornerAndClampsOffsets)
{
    Open("zpl", false);
    CLabelFormat& f = sheet.m_labelFormat;
    f.m_nStartCorner = 2;
    f.m_blockInfo.m_bBlocks = 1;
    auto& blocks = Show(sheet.BlockPage());
    for (const auto& [id, state] : blocks.Controls())
        EXPECT_FALSE(state.enabled) << id;
    EXPECT_FALSE(blocks.Control(IDC_USE_BLOCKS).checked);
    EXPECT_EQ(blocks.Control(IDC_BLOCK_ROWS).text, "");

    auto& page = Show(sheet.PageFormatPage());
    EXPECT_FALSE(page.Control(IDC_MARGIN_TOP).enabled);
    EXPECT_EQ(page.Control(IDC_MARGIN_TOP).text, "");
    EXPECT_FALSE(page.Control(IDC_LANDSCAPE).enabled);
    auto& label = Show(sheet.LabelPage());
    EXPECT_FALSE(label.Control(IDC_ROWS).enabled);

    auto& other = Show(sheet.OtherPage());
    EXPECT_FALSE(other.Control(IDC_START_CORNER).enabled);
    EXPECT_EQ(other.Control(IDC_START_CORNER).selection, 0);
    EXPECT_EQ(other.Control(IDC_DIRECTION).items[0], Text(14174));
    Choose(other, IDC_DIRECTION, Text(14175));
    EXPECT_EQ(f.m_nStartCorner, 0) << "the corner shown is stored";
    EXPECT_EQ(f.m_nDirection, 1);

    other.SetText(IDC_OFFSET_LEFT, "-1.5");
    other.Handle(IDC_OFFSET_LEFT, PageEvent::Changed);
    EXPECT_EQ(f.m_ptOffset.x, 0) << "offsets are taken on focus loss only";
    other.Handle(IDC_OFFSET_LEFT, PageEvent::KillFocus);
    EXPECT_EQ(f.m_ptOffset.x, 0);
    EXPECT_EQ(other.Control(IDC_OFFSET_LEFT).text, "0");
    // Typed and confirmed with Enter: OK takes the focused edit.
    other.SetText(IDC_OFFSET_TOP, "2.25");
    sheet.OnOK(IDC_OFFSET_TOP);
    EXPECT_EQ(f.m_ptOffset.y, 225);
}

TEST_F(LabelSetupSheet, DriverModeKeepsNegativeOffsetsAndBlocks)
{
    Open("office", true);
    auto& other = Show(sheet.OtherPage());
    EXPECT_TRUE(other.Control(IDC_START_CORNER).enabled);
    EXPECT_EQ(other.Control(IDC_DIRECTION).items[0], Text(14108));
    other.SetText(IDC_OFFSET_LEFT, "-1.5");
    sheet.OnOK(IDC_OFFSET_LEFT);
    EXPECT_EQ(sheet.m_labelFormat.m_ptOffset.x, -150);

    auto& blocks = Show(sheet.BlockPage());
    EXPECT_TRUE(blocks.Control(IDC_USE_BLOCKS).enabled);
    EXPECT_FALSE(blocks.Control(IDC_BLOCK_ROWS).enabled);
    Click(blocks, IDC_USE_BLOCKS);
    EXPECT_EQ(sheet.m_labelFormat.m_blockInfo.m_bBlocks, 1);
    EXPECT_TRUE(blocks.Control(IDC_BLOCK_ROWS).enabled);
    Type(blocks, IDC_BLOCK_ROWS, "0");
    EXPECT_EQ(sheet.m_labelFormat.m_blockInfo.m_nBlockRows, 1);
    Type(blocks, IDC_BLOCK_ROWS, "3");
    Type(blocks, IDC_BLOCK_COLUMN_GAP, "0");
    EXPECT_EQ(sheet.m_labelFormat.m_blockInfo.m_nBlockRows, 3);
    EXPECT_EQ(sheet.m_labelFormat.m_blockInfo.m_nBlockColumnGap, 0);
}

TEST_F(LabelSetupSheet, PrinterSwitchesKeepTheDocumentsOwnDriverSettings)
{
    Open("office", true);
    CLabelFormat& f = sheet.m_labelFormat;
    auto& printer = sheet.PrinterPage();
    EXPECT_EQ(sheet.m_pPrinter, &catalogue.Printer("office"));
    EXPECT_EQ(printer.Control(IDC_PRINTER_TEXT).text, Text(14020));
    EXPECT_FALSE(printer.Control(IDC_USE_COMMANDS).enabled);
    EXPECT_TRUE(printer.Control(IDC_USE_DRIVER).checked);

    // The document's own settings edited, then another printer chosen and edited.
    services.editSettings = [](CLabelFormat& format) {
        CDevMode edited = *format.GetDevMode();
        edited.SetShort(CDevMode::offCopies, 7);
        format.SetDevMode(&edited);
    };
    Click(printer, IDC_PRINTER_SETTINGS);
    EXPECT_EQ(services.settingsFor, "office");
    Choose(printer, IDC_PRINTER_LIST, "zpl");
    EXPECT_EQ(f.m_strPrinterName, "zpl");
    EXPECT_EQ(f.m_nPrinterLanguage, catalogue.Printer("zpl").GetLanguage());
    EXPECT_EQ(*f.GetDevMode(), *catalogue.Printer("zpl").GetDevMode());
    EXPECT_EQ(printer.Control(IDC_PRINTER_TEXT).text, Text(14019)) << "command mode";
    EXPECT_TRUE(printer.Control(IDC_USE_COMMANDS).enabled);
    Click(printer, IDC_PRINTER_SETTINGS);
    EXPECT_EQ(f.GetDevMode()->GetShort(CDevMode::offCopies), 7);

    // Another tab and back: the other printer's settings return to its defaults.
    Show(sheet.PageFormatPage());
    Show(printer);
    EXPECT_EQ(*f.GetDevMode(), *catalogue.Printer("zpl").GetDevMode());
    // The document's own printer keeps its edited settings.
    Choose(printer, IDC_PRINTER_LIST, "office");
    EXPECT_EQ(f.GetDevMode()->GetShort(CDevMode::offCopies), 7);
    EXPECT_EQ(f.GetDevMode()->DeviceName(), "office");
    Choose(printer, IDC_PRINTER_LIST, "zpl");
    Choose(printer, IDC_PRINTER_LIST, "office");
    EXPECT_EQ(f.GetDevMode()->GetShort(CDevMode::offCopies), 7);

    // The output radios of a label printer.
    Choose(printer, IDC_PRINTER_LIST, "zpl");
    Click(printer, IDC_USE_DRIVER);
    EXPECT_EQ(f.GetProperty(LFPROP_USEDRIVER), "Y");
    EXPECT_EQ(printer.Control(IDC_PRINTER_TEXT).text, Text(14153));
    f.m_dwPrintFlags = 1 << 28;
    Click(printer, IDC_USE_COMMANDS);
    EXPECT_EQ(f.GetProperty(LFPROP_USEDRIVER), "");
    EXPECT_EQ(f.m_dwPrintFlags, 0);
}

// The printer list shows each queue's name on one line and in its order; the label's
// queue is found, and a queue chosen, by its place in the catalogue.
TEST_F(LabelSetupSheet, ThePrinterListShowsNamesOnOneLineAndChoosesTheQueueItself)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::string forged = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE\xE2\x80\xA9TWO";
    const std::string shown = "Z&Q" + bad + "gpj.exe" + bad + "LINE" + bad + "TWO";
    catalogue.printers.AddQueues(
        {test::SetupQueue(forged, "Zebra ZPL Label Printer", {"custom_min_10x10mm", "custom_max_104x300mm"})});
    Open(forged, false);
    auto& printer = sheet.PrinterPage();
    const CtlState& list = printer.Control(IDC_PRINTER_LIST);
    ASSERT_GE(list.selection, 0) << "the label's queue is found by its own name";
    EXPECT_EQ(list.items[static_cast<std::size_t>(list.selection)], shown);
    EXPECT_EQ(sheet.m_pPrinter, &catalogue.Printer(forged));

    Choose(printer, IDC_PRINTER_LIST, "office");
    EXPECT_EQ(sheet.m_labelFormat.m_strPrinterName, "office");
    Choose(printer, IDC_PRINTER_LIST, shown);
    EXPECT_EQ(sheet.m_labelFormat.m_strPrinterName, forged);
    EXPECT_EQ(sheet.m_pPrinter, &catalogue.Printer(forged));
}

TEST_F(LabelSetupSheet, ThePreviewFollowsTheWorkingCopyAndPicksNothing)
{
    Open("office", true);
    CLabelPreviewWnd& preview = sheet.m_wndPreview;
    EXPECT_FALSE(preview.GetPickMode());
    const int wide = preview.GetLabelPixels().cx;
    EXPECT_EQ(preview.GetLabelPos(2).x, preview.GetLabelPos(0).x) << "two columns: the third label starts a row";
    auto& label = Show(sheet.LabelPage());
    Type(label, IDC_LABEL_WIDTH, "60");
    Type(label, IDC_COLUMNS, "3");
    EXPECT_LT(preview.GetLabelPixels().cx, wide) << "laid out again after each change";
    EXPECT_GT(preview.GetLabelPos(2).x, preview.GetLabelPos(1).x) << "three columns side by side";
    const CPoint third = preview.GetLabelPos(2);
    EXPECT_FALSE(preview.OnLButtonDown({third.x + 1, third.y + 1}));
    EXPECT_EQ(sheet.m_labelFormat.m_nStartPosition, 0) << "a click in the sheet's preview picks no start label";
}

TEST_F(LabelSetupSheet, SettingsButtonNeedsPrinterSettingsAndTheLabelsOwnSettings)
{
    struct Case {
        const char* why;
        bool hasSettings;
        int useDriverDefaults;
        int useDeviceDefaults;
        bool enabled;
    };
    const Case cases[] = {
        {"the program has printer settings", true, 0, 0, true},
        {"no printer settings in the program", false, 0, 0, false},
        {"the driver's defaults are used", true, 1, 0, false},
        {"the device's defaults are used", true, 0, 1, false},
    };
    for (const Case& c : cases) {
        FixedSetupServices answers{catalogue};
        answers.hasSettings = c.hasSettings;
        CLabelFormatSheet opened{catalogue.printers, catalogue.groups, folder.Path() + "/user.lft", answers};
        OnPrinter(opened.m_labelFormat, catalogue.Printer("office"), true);
        COutputOptionInfo output;
        output.m_bUseDriverDefaults = c.useDriverDefaults;
        output.m_bUseDeviceDefaults = c.useDeviceDefaults;
        opened.m_labelFormat.SetProperty(LFPROP_OUTPUTOPTIONS, output.ToText());
        opened.OnInitDialog(nullptr);
        EXPECT_EQ(opened.PrinterPage().Control(IDC_PRINTER_SETTINGS).enabled, c.enabled) << c.why;
    }
}

TEST_F(LabelSetupSheet, ImportTakesTheChosenStock)
{
    Open("zpl", true);
    CLabelFormat& f = sheet.m_labelFormat;
    f.SetRotation(1);
    f.m_excludeInfo.m_positions = {0};
    services.stockResult = CHOOSER_CANCEL;
    auto& other = Show(sheet.OtherPage());
    Click(other, IDC_IMPORT);
    EXPECT_EQ(f.m_excludeInfo.m_positions, (std::vector<int>{0})) << "Cancel changes nothing";

    services.stockResult = CHOOSER_OK;
    services.stockGroup = 1; // "Mixed": its sheet preset, since the label prints through the driver
    Click(other, IDC_IMPORT);
    EXPECT_TRUE(services.printerFixed);
    EXPECT_EQ(services.listedGroups, (std::vector<std::string>{"Sheets only", "Mixed"}));
    EXPECT_EQ(f.m_strName, "A4 2x4");
    EXPECT_EQ(f.m_sizeLabel, (CSize{9910, 6770}));
    EXPECT_EQ(f.m_nColumns, 3);
    EXPECT_EQ(f.m_strPrinterName, "zpl");
    EXPECT_TRUE(f.IsDriverMode()) << "sheet stock chosen for driver mode";
    EXPECT_TRUE(f.m_excludeInfo.m_positions.empty());
    EXPECT_EQ(f.GetRotation(), 1) << "the display rotation is the label's own";
}

TEST_F(LabelSetupSheet, SaveAsAnExistingNameAsksFirst)
{
    Open("office", true);
    CLabelFormat& f = sheet.m_labelFormat;
    f.m_strName = "Mine";
    auto& other = Show(sheet.OtherPage());
    services.labelName = std::nullopt;
    Click(other, IDC_SAVE_PRESET);
    EXPECT_EQ(services.shownName, "Mine");
    EXPECT_EQ(catalogue.groups.size(), 3u) << "Cancel saves nothing";

    services.labelName = "Shipping";
    Click(other, IDC_SAVE_PRESET);
    ASSERT_EQ(catalogue.groups.size(), 4u);
    EXPECT_EQ(catalogue.groups.back().m_strName, Text(IDS_LABELGROUP_USER));
    ASSERT_EQ(catalogue.groups.back().m_sheets.size(), 1u);
    EXPECT_EQ(f.m_strName, "Shipping");
    EXPECT_EQ(sheet.Status().text, LabelSetupSummary(f));
    const std::string path = folder.Path() + "/user.lft";
    auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string saved = bytes();
    ASSERT_NE(saved.find("Shipping"), std::string::npos);

    // The same name again, answered No: nothing changes.
    f.m_strName = "Other";
    f.m_nColumns = 5;
    const auto groupsBefore = catalogue.groups;
    services.yes = false;
    Click(other, IDC_SAVE_PRESET);
    EXPECT_EQ(services.questions, (std::vector<int>{MSG_LABEL_EXISTS}));
    EXPECT_EQ(catalogue.groups.back().m_sheets, groupsBefore.back().m_sheets);
    EXPECT_EQ(f.m_strName, "Other");
    EXPECT_EQ(bytes(), saved);

    services.yes = true;
    Click(other, IDC_SAVE_PRESET);
    ASSERT_EQ(catalogue.groups.back().m_sheets.size(), 1u) << "overwritten, not added";
    EXPECT_EQ(catalogue.groups.back().m_sheets[0].m_nColumns, 5);
    EXPECT_NE(bytes(), saved);
    EXPECT_EQ(f.m_strName, "Shipping");
}

TEST(LabelNameDialog, KeepsTheResourceTextsAndRefusesAnEmptyName)
{
    CInputLabelNameDlg dialog;
    dialog.Create();
    EXPECT_EQ(dialog.GetCaption(), Text(PageTitleTextId(IDD_INPUT_LABEL_NAME)));
    EXPECT_EQ(dialog.Control(IDC_LABEL_NAME_PROMPT).text, Text(ControlTextId(IDD_INPUT_LABEL_NAME, 2201)));
    EXPECT_FALSE(dialog.OnOK());
    dialog.SetText(IDC_LABEL_NAME, "New");
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_strName, "New");

    CInputLabelNameDlg named;
    named.m_strName = "Old";
    named.m_strPrompt = "Name it";
    named.m_strTitle = "Title";
    named.Create();
    EXPECT_EQ(named.Control(IDC_LABEL_NAME).text, "Old");
    EXPECT_EQ(named.Control(IDC_LABEL_NAME_PROMPT).text, "Name it");
    EXPECT_EQ(named.GetCaption(), "Title");
}

} // namespace
} // namespace glyph
