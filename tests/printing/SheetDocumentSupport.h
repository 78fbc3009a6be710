// Documents of the print tests that read labels back: a sheet printed through the
// system driver at a resolution on a queue, with the catalogue's fonts, and Code 128
// barcodes (no interpretation line) each bound to a variable of a kind.
#pragma once

#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/PrintLanguage.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"

#include <memory>
#include <string>

namespace glyph::test {

inline void MakeSheetDocument(CGMDoc& doc, int dpi, const std::string& queue)
{
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_nPrinterLanguage = PL_WINDOWS;
    format.m_nDpiX = format.m_nDpiY = dpi;
    format.m_strPrinterName = queue;
    format.m_dwPrintFlags = 1;
    auto fonts = std::make_unique<CFontsEnum>(&format);
    fonts->Enumerate();
    doc.SetFontCatalog(std::move(fonts));
}

// The barcode at `rect` of the label, its variable holding `value`.
inline CVariable* AddCode128(CGMDoc& doc, CRect rect, int kind, const std::string& value)
{
    auto* barcode = static_cast<CDrawBarcode*>(doc.AddObject(std::make_unique<CDrawBarcode>(rect)));
    barcode->m_nSymbology = SYM_CODE128;
    barcode->m_nTextPosition = 0;
    CVariable* variable = doc.AddVariable(std::make_unique<CVariable>(kind));
    variable->m_strValue = value;
    barcode->AddVariable(variable);
    barcode->OnPrinterChanged(&doc);
    return variable;
}

} // namespace glyph::test
