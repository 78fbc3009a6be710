// The Print dialog's logic over control states and the label preview's layout,
// numbers and click.
#include "dialogs/PrintDlg.h"

#include "SheetTestSupport.h"
#include "document/DataRecordSource.h"
#include "document/LabelFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PrinterCatalog.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

class FakeDlgServices : public IPrintDlgServices {
public:
    void OpenPrinterSettings(CLabelFormat&, CGMPrn& printer) override { opened.push_back(printer.GetName()); }
    bool HasAdvancedOptions() const override { return true; }
    bool RunAdvancedOptions(CGMDoc& doc) override
    {
        if (onAdvanced)
            onAdvanced(doc.GetLabelFormat());
        return advancedOk;
    }
    std::vector<std::string> opened;
    bool advancedOk = true;
    std::function<void(CLabelFormat&)> onAdvanced;
};

class FieldRecords : public IDataRecordSource {
public:
    FieldRecords(int count, std::string value) : m_count(count), m_value(std::move(value)) {}
    int GetRecordCount() const override { return m_count; }
    std::string GetFieldValue(int, std::string_view, int) override { return m_value; }

private:
    int m_count;
    std::string m_value;
};

class RecordingMessages : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>&, MessageButtons, MessageIcon) override
    {
        messages.push_back(id);
        return MessageAnswer::ok;
    }
    std::vector<int> messages;
};

class PrintDlgTest : public ::testing::Test {
protected:
    PrintDlgTest()
    {
        CupsQueueInfo queue;
        queue.name = "office";
        printers.AddQueues({queue});
        SetApplicationPrinters(&printers);
        SetUserInteraction(&interaction);
        Format().m_strPrinterName = "office";
    }
    ~PrintDlgTest() override
    {
        SetApplicationPrinters(nullptr);
        SetUserInteraction(nullptr);
    }
    CLabelFormat& Format() { return sheet.doc.GetLabelFormat(); }
    void DriverMode() { Format().m_nPrinterLanguage = PL_WINDOWS; }
    void CommandMode() { Format().m_nPrinterLanguage = PL_ZPL; }
    void Records(int count, std::string value = "1")
    {
        sheet.doc.SetDataSource(std::make_unique<FieldRecords>(count, std::move(value)));
        sheet.doc.SetRecordCount(count);
    }

    CPrinterEnum printers;
    RecordingMessages interaction;
    test::SheetDoc sheet;
    FakeDlgServices services;
};

TEST_F(PrintDlgTest, TheTwoLayouts)
{
    Format().m_nQuantity = 0;
    CommandMode();
    CPrintDlg command(sheet.doc, services);
    command.OnInitDialog();
    EXPECT_FALSE(command.IsDriverLayout());
    for (int id : {IDC_PRINT_PREVIEW, IDC_PRINT_BORDER, IDC_PRINT_SETS, IDC_PRINT_START_PAGE})
        EXPECT_FALSE(command.Ctl(id).visible) << id;
    EXPECT_TRUE(command.Ctl(IDC_PRINT_TO_FILE).visible);
    EXPECT_EQ(command.Ctl(IDC_PRINT_QUANTITY).text, "1") << "a quantity of 0 shows as 1";
    EXPECT_FALSE(command.Ctl(IDC_PRINT_DATA_STATUS).visible) << "no data source";
    EXPECT_FALSE(command.Ctl(IDC_PRINT_START_RECORD).visible);

    Format().m_nQuantity = 0;
    Format().m_nRows = 4;
    Format().m_nColumns = 3;
    DriverMode();
    CPrintDlg driver(sheet.doc, services);
    driver.OnInitDialog();
    EXPECT_TRUE(driver.IsDriverLayout());
    EXPECT_TRUE(driver.Ctl(IDC_PRINT_PREVIEW).visible);
    EXPECT_TRUE(driver.Ctl(IDC_PRINT_SETS).visible);
    EXPECT_FALSE(driver.Ctl(IDC_PRINT_TO_FILE).visible);
    EXPECT_FALSE(driver.Ctl(IDC_PRINT_START_PAGE).visible) << "page numbering off";
    EXPECT_EQ(driver.Ctl(IDC_PRINT_QUANTITY).text, "12") << "one page of labels";
    EXPECT_EQ(driver.SpinRange(IDC_PRINT_COPIES_SPIN), std::pair(1, 256));
}

// A queue's name and device as the print system gives them show on one line and in
// their order: the separators, the override, a line feed and a byte that is no UTF-8
// each show as U+FFFD, and "&" is a plain character. Settings and Print still take
// the queue of that very name.
TEST_F(PrintDlgTest, TheQueuesNameAndPortShowOnOneLineInTheirOrder)
{
    const std::string forged = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE\xE2\x80\xA9TWO";
    const std::string bad = "\xEF\xBF\xBD";
    CupsQueueInfo queue;
    queue.name = forged;
    queue.deviceUri = "socket://printer\n\xFF\xE2\x80\xAE:9100";
    printers = CPrinterEnum();
    printers.AddQueues({queue});
    Format().m_strPrinterName = forged;
    const std::string shownName = "Z&Q" + bad + "gpj.exe" + bad + "LINE" + bad + "TWO";
    const std::string shownPort = "socket://printer" + bad + bad + bad + ":9100";

    CPrintDlg dlg(sheet.doc, services);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.Ctl(IDC_PRINT_PRINTER).text, shownName);
    EXPECT_EQ(dlg.Ctl(IDC_PRINT_PORT).text, shownPort);
    dlg.OnSettings();
    EXPECT_EQ(services.opened, std::vector<std::string>{forged}) << "the settings of the queue itself";
    EXPECT_EQ(dlg.Ctl(IDC_PRINT_PORT).text, shownPort) << "shown again after the settings";
    EXPECT_EQ(dlg.OnOK(), 1);
    EXPECT_EQ(Format().m_strPrinterName, forged);
}

TEST_F(PrintDlgTest, PrintAndPreviewWriteTheRunFields)
{
    DriverMode();
    Format().m_dwPrintFlags = 0x10000000 | 0x4;
    Format().SetProperty(LFPROP_AUTOSTART, "Y");
    Format().m_pageNumber.m_nStartPage = 5;
    CPrintDlg dlg(sheet.doc, services);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Ctl(IDC_PRINT_AUTO_START).checked);
    dlg.Ctl(IDC_PRINT_QUANTITY).text = "abc";
    dlg.Ctl(IDC_PRINT_COPIES).text = "-2";
    dlg.Ctl(IDC_PRINT_SETS).text = "3";
    dlg.Ctl(IDC_PRINT_START_RECORD).text = "0";
    dlg.Ctl(IDC_PRINT_UPDATE_DATA).checked = true;
    dlg.Ctl(IDC_PRINT_BORDER).checked = true;
    dlg.Ctl(IDC_PRINT_AUTO_START).checked = false;
    EXPECT_EQ(dlg.OnPreview(), IDC_PRINT_PREVIEW);
    EXPECT_EQ(Format().m_nQuantity, 0) << "text that is no number reads as 0";
    EXPECT_EQ(Format().m_nCopies, -2) << "kept as typed";
    EXPECT_EQ(Format().m_nSets, 3);
    EXPECT_EQ(Format().m_nStartRecord, 1);
    EXPECT_EQ(Format().m_dwPrintFlags, 0x10000000 | 0x4 | 0x3) << "Preview leaves bit 28";
    EXPECT_EQ(Format().GetProperty(LFPROP_AUTOSTART), "");
    EXPECT_EQ(Format().m_pageNumber.m_nStartPage, 5) << "page numbering off: the start page stays";

    EXPECT_EQ(dlg.OnOK(), IDC_PRINT_OK);
    EXPECT_EQ(Format().m_dwPrintFlags, 0x4 | 0x3) << "Print clears bit 28";
}

TEST_F(PrintDlgTest, RecordsAndCopiesFromAField)
{
    CommandMode();
    CDataCopiesInfo info;
    info.m_bCopiesFromField = 1;
    info.m_strFieldName = "n";
    info.m_bAutoQuantity = 1;
    Format().SetProperty(LFPROP_DATACOPIES, info.ToText());
    struct Case {
        const char* field;
        const char* copies;
    };
    for (const Case& c : {Case{"0", "1"}, Case{"x", "1"}, Case{"4", "4"}}) {
        Records(250, c.field);
        CPrintDlg dlg(sheet.doc, services);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Ctl(IDC_PRINT_COPIES).text, c.copies) << c.field;
        EXPECT_FALSE(dlg.Ctl(IDC_PRINT_COPIES).enabled) << "the first label's copies are not asked";
        EXPECT_EQ(dlg.Ctl(IDC_PRINT_QUANTITY).text, "250");
        EXPECT_TRUE(dlg.Ctl(IDC_PRINT_START_RECORD).visible);
        EXPECT_EQ(dlg.SpinRange(IDC_PRINT_START_RECORD_SPIN), std::pair(1, 250));
        dlg.Ctl(IDC_PRINT_START_RECORD).text = "999";
        dlg.OnOK();
        EXPECT_EQ(Format().m_nStartRecord, 250) << "bounded by the record count";
    }
    Records(0);
    CPrintDlg empty(sheet.doc, services);
    empty.OnInitDialog();
    EXPECT_TRUE(empty.Ctl(IDC_PRINT_DATA_STATUS).visible);
    EXPECT_FALSE(empty.Ctl(IDC_PRINT_DATA_STATUS).text.empty());
    EXPECT_FALSE(empty.Ctl(IDC_PRINT_START_RECORD).visible);
}

TEST_F(PrintDlgTest, SettingsAdvancedAndTheNoPrinterCase)
{
    DriverMode();
    COutputOptionInfo options;
    options.m_bUseDeviceDefaults = 1;
    Format().SetProperty(LFPROP_OUTPUTOPTIONS, options.ToText());
    CPrintDlg dlg(sheet.doc, services);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.Ctl(IDC_PRINT_SETTINGS).enabled) << "the device's defaults leave nothing to set";

    // The sheet turns page numbering on and the defaults off.
    services.onAdvanced = [](CLabelFormat& format) {
        format.m_pageNumber.m_bPrint = 1;
        format.m_pageNumber.m_nStartPage = 9;
        format.SetProperty(LFPROP_OUTPUTOPTIONS, COutputOptionInfo{}.ToText());
    };
    sheet.doc.SetModifiedFlag(false);
    dlg.OnAdvanced();
    EXPECT_TRUE(dlg.Ctl(IDC_PRINT_START_PAGE).visible);
    EXPECT_EQ(dlg.Ctl(IDC_PRINT_START_PAGE).text, "9");
    EXPECT_TRUE(dlg.Ctl(IDC_PRINT_SETTINGS).enabled);
    EXPECT_TRUE(sheet.doc.IsModified());
    dlg.Ctl(IDC_PRINT_START_PAGE).text = "12";
    dlg.OnOK();
    EXPECT_EQ(Format().m_pageNumber.m_nStartPage, 12);

    dlg.OnSettings();
    EXPECT_EQ(services.opened, (std::vector<std::string>{"office"}));
    Format().m_strPrinterName = "gone";
    dlg.OnSettings();
    EXPECT_EQ(services.opened.size(), 1u) << "nothing opens for a printer missing from the catalogue";
    EXPECT_EQ(interaction.messages, (std::vector<int>{MSG_PRINTER_NOT_FOUND}));

    printers.m_bNoPrinterInstalled = true;
    CPrintDlg none(sheet.doc, services);
    none.OnInitDialog();
    for (int id : {IDC_PRINT_SETTINGS, IDC_PRINT_PREVIEW, IDC_PRINT_OK})
        EXPECT_FALSE(none.Ctl(id).enabled) << id;
}

TEST_F(PrintDlgTest, StoredFormButtonsNeedBothAnswers)
{
    CommandMode();
    for (const auto& [del, run, shown] : {std::tuple{1, 1, true}, std::tuple{1, 0, false}, std::tuple{0, 1, false}}) {
        sheet.Driver().answers[PRNCAP_FORM_DELETE] = del;
        sheet.Driver().answers[PRNCAP_FORM_RUN] = run;
        CPrintDlg dlg(sheet.doc, services);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Ctl(IDC_PRINT_DELETE_FORM).visible, shown);
        EXPECT_EQ(dlg.Ctl(IDC_PRINT_RUN_FORM).visible, shown);
    }
}

// ---- the label preview

TEST(LabelPreview, AnA4SheetAndARollStrip)
{
    CLabelFormat format;
    format.m_nPrinterLanguage = PL_WINDOWS;
    format.m_sizePage = {21000, 29700};
    CLabelPreviewWnd preview;
    preview.m_pLabelFormat = &format;
    preview.RecalcLayout();
    EXPECT_EQ(preview.GetScale(), 148);
    const CRect page = preview.GetPageRect();
    EXPECT_NEAR(page.Width(), 142, 1);
    EXPECT_NEAR(page.Height(), 200, 1);
    EXPECT_EQ(page.left, (200 - page.Width()) / 2) << "centred across";

    format.m_nPrinterLanguage = PL_ZPL;
    format.m_sizeLabel = {5000, 3000};
    format.m_nColumns = 1;
    preview.RecalcLayout();
    EXPECT_EQ(preview.GetPageRect().Height(), 200) << "the strip fills the height";
}

TEST(LabelPreview, StartPositionGreysAndRenumbersAndAClickPicksIt)
{
    CLabelFormat format;
    format.m_nPrinterLanguage = PL_WINDOWS;
    format.m_nRows = 4;
    format.m_nColumns = 2;
    format.m_nStartPosition = 3;
    CLabelPreviewWnd preview;
    preview.m_pLabelFormat = &format;
    preview.m_bShowStartPosition = true;
    preview.RecalcLayout();
    EXPECT_EQ(preview.GetLabelNumber(2), 0);
    EXPECT_EQ(preview.GetLabelNumber(3), 1);
    EXPECT_EQ(preview.GetLabelNumber(7), 5);

    CDC dc = CDC::CreateColor(200, 200);
    preview.Paint(dc, RGB(212, 208, 200));
    const CPoint grey = preview.GetLabelPos(0);
    const CPoint white = preview.GetLabelPos(5);
    EXPECT_EQ(dc.GetPixel(grey.x + 3, grey.y + 8), RGB(160, 160, 160));
    EXPECT_EQ(dc.GetPixel(white.x + 3, white.y + 8), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(212, 208, 200)) << "around the page";

    const CPoint sixth = preview.GetLabelPos(5);
    EXPECT_TRUE(preview.OnLButtonDown({sixth.x + 2, sixth.y + 2}));
    EXPECT_EQ(format.m_nStartPosition, 5);
    EXPECT_TRUE(preview.OnLButtonDown({0, 0})) << "a miss still repaints";
    EXPECT_EQ(format.m_nStartPosition, 5);
    preview.SetPickMode(false);
    EXPECT_FALSE(preview.OnLButtonDown({sixth.x + 2, sixth.y + 2}));
}

TEST(LabelPreview, AHoleAsLargeAsTheLabelIsNotDrawn)
{
    // A roll at scale 50: labels of 80 x 60 pixels, rows 66 apart, the second row
    // from y = 37.
    CLabelFormat format;
    format.m_nPrinterLanguage = PL_ZPL;
    format.m_sizePage = {10000, 6000};
    format.m_sizeLabel = {4000, 3000};
    format.m_nColumns = 2;
    format.m_nColumnGap = 200;
    format.m_nRowGap = 300;
    format.m_rectMargins = CRect(0, 0, 0, 0);
    format.m_nHoleKind = 2;
    CLabelPreviewWnd preview;
    preview.m_pLabelFormat = &format;
    for (const auto& [hole, colour] : {std::pair{1000, RGB(235, 235, 235)}, std::pair{4000, RGB(255, 255, 255)}}) {
        format.m_nHoleSize = hole;
        preview.RecalcLayout();
        ASSERT_EQ(preview.GetScale(), 50);
        CDC dc = CDC::CreateColor(200, 200);
        preview.Paint(dc, RGB(212, 208, 200));
        // Inside the square hole of 20 pixels, clear of the label's number.
        EXPECT_EQ(dc.GetPixel(preview.GetLabelPos(0).x + 32, 37 + 22), colour) << hole;
    }
}

} // namespace
} // namespace glyph
