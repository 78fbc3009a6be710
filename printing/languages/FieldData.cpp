#include "printing/languages/FieldData.h"

#include "objects/DrawBarcode.h"
#include "platform/CodePage.h"
#include "services/AppOptions.h"

namespace glyph {

std::string NativeSymbolData(CDrawBarcode& barcode, const CLabelNo* label)
{
    return barcode.GetSymbolBytes(barcode.GetPrintText(label), AppOptions().m_n2DBarcodeCode != 0);
}

std::string PrinterTextBytes(std::string_view utf8) { return ToCodePage(utf8); }

} // namespace glyph
