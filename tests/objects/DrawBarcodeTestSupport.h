// Helpers of the barcode object tests: a document with a label resolution, a driver
// that answers the capability questions barcodes ask, a font catalogue with one
// resident face, and barcodes bound to a constant.
#pragma once

#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "printing/PrnProcessor.h"

#include <memory>
#include <string>

namespace glyph::test {

class BarcodeDriver : public CPrnProcessor {
public:
    using CPrnProcessor::CPrnProcessor;
    int GetCapability(int what, int argument) const override
    {
        switch (what) {
        case 3: // reverse text in a resident font
            return reverseText ? 1 : 0;
        case 4: // colours
            return colours ? 1 : 0;
        case 10: // largest module
            askedSymbology = argument;
            return maxModule;
        default:
            return 0;
        }
    }

    int maxModule = 100;
    bool colours = false;
    bool reverseText = false;
    mutable int askedSymbology = -1;
};

class ResidentFonts : public IDocumentFonts {
public:
    static constexpr const char* kFace = "Zebra Font A";
    void RemovePrinterFonts() override {}
    void AddPrinterFonts(PRINTLANGUAGE, int, std::string_view) override {}
    bool IsPrinterFont(std::string_view face) const override { return face == kFace; }
};

struct BarcodeDoc {
    explicit BarcodeDoc(int dpi = 300)
    {
        doc.GetLabelFormat().m_nDpiX = dpi;
        doc.GetLabelFormat().m_nDpiY = dpi;
    }

    BarcodeDriver& GiveDriver(int maxModule)
    {
        SetPrinterDriverFactory([](CGMDoc& owner, PRINTLANGUAGE) { return std::make_unique<BarcodeDriver>(owner); });
        doc.CreatePrinterDriver();
        SetPrinterDriverFactory(nullptr);
        auto& driver = dynamic_cast<BarcodeDriver&>(*doc.GetPrinterDriver());
        driver.maxModule = maxModule;
        return driver;
    }

    // A barcode of the symbology in the document, bound to a constant with the value.
    CDrawBarcode& Add(int symbology, const std::string& value, CRect rect = CRect(1000, 1000, 2000, 2000))
    {
        auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(rect)));
        barcode->m_nSymbology = symbology;
        variable = doc.AddVariable(std::make_unique<CVariable>(value));
        barcode->AddVariable(variable);
        return *barcode;
    }

    CGMDoc doc;
    CVariable* variable = nullptr;
};

} // namespace glyph::test
