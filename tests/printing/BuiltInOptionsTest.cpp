#include "printing/CatalogPrinter.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "printing/PrinterCatalog.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

// A port printer row that only tests know: every option offers the printer's own
// default, speeds 2.0-6.0 in steps of 1.0, backfeed from the third further item.
constexpr BUILTINPRINTER kTestPortPrinter = {
    900, PL_ZPL, "Test Port Printer", 203, {"-1,20-60,10", "-1,0,1", "-1,1,2", "-1,0,1,2", "0,30,10"},
    "100,100,1080,20000", "1000,700", "Test", "x,y,25", 0};

constexpr BUILTINPRINTER kPlainPortPrinter = {
    901, PL_ZPL, "Plain Port Printer", 203, {"30,40,50", "1", "1,2", "2,3", ""}, "100,100,1080,20000", "1000,700",
    "Test", "", 0};

TEST(BuiltInOptions, SettingsFromTheTableRow)
{
    CPrinterEnum printers;
    printers.AddBuiltInPrinter(kTestPortPrinter);
    printers.AddBuiltInPrinter(kPlainPortPrinter);
    struct Row {
        int position;
        int offered; // the test row
        int plain;   // the row without printer defaults
    };
    const Row rows[] = {
        {0, 1, 0},   // speed: printer default
        {1, 40, 40}, // the middle speed
        {8, 1, 0},   // print method: printer default
        {9, 0, 1},
        {10, 1, 0},  // label type: printer default
        {11, 1, 1},  // no continuous media among the items
        {12, 1, 0},  // after print: printer default
        {13, 1, 2},  // tear off when offered, else peel off
        {17, 25, 0}, // backfeed: the further number
    };
    DRIVERSETTINGS offered;
    DRIVERSETTINGS plain;
    EXPECT_TRUE(printers.GetAt(0)->GetBuiltInOptions(offered));
    EXPECT_TRUE(printers.GetAt(1)->GetBuiltInOptions(plain));
    for (const Row& row : rows) {
        EXPECT_EQ(offered[row.position], row.offered) << row.position;
        EXPECT_EQ(plain[row.position], row.plain) << row.position;
    }
}

TEST(BuiltInOptions, ANewDocumentForAPortPrinterStartsWithThem)
{
    CPrinterEnum printers;
    printers.AddBuiltInPrinter(kTestPortPrinter);
    printers.AddBuiltInPrinters(); // the picture printer gets none
    SetApplicationPrinters(&printers);
    CGMDoc doc;
    ASSERT_TRUE(OnNewDocument(doc));
    EXPECT_EQ(doc.GetLabelFormat().m_strPrinterName, "Test Port Printer");
    DRIVERSETTINGS expected;
    printers.GetAt(0)->GetBuiltInOptions(expected);
    EXPECT_EQ(doc.GetLabelFormat().GetProperty(LFPROP_DRIVERSETTINGS), expected.Format());

    CGMDoc pictures;
    pictures.GetLabelFormat().m_strPrinterName = printers.GetAt(1)->GetName();
    ASSERT_TRUE(OnNewDocument(pictures));
    EXPECT_EQ(pictures.GetLabelFormat().m_strPrinterName, printers.GetAt(1)->GetName());
    EXPECT_TRUE(pictures.GetLabelFormat().GetProperty(LFPROP_DRIVERSETTINGS).empty());
    SetApplicationPrinters(nullptr);
}

} // namespace
} // namespace glyph
