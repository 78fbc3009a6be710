// The label-stock and template choosers, the options pages and the remark dialog
// without their windows.
#include "dialogs/LabelSetupTestSupport.h"
#include "dialogs/OptionPages.h"
#include "dialogs/OutputFileName.h"

#include "app/AppCommands.h"
#include "dialogs/Language.h"
#include "platform/Settings.h"
#include "platform/TestEnvironment.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace glyph {
namespace {

using test::SetupCatalogue;

// Reads the whole file as raw bytes so a test can compare a settings file before and after a step.
// A missing file gives an empty string, because the stream iterator is at its end at once.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StockChooser, ListsTheGroupsOfTheStockThePrinterTakes)
{
    SetupCatalogue catalogue;
    // Each case pairs a preset printer and driver mode with the group names expected, in order.
    // The zpl printer lists roll groups in command mode but the same groups as the office printer
    // in driver mode.
    struct Case {
        const char* printer;
        bool driverMode;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"office", false, {"Sheets only", "Mixed"}},
        {"zpl", false, {"Mixed", "Rolls only"}},
        {"zpl", true, {"Sheets only", "Mixed"}},
    };
    for (const Case& c : cases) {
        // A fresh chooser for each case, so no selection or format carries over from the previous
        // case.
        CSelectLabel chooser(catalogue.printers, catalogue.groups);
        chooser.m_labelFormat.m_strPrinterName = c.printer;
        chooser.m_bDriverMode = c.driverMode;
        // The printer name and driver mode are set before Create, because Create reads them to
        // fill the lists and the label format.
        chooser.Create();
        EXPECT_EQ(chooser.Control(IDC_CHOOSER_GROUPS).items, c.groups) << c.printer << c.driverMode;
        EXPECT_FALSE(chooser.Control(IDC_CHOOSER_PRINTERS).enabled) << "a preset printer is fixed";
        EXPECT_EQ(chooser.m_labelFormat.m_strPrinterName, c.printer);
        EXPECT_EQ(chooser.m_labelFormat.m_nPrinterLanguage, catalogue.Printer(c.printer).GetLanguage());
        // Driver mode is recorded on the label format as the property "Y"; command mode leaves the
        // property empty.
        EXPECT_EQ(chooser.m_labelFormat.GetProperty(LFPROP_USEDRIVER), c.driverMode ? "Y" : "");
    }
}

TEST(StockChooser, ShowsThePresetsPaperAndLabelLines)
{
    SetupCatalogue catalogue;
    // With no printer preset, the chooser takes the catalogue's default printer and leaves the
    // printer list enabled.
    CSelectLabel chooser(catalogue.printers, catalogue.groups);
    chooser.Create();
    EXPECT_TRUE(chooser.Control(IDC_CHOOSER_PRINTERS).enabled);
    EXPECT_EQ(chooser.m_labelFormat.m_strPrinterName, catalogue.printers.GetDefaultPrinter()->GetName());

    // SetSelection only moves the list. Handle with Changed is what makes the chooser refill its
    // groups and labels and update the label format.
    chooser.SetSelection(IDC_CHOOSER_PRINTERS, 1); // zpl in command mode: rolls
    chooser.Handle(IDC_CHOOSER_PRINTERS, PageEvent::Changed);
    EXPECT_EQ(chooser.Control(IDC_CHOOSER_LABELS).items, (std::vector<std::string>{"Roll 60x40"}));
    // The roll's paper line gives only a width, while the sheet's paper line further down gives
    // width and height. Both are string-table texts in the Chinese localisation.
    EXPECT_EQ(chooser.Control(IDC_CHOOSER_PAPER).text, "纸宽：  104 毫米");
    EXPECT_EQ(chooser.Control(IDC_CHOOSER_LABEL).text, "标签：  60.00 毫米 X 40.00 毫米");
    EXPECT_EQ(chooser.m_labelFormat.m_strName, "Roll 60x40");
    EXPECT_FALSE(chooser.m_wndPreview.GetPickMode());
    // The roll's preview size is kept so it can be compared with the sheet preset's preview after
    // the printer changes.
    const CSize roll = chooser.m_wndPreview.GetLabelPixels();
    EXPECT_GT(roll.cx, roll.cy) << "the preview shows the 60 x 40 mm roll label";

    chooser.SetSelection(IDC_CHOOSER_PRINTERS, 0); // office: sheets
    chooser.Handle(IDC_CHOOSER_PRINTERS, PageEvent::Changed);
    // After switching to the office printer, group index 1 is chosen and handled, which loads that
    // group's first preset into the label format.
    chooser.SetSelection(IDC_CHOOSER_GROUPS, 1);
    chooser.Handle(IDC_CHOOSER_GROUPS, PageEvent::Changed);
    EXPECT_EQ(chooser.Control(IDC_CHOOSER_PAPER).text, "纸张：  210 毫米 X  297 毫米");
    EXPECT_EQ(chooser.m_labelFormat.m_sizeLabel, (CSize{9910, 6770}));
    EXPECT_EQ(chooser.m_labelFormat.m_strPrinterName, "office");
    EXPECT_NE(chooser.m_wndPreview.GetLabelPixels(), roll) << "and then the sheet preset's label";
}

// A queue's, a stock group's and a preset's names show on one line and in their
// order (U+FFFD for the override, the separators and a line feed); each list is read
// by the chosen entry's place, so the label takes the queue and preset themselves.
TEST(StockChooser, ListsShowNamesOnOneLineAndTakeTheChosenEntrysOwn)
{
    // Every unusual character in a name is expected to show as these three bytes in the lists.
    const std::string bad = "\xEF\xBF\xBD";
    const std::string queue = "Z&Q\xE2\x80\xAEgpj.exe\xE2\x80\xA8LINE";
    const std::string group = "Rolls\xE2\x80\xA9two";
    const std::string preset = "Roll\n60\xE2\x80\xAEx40";
    SetupCatalogue catalogue;
    // The added queue carries a driver name and two paper bounds so that it takes rolls.
    catalogue.printers.AddQueues(
        {test::SetupQueue(queue, "Zebra ZPL Label Printer", {"custom_min_10x10mm", "custom_max_104x300mm"})});
    // The extra group is appended after the catalogue's own groups, so it lists third, at index 2.
    catalogue.groups.push_back(LABELGROUP{group, {}, {test::Preset(preset, 1, 60.0f, 40.0f)}});
    CSelectLabel chooser(catalogue.printers, catalogue.groups);
    chooser.m_labelFormat.m_strPrinterName = queue;
    chooser.Create();

    const CtlState& printers = chooser.Control(IDC_CHOOSER_PRINTERS);
    // An assertion rather than an expectation, because the selection is used as an index on the
    // next line.
    ASSERT_GE(printers.selection, 0) << "the label's queue is found by its own name";
    // The shown text differs from the stored name, yet the queue was still selected by matching
    // its stored name.
    EXPECT_EQ(printers.items[static_cast<std::size_t>(printers.selection)], "Z&Q" + bad + "gpj.exe" + bad + "LINE");
    EXPECT_EQ(chooser.Control(IDC_CHOOSER_GROUPS).items,
              (std::vector<std::string>{"Mixed", "Rolls only", "Rolls" + bad + "two"}));
    chooser.SetSelection(IDC_CHOOSER_GROUPS, 2);
    chooser.Handle(IDC_CHOOSER_GROUPS, PageEvent::Changed);
    EXPECT_EQ(chooser.Control(IDC_CHOOSER_LABELS).items, std::vector<std::string>{"Roll" + bad + "60" + bad + "x40"});
    // The label format takes the preset's and queue's stored names, not their shown forms.
    EXPECT_EQ(chooser.m_labelFormat.m_strName, preset);
    EXPECT_EQ(chooser.m_labelFormat.m_strPrinterName, queue);
}

TEST(StockChooser, WithoutPresetsOfTheKindKeepsItsDefaultsAndPrinter)
{
    SetupCatalogue catalogue;
    // Removing the first group and the sheets of the next one leaves the office printer with no
    // sheet presets to offer.
    catalogue.groups.erase(catalogue.groups.begin()); // no group of sheets only
    catalogue.groups[0].m_sheets.clear();
    CSelectLabel chooser(catalogue.printers, catalogue.groups);
    chooser.m_labelFormat.m_strPrinterName = "office";
    chooser.Create();
    EXPECT_TRUE(chooser.Control(IDC_CHOOSER_GROUPS).items.empty());
    EXPECT_TRUE(chooser.Control(IDC_CHOOSER_LABELS).items.empty());
    // A default-constructed label format supplies the size to compare with: with no preset chosen,
    // the chooser leaves the size unchanged.
    CLabelFormat defaults;
    EXPECT_EQ(chooser.m_labelFormat.m_sizeLabel, defaults.m_sizeLabel);
    EXPECT_EQ(chooser.m_labelFormat.m_strPrinterName, "office");
}

TEST(TemplateChooser, ListsTemplateNamesAndGivesEmptyForTheBlankLabel)
{
    test::TempFolder folder;
    // Only files ending in .ldt count. notes.txt is ignored, the folder named folder.ldt is
    // ignored, and a.b.ldt loses only its last extension.
    for (const char* name : {"a.b.ldt", "price.ldt", "notes.txt"})
        std::ofstream(folder.Path() + "/" + name) << "x";
    std::filesystem::create_directory(folder.Path() + "/folder.ldt");
    const std::vector<std::string> entries = TemplateEntries(TemplateNameList(folder.Path()));
    // The first entry is the blank-label text from resource 10016, ahead of the template names.
    EXPECT_EQ(entries, (std::vector<std::string>{LoadResourceString(10016), "a", "price"}));
    EXPECT_EQ(ChosenTemplate(entries, 0), "") << "the blank label";
    EXPECT_EQ(ChosenTemplate(entries, -1), "") << "nothing selected";
    EXPECT_EQ(ChosenTemplate(entries, 2), "price");
    // Here the two entries are the blank label and "one"; the empty piece after "one" stops the
    // list, so "two" is never read.
    EXPECT_EQ(TemplateEntries("one\n\ntwo\n").size(), 2u) << "the list ends at the first empty piece";
}

class OptionPages : public ::testing::Test {
protected:
    // Resets the app-wide 2D barcode encoding that the print page's OnApply changes, so the value
    // does not leak into other tests.
    void TearDown() override { AppOptions().m_n2DBarcodeCode = 0; }

    // The folder is declared before the store, so it exists when the store is built from its path.
    test::TempFolder folder;
    CSettingsStore store{folder.Path() + "/Glyphmill.ini"};
};

TEST_F(OptionPages, LanguagesNeedAPackWithTheProgramsStamp)
{
    // Writes an empty resource pack stamped with the given version under the file name of that
    // language row's library.
    auto writePack = [this](int row, FileVersion version) {
        CResourcePack pack;
        pack.SetVersion(version);
        const auto bytes = pack.ToBytes();
        std::ofstream(folder.Path() + "/" + std::string(GetLanguageEntry(row).m_library), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // Row 2 gets the program's own pack version; row 4 gets another stamp, so only row 2 counts as
    // installed.
    writePack(2, kPackVersion);
    writePack(4, {2, 27, 0, 1340});
    COptionGeneralPage page({folder.Path()});
    // Language 7 has no pack but is the current choice, so it is still listed.
    page.m_nLanguage = 7; // in use, though its pack is missing
    page.m_nUnit = 1;
    page.m_bEnableScript = true;
    page.Create();
    // The item data holds language rows. Row 0 is listed though no pack was written for it, row 2
    // has a matching stamp, and row 7 is the current language. Row 4 is dropped because its stamp
    // differs.
    EXPECT_EQ(page.Control(IDC_OPT_LANGUAGE).itemData, (std::vector<int>{0, 2, 7}));
    // Selection 2 is the third item, which is row 7.
    EXPECT_EQ(page.Control(IDC_OPT_LANGUAGE).selection, 2);
    EXPECT_EQ(page.Control(IDC_OPT_UNIT).selection, 1);
    EXPECT_TRUE(page.Control(IDC_OPT_SCRIPT).checked);

    // Item 1 carries row 2, which OnApply copies into m_nLanguage.
    page.SetSelection(IDC_OPT_LANGUAGE, 1);
    page.SetChecked(IDC_OPT_TEMPLATES, true);
    page.SetChecked(IDC_OPT_SCRIPT, false);
    // OnApply copies the control states back into the page's fields.
    page.OnApply();
    EXPECT_EQ(page.m_nLanguage, 2);
    EXPECT_TRUE(page.m_bShowTemplateOnNew);
    EXPECT_FALSE(page.m_bEnableScript);
}

TEST_F(OptionPages, PrintPageWritesTheOutputFileOnlyWhenItIsFixed)
{
    // The stored name is written, and the file bytes captured, before the page exists, to show
    // later that nothing is written until OK.
    store.WriteString("Settings", "OutFileName", "/tmp/old.txt");
    const std::string before = FileBytes(store.GetPath());
    // The lambda answers the browse request with a fixed path, so Browse fills the box without a
    // file dialog.
    COptionPrintPage page(store, [](const std::string&) { return std::optional<std::string>("/tmp/new.txt"); });
    page.m_bSetOutFileOnPrint = false;
    page.Create();
    EXPECT_EQ(page.Control(IDC_OPT_OUTFILE).text, "/tmp/old.txt");
    EXPECT_EQ(page.Control(IDC_OPT_2D_CODE).items, (std::vector<std::string>{"ANSI", "UTF-8"}));
    page.Handle(IDC_OPT_BROWSE, PageEvent::Clicked);
    EXPECT_EQ(page.Control(IDC_OPT_OUTFILE).text, "/tmp/new.txt");

    // Ticking the choose-at-print option both disables the name box and clears its shown text.
    page.SetChecked(IDC_OPT_FILE_AT_PRINT, true);
    page.Handle(IDC_OPT_FILE_AT_PRINT, PageEvent::Clicked);
    EXPECT_FALSE(page.Control(IDC_OPT_OUTFILE).enabled);
    EXPECT_EQ(page.Control(IDC_OPT_OUTFILE).text, "");
    EXPECT_EQ(FileBytes(store.GetPath()), before) << "nothing is written before OK";

    // Index 1 is UTF-8 in the encoding list shown above.
    page.SetSelection(IDC_OPT_2D_CODE, 1);
    page.OnApply();
    EXPECT_TRUE(page.m_bSetOutFileOnPrint);
    // While the option is ticked, OnApply does not write the empty box, so the earlier stored name
    // remains.
    EXPECT_EQ(store.GetString("Settings", "OutFileName"), "/tmp/old.txt") << "ticked: the stored name stays";
    EXPECT_EQ(store.GetInt("settings", "2DBarcodeCode"), 1);
    // OnApply writes the encoding both to the store and to the app-wide options; TearDown undoes
    // the latter.
    EXPECT_EQ(AppOptions().m_n2DBarcodeCode, 1);

    // Unticking re-enables the box, and a name typed there is written on the next OnApply.
    page.SetChecked(IDC_OPT_FILE_AT_PRINT, false);
    page.Handle(IDC_OPT_FILE_AT_PRINT, PageEvent::Clicked);
    page.SetText(IDC_OPT_OUTFILE, "/tmp/fixed.txt");
    page.OnApply();
    EXPECT_EQ(store.GetString("Settings", "OutFileName"), "/tmp/fixed.txt");
}

// The output file's chooser: titled and filtered by the string table, its "all
// files" as the desktop's "*", and ".txt" on a name typed without an extension.
TEST(OutputFileChooser, TitleFilterAndTheTextExtension)
{
    EXPECT_EQ(OutputFileTitle(), "输出到文件...");
    // Each filter is a description and a pattern separated by '|'; the all-files pattern is the
    // bare "*".
    EXPECT_EQ(OutputFileWildcard(), "文本文件(*.txt)|*.txt|所有文件(*.*)|*");
    struct Row {
        const char* typed;
        const char* written;
    };
    // Only a name whose last path part has no dot gets ".txt". A name with an extension of its own
    // keeps it, and an empty name stays empty.
    const Row rows[] = {
        {"/tmp/out", "/tmp/out.txt"},
        {"/tmp/out.prn", "/tmp/out.prn"},   // an extension of its own stays
        {"/tmp/job.d/out", "/tmp/job.d/out.txt"}, // a dot in a folder is no extension
        {"/tmp/out.txt", "/tmp/out.txt"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WithOutputFileExtension(row.typed), row.written) << row.typed;
}

TEST(RemarkDialog, StoresTheFlagBeforeTheText)
{
    struct Case {
        const char* stored;
        bool checked;
        const char* shown;
        const char* afterOk;
    };
    // An empty stored remark shows unticked and blank, yet OK stores "N". A stored "Y" or "N" sets
    // the tick, and the rest of the string is the shown text.
    const Case cases[] = {
        {"", false, "", "N"},
        {"Ytext", true, "text", "Ytext"},
        {"Nmore text", false, "more text", "Nmore text"},
    };
    for (const Case& c : cases) {
        CDocRemarkDlg dialog;
        dialog.m_strRemark = c.stored;
        dialog.Create();
        EXPECT_EQ(dialog.Control(IDC_REMARK_SHOW).checked, c.checked) << c.stored;
        EXPECT_EQ(dialog.Control(IDC_REMARK_TEXT).text, c.shown) << c.stored;
        dialog.OnOK();
        EXPECT_EQ(dialog.m_strRemark, c.afterOk) << c.stored;
    }
    // A dialog never given a remark stores the flag "Y" and then the typed text once the box is
    // ticked.
    CDocRemarkDlg ticked;
    ticked.Create();
    ticked.SetChecked(IDC_REMARK_SHOW, true);
    ticked.SetText(IDC_REMARK_TEXT, "see me");
    ticked.OnOK();
    EXPECT_EQ(ticked.m_strRemark, "Ysee me");
}

} // namespace
} // namespace glyph
