#include "printing/PrnProcessor.h"

#include "PrintingTestSupport.h"
#include "barcode/Symbology.h"
#include "document/DocumentFonts.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::RecordingDriver;

// One resident face; every other face counts as a system font.
class OneResidentFace : public IDocumentFonts {
public:
    void RemovePrinterFonts() override {}
    void AddPrinterFonts(PRINTLANGUAGE, int, std::string_view) override {}
    bool IsPrinterFont(std::string_view face) const override { return face == "Printer A"; }
};

TEST(ClassifyObject, BarcodePrintForms)
{
    struct Case {
        const char* why;
        int symbology;
        int addOn;
        int textPosition;
        const char* face;
        int moduleDots;     // at 1000 dpi, the module width in dots
        int nativeModule;   // the driver's largest native module
        int form;
        int textPositionAfter;
    };
    const Case cases[] = {
        {"PDF 417 has no command in the base", SYM_PDF417, 0, BCTEXT_BELOW, "", 2, 10, PRINTFORM_WHOLE, BCTEXT_NONE},
        {"EAN-13 with an add-on is never native", SYM_EAN13, BCADDON_2, BCTEXT_LIBRARY, "", 2, 10, PRINTFORM_WHOLE,
         BCTEXT_LIBRARY},
        {"... its line in a resident face stays native", SYM_EAN13, BCADDON_2, BCTEXT_LIBRARY, "Printer A", 2, 10,
         PRINTFORM_SYMBOL_GRAPHIC, BCTEXT_LIBRARY},
        {"Code 128 too wide for the printer, printer's line", SYM_CODE128, 0, BCTEXT_LIBRARY, "", 11, 10,
         PRINTFORM_SYMBOL_GRAPHIC, BCTEXT_LIBRARY},
        {"Code 128 too wide, line in a system face", SYM_CODE128, 0, BCTEXT_ABOVE, "Liberation Sans", 11, 10,
         PRINTFORM_WHOLE, BCTEXT_ABOVE},
        {"Code 128 native, line in a system face", SYM_CODE128, 0, BCTEXT_ABOVE, "Liberation Sans", 2, 10,
         PRINTFORM_TEXT_GRAPHIC, BCTEXT_ABOVE},
        {"Code 128 native, line in a resident face", SYM_CODE128, 0, BCTEXT_BELOW, "Printer A", 2, 10,
         PRINTFORM_NATIVE, BCTEXT_BELOW},
        {"Code 128 without a line", SYM_CODE128, 0, BCTEXT_NONE, "", 2, 10, PRINTFORM_NATIVE, BCTEXT_NONE},
    };
    for (const Case& c : cases) {
        CGMDoc doc;
        doc.SetFontCatalog(std::make_unique<OneResidentFace>());
        doc.GetLabelFormat().m_nDpiX = doc.GetLabelFormat().m_nDpiY = 1000;
        auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(0, 0, 100, 100))));
        barcode->m_nSymbology = c.symbology;
        barcode->m_nAddOn = c.addOn;
        barcode->m_nTextPosition = c.textPosition;
        barcode->m_strFaceName = c.face;
        barcode->m_nModuleWidth = c.moduleDots * 100; // 0.00001 inch at 1000 dpi
        RecordingDriver driver(doc);
        driver.answers[PRNCAP_NATIVE_MODULE] = c.nativeModule;
        driver.ClassifyObject(barcode);
        EXPECT_EQ(barcode->m_nPrintForm, c.form) << c.why;
        EXPECT_EQ(barcode->m_nTextPosition, c.textPositionAfter) << c.why;
    }
}

TEST(ClassifyObject, ReverseOrMirroredBarcodesAndSlantedLinesBecomeGraphics)
{
    CGMDoc doc;
    auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(CRect(0, 0, 100, 100))));
    barcode->m_nSymbology = SYM_CODE128;
    barcode->m_nTextPosition = BCTEXT_NONE;
    barcode->m_nModuleWidth = 100;
    auto* line = static_cast<CDrawLine*>(doc.AddObject(std::make_unique<CDrawLine>(CRect(0, 0, 100, 100))));
    line->m_nDirection = LINEDIR_FIRST_DIAGONAL;
    RecordingDriver driver(doc);
    driver.answers[PRNCAP_NATIVE_MODULE] = 10;

    driver.ClassifyObject(barcode);
    EXPECT_EQ(barcode->m_nPrintForm, PRINTFORM_NATIVE);
    barcode->m_nFontStyle = BCSTYLE_REVERSE;
    driver.ClassifyObject(barcode);
    EXPECT_EQ(barcode->m_nPrintForm, PRINTFORM_WHOLE);
    barcode->m_nFontStyle = 0;
    barcode->m_dwFlags |= 1 << OBJFLAG_MIRROR_SHIFT;
    driver.ClassifyObject(barcode);
    EXPECT_EQ(barcode->m_nPrintForm, PRINTFORM_WHOLE);

    driver.ClassifyObject(line);
    EXPECT_EQ(line->m_nPrintForm, PRINTFORM_WHOLE);
    driver.answers[PRNCAP_SLANTED_LINES] = 1;
    driver.ClassifyObject(line);
    EXPECT_EQ(line->m_nPrintForm, PRINTFORM_NATIVE);
}

} // namespace
} // namespace glyph
