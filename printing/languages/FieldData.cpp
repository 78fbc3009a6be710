#include "printing/languages/FieldData.h"

#include "objects/DrawBarcode.h"
#include "platform/CodePage.h"
#include "services/AppOptions.h"

namespace glyph {

std::string NativeSymbolData(CDrawBarcode& barcode, const CLabelNo* label)
{
    return NativeSymbolData(barcode, barcode.GetPrintText(label));
}

std::string NativeSymbolData(CDrawBarcode& barcode, std::string_view printText)
{
    return barcode.GetSymbolBytes(printText, AppOptions().m_n2DBarcodeCode != 0);
}

std::string PrinterTextBytes(std::string_view utf8) { return ToCodePage(utf8); }

} // namespace glyph
