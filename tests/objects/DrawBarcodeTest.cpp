// Barcode objects: stored form and old files, copies, data texts, adapting to a
// printer, default readable fonts and the warning marker.
#include "DrawBarcodeTestSupport.h"
#include "ObjectTestSupport.h"

#include "document/FontsEnum.h"
#include "printing/PrinterCatalog.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyph {
namespace {

using test::BarcodeDoc;
using test::Bytes;
using test::Loaded;
using test::Stored;

// The fields after the common record, each value its own, in stored order.
void FillDistinct(CDrawBarcode& b)
{
    int v = 1;
    for (int* field : {&b.m_nSymbology, &b.m_nModuleWidth, &b.m_nCharSpacing, &b.m_nReserved1, &b.m_nReserved2,
                       &b.m_nRatio, &b.m_nReduction, &b.m_nHeight, &b.m_nTextPosition, &b.m_nTextAlign,
                       &b.m_nReserved3, &b.m_nTextGap, &b.m_nTextOffsetX, &b.m_bUseTemplate})
        *field = v++;
    b.m_strTemplate = "?-?";
    b.m_strFaceName = "Arial";
    for (int* field : {&b.m_nFontStyle, &b.m_nCharSet, &b.m_nFontSize, &b.m_nWidthScale, &b.m_nReserved5,
                       &b.m_bStrikeOut, &b.m_bUnderline, &b.m_nPitchAndFamily})
        *field = v++;
    b.m_crColor = 23;
    b.m_crColor2 = 24;
    v = 25;
    for (int* field : {&b.m_nCheckOption, &b.m_bShowStartStop, &b.m_nReservedFlag, &b.m_nCode128Set, &b.m_bGS1,
                       &b.m_nCodabarStart, &b.m_nCodabarStop, &b.m_nPdfColumns, &b.m_nPdfRows, &b.m_nPdfEcc,
                       &b.m_bPdfCompact, &b.m_nQrEcc, &b.m_nReserved6, &b.m_nReserved7, &b.m_nAddOn})
        *field = v++;
    // The newer fields, carried by properties.
    v = 100;
    for (int* field : {&b.m_nReserved8, &b.m_nReserved9, &b.m_nReserved10, &b.m_nHanXinEcc, &b.m_nReserved11,
                       &b.m_nHanXinVersion, &b.m_nItf14Bearer, &b.m_nItf14BearerWidth, &b.m_nItf14Option3,
                       &b.m_bItf14CheckDigit, &b.m_nDataBarVariant, &b.m_nDataBarSegments, &b.m_nDataBarOption3,
                       &b.m_nDataBarOption4})
        *field = v++;
    b.m_strReserved = "note";
}

// The field block of FillDistinct as the archive holds it.
std::vector<std::uint8_t> FieldBlock()
{
    Bytes fields;
    for (int v = 1; v <= 14; ++v)
        fields.I32(v);
    fields.Str("?-?").Str("Arial");
    for (int v = 15; v <= 39; ++v) // colours 23 and 24 among them
        fields.I32(v);
    return fields.Get();
}

TEST(DrawBarcode, StoredFormAndItsProperties)
{
    CDrawBarcode barcode(CRect(10, 20, 3000, 1500));
    FillDistinct(barcode);
    barcode.SetProperty(OBJPROP_ANCHOR_H, "1");
    const std::vector<std::uint8_t> stored = Stored(barcode);

    // Storing leaves the newer fields in the bag, always present; 284 is text.
    const std::pair<int, const char*> properties[] = {
        {OBJPROP_ANCHOR_H, "1"}, {279, "100"}, {280, "101"}, {281, "102"}, {282, "103"}, {283, "104"}, {288, "105"}, {303, "106"},
        {304, "107"}, {305, "108"}, {306, "109"}, {308, "110"}, {309, "111"}, {310, "112"}, {311, "113"},
        {284, "note"}};
    for (const auto& [id, text] : properties)
        EXPECT_EQ(barcode.GetProperty(id), text) << id;

    // The common record with that bag, then the fields in their order.
    CDrawObj base(CRect(10, 20, 3000, 1500));
    base.m_nKind = OBJKIND_BARCODE;
    for (const auto& [id, text] : properties)
        base.SetProperty(id, text);
    std::vector<std::uint8_t> expected = Stored(base);
    const std::vector<std::uint8_t> fields = FieldBlock();
    expected.insert(expected.end(), fields.begin(), fields.end());
    EXPECT_EQ(stored, expected);

    std::size_t left = 1;
    const auto loaded = Loaded<CDrawBarcode>(stored, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(loaded->IsEqual(barcode));
    EXPECT_EQ(loaded->m_nKind, OBJKIND_BARCODE);
    // The fields hold the newer values; the loaded bag keeps only the other ids, and
    // the object stores the same bytes again.
    EXPECT_EQ(loaded->Properties(), (std::map<int, std::string>{{OBJPROP_ANCHOR_H, "1"}}));
    EXPECT_EQ(Stored(*loaded), stored);
    // A bag that differs outside those ids still makes the objects differ.
    loaded->SetProperty(OBJPROP_ANCHOR_V, "2");
    EXPECT_FALSE(loaded->IsEqual(barcode));
}

TEST(DrawBarcode, OldFilesWithoutTheNewerPropertiesGetWorkingValues)
{
    Bytes old;
    old.Base(7, OBJKIND_BARCODE, 0, CRect(0, 0, 2000, 1000), 0, 1, "");
    const std::vector<std::uint8_t> fields = FieldBlock();
    old.Raw(fields.data(), fields.size());
    const auto loaded = Loaded<CDrawBarcode>(old.Get());

    EXPECT_EQ(loaded->m_nItf14BearerWidth, 4) << "not the 5 of a new object";
    EXPECT_EQ(loaded->m_nItf14Option3, 10);
    EXPECT_EQ(loaded->m_nDataBarSegments, 1);
    EXPECT_EQ(loaded->m_nDataBarOption3, 11);
    // Absent ids read as 0.
    EXPECT_EQ(loaded->m_nItf14Bearer, 0);
    EXPECT_EQ(loaded->m_bItf14CheckDigit, 0);
    EXPECT_EQ(loaded->m_nHanXinVersion, 0);
    EXPECT_EQ(loaded->m_strReserved, "");
    EXPECT_EQ(loaded->m_nSymbology, 1);
    EXPECT_EQ(loaded->m_strFaceName, "Arial");
}

TEST(DrawBarcode, CopiesAndComparisonCoverEveryField)
{
    BarcodeDoc doc;
    CDrawBarcode& source = doc.Add(SYM_CODE128, "ABC123");
    source.RecalcRect();
    ASSERT_FALSE(source.GetDisplayBitmap().IsEmpty());

    const std::unique_ptr<CDrawObj> clone = source.Clone();
    auto* copy = dynamic_cast<CDrawBarcode*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(source));
    EXPECT_EQ(copy->GetDisplayBitmap(), source.GetDisplayBitmap()) << "a copy of its own";
    EXPECT_NE(copy->GetDisplayBitmap().Bits().data(), source.GetDisplayBitmap().Bits().data());

    copy->m_nSymbolOffset += 1; // copied and compared, though not stored
    EXPECT_FALSE(copy->IsEqual(source));
    copy->m_nSymbolOffset -= 1;
    copy->m_nDataBarOption4 = 1;
    EXPECT_FALSE(copy->IsEqual(source));
}

TEST(DrawBarcode, DataTextsArePreparedAndReadableLinesUseTheTemplate)
{
    BarcodeDoc doc;
    CDrawBarcode& b = doc.Add(SYM_CODABAR, "1234");
    b.m_bUseTemplate = 1;
    b.m_strTemplate = "(?\?)-";
    EXPECT_EQ(b.GetDisplayText(), "A1234A");
    EXPECT_EQ(b.GetDisplayReadableText(), "(12)-34");
    const CLabelNo label;
    EXPECT_EQ(b.GetPrintText(&label), "A1234A");
    EXPECT_EQ(b.GetPrintReadableText(&label), "(12)-34");

    CDrawBarcode unbound;
    EXPECT_EQ(unbound.GetPrintText(&label), "") << "no data prints nothing";
}

TEST(DrawBarcode, ReplacedCharactersShowTheWarningMarker)
{
    BarcodeDoc doc;
    CDrawBarcode& b = doc.Add(SYM_CODE39, "12#4");
    b.RecalcRect();
    EXPECT_TRUE(b.HasReplacedData());
    EXPECT_EQ(b.GetWarningIcon(), BARCODE_WARNING_MARKER);

    doc.variable->m_strValue = "1234";
    b.RecalcRect();
    EXPECT_EQ(b.GetWarningIcon(), -1);
}

TEST(DrawBarcode, SpreadLineInAResidentFontShowsTheWarningMarker)
{
    BarcodeDoc doc;
    doc.doc.SetFontCatalog(std::make_unique<test::ResidentFonts>());
    CDrawBarcode& b = doc.Add(SYM_CODE128, "123");
    b.m_strFaceName = test::ResidentFonts::kFace;
    b.m_nTextAlign = BCALIGN_SPREAD;
    b.m_nTextPosition = BCTEXT_ABOVE;
    doc.doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    EXPECT_EQ(b.GetWarningIcon(), BARCODE_WARNING_MARKER);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"centred line", [&] { b.m_nTextAlign = BCALIGN_CENTER; }},
        {"no line", [&] { b.m_nTextPosition = BCTEXT_NONE; }},
        {"system font", [&] { b.m_strFaceName = "Arial"; }},
        {"driver mode", [&] { doc.doc.GetLabelFormat().m_nPrinterLanguage = PL_WINDOWS; }},
    };
    for (const Change& change : changes) {
        const CBarcodeSettings saved = b;
        const int language = doc.doc.GetLabelFormat().m_nPrinterLanguage;
        change.apply();
        EXPECT_EQ(b.GetWarningIcon(), -1) << change.what;
        static_cast<CBarcodeSettings&>(b) = saved;
        doc.doc.GetLabelFormat().m_nPrinterLanguage = language;
    }
}

TEST(DrawBarcode, PrinterChangeRoundsTheModuleToWholeDotsWithinThePrinterLimit)
{
    struct Row {
        int dpi;
        int maxModule;    // 0: no driver
        int module;
        int ratio;
        int wantModule;
        int wantRatio;
        const char* why;
    };
    const Row rows[] = {
        {203, 0, 1000, 300, 985, 300, "2.03 dots become 2"},
        {203, 0, 1000, 250, 985, 250, "5 dots wide"},
        {300, 0, 1000, 250, 1000, 267, "3 dots: 7.5 wide rounds to 8, 8 / 3"},
        {1000, 4, 1000, 300, 400, 300, "10 dots, at most 4"},
        {1, 0, 1000, 300, 100000, 300, "a hundredth of a dot is still one dot"},
        {0, 0, 1000, 300, 100000, 300, "no resolution: one dot of one dpi"},
        {600, -1, 1000, 300, 167, 300, "a driver answering nothing still leaves one dot"},
    };
    for (const Row& row : rows) {
        BarcodeDoc doc(row.dpi);
        if (row.maxModule != 0)
            doc.GiveDriver(row.maxModule < 0 ? 0 : row.maxModule);
        CDrawBarcode& b = doc.Add(SYM_CODE128, "12345");
        b.m_nModuleWidth = row.module;
        b.m_nRatio = row.ratio;
        b.OnPrinterChanged(&doc.doc);
        EXPECT_EQ(b.m_nModuleWidth, row.wantModule) << row.why;
        EXPECT_EQ(b.m_nRatio, row.wantRatio) << row.why;
    }
}

TEST(DrawBarcode, PrinterChangeDropsTheWidthScaleOfAFaceTheCatalogueLacks)
{
    BarcodeDoc doc;
    doc.doc.SetFontCatalog(std::make_unique<CFontsEnum>(&doc.doc.GetLabelFormat()));
    CDrawBarcode& b = doc.Add(SYM_CODE39, "1");
    b.m_strFaceName = "No Such Face";
    b.m_nWidthScale = 5000;
    b.m_nTextPosition = BCTEXT_NONE;
    b.OnPrinterChanged(&doc.doc);
    EXPECT_EQ(b.m_nWidthScale, 5000) << "no line, nothing to adapt";
    b.m_nTextPosition = BCTEXT_BELOW;
    b.OnPrinterChanged(&doc.doc);
    EXPECT_EQ(b.m_nWidthScale, 0);
}

TEST(DrawBarcode, PrinterChangeAsksForTheLimitOfThePrinterSymbology)
{
    BarcodeDoc doc;
    test::BarcodeDriver& driver = doc.GiveDriver(8);
    CDrawBarcode& b = doc.Add(SYM_EAN13, "123456789012");
    b.m_nAddOn = BCADDON_2;
    b.OnPrinterChanged(&doc.doc);
    EXPECT_EQ(driver.askedSymbology, SYM_PRINTER_EANUPC_ADDON);
}

TEST(DrawBarcode, DefaultFontFollowsThePrinterLanguage)
{
    struct Row {
        int language;
        const char* face;
        int size;
        int align;
        int showStartStop;
        int gap;
    };
    // 300 dpi: the 10 mil module is 3 dots.
    const Row rows[] = {
        {PL_WINDOWS, "Arial", 800, 2, 1, 100},
        {PL_PPL, "Arial", 800, 2, 0, 100},
        {PL_ZPL, "Zebra Font A", 648, 2, 1, 100}, // 27 dots
        {PL_DPL, "Datamax Font 1", 312, 2, 0, 70},
        {PL_DPL16, "Datamax Font 1", 312, 2, 0, 0},
        {PL_TSPL, "Tsc Font 3", 576, 0, 0, 100},
        {PL_EZPL, "EZ CG Triumvirate", 800, 0, 1, 100},
    };
    for (const Row& row : rows) {
        BarcodeDoc doc(300);
        doc.doc.GetLabelFormat().m_nPrinterLanguage = row.language;
        CDrawBarcode& b = doc.Add(SYM_CODE39, "1");
        b.m_nModuleWidth = 1234;
        b.m_nWidthScale = 5000;
        b.SetDefaultFont(&doc.doc);
        SCOPED_TRACE(row.face);
        EXPECT_EQ(b.m_nModuleWidth, 1000);
        EXPECT_EQ(b.m_strFaceName, row.face);
        EXPECT_EQ(b.m_nFontSize, row.size);
        EXPECT_EQ(b.m_nTextAlign, row.align);
        EXPECT_EQ(b.m_bShowStartStop, row.showStartStop);
        EXPECT_EQ(b.m_nTextGap, row.gap);
        EXPECT_EQ(b.m_nWidthScale, 0);
        EXPECT_EQ(b.m_nCharSet, 0);
    }

    // Symbols whose digits the library draws have no line of their own.
    BarcodeDoc doc;
    CDrawBarcode& ean = doc.Add(SYM_EAN13, "1");
    ean.m_strFaceName = "Arial";
    ean.m_nTextGap = 33;
    ean.SetDefaultFont(&doc.doc);
    EXPECT_EQ(ean.m_strFaceName, "");
    EXPECT_EQ(ean.m_nTextGap, 33);
}

TEST(DrawBarcode, ResidentFacesAreNamedForThePrinterBrand)
{
    CPrinterEnum printers;
    CupsQueueInfo queue;
    queue.name = "tsc";
    queue.makeAndModel = "TSC TTP-244 Pro";
    printers.AddQueues({queue});
    SetApplicationPrinters(&printers);

    BarcodeDoc doc;
    doc.doc.GetLabelFormat().m_strPrinterName = "tsc";
    doc.doc.GetLabelFormat().m_nPrinterLanguage = PL_ZPL;
    CDrawBarcode& b = doc.Add(SYM_CODE39, "1");
    b.SetDefaultFont(&doc.doc);
    EXPECT_EQ(b.m_strFaceName, "Tsc Font A");
    EXPECT_EQ(b.MapPrinterFontFace("Arial"), "Arial") << "no space: kept";
    SetApplicationPrinters(nullptr);
}

} // namespace
} // namespace glyph
