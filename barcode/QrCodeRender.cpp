// The QR Code entries of the library.
#include "barcode/QrCode.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

namespace glyph {

// Renders the data as the smallest QR symbol that holds it at the level, with every module drawn
// as module x module dots, then turns and mirrors it. The reduction and status arguments are not
// read.
SymbolBitmap SymRenderQrCode(const char* data, int length, int level, int module, int rotation, int mirror,
                             int /*reduction*/, int* /*status*/)
{
    if (!IsValidRotation(rotation) || !IsValidMirror(mirror) || !IsValidDots(module))
        return std::nullopt;
    if (level < kQrLevelL || level > kQrLevelH || data == nullptr || length < 1)
        return std::nullopt;
    QrSymbol symbol;
    // Mask -1 lets the encoder choose the mask of lowest penalty.
    if (!QrEncode(reinterpret_cast<const std::uint8_t*>(data), length, level, -1, symbol))
        return std::nullopt;
    SymbolBitmap bitmap = DrawModuleGrid(symbol.modules, module, module);
    if (!bitmap)
        return std::nullopt;
    return FinishSymbol(std::move(*bitmap), rotation, mirror);
}

int SymMeasureQrCode(CSize* size, const char* data, int length, int level, int module, int rotation,
                     int* status)
{
    // Mirror 0 is passed because mirroring never changes the size, while rotation 90 or 270 swaps
    // width and height.
    return MeasureResult(size, SymRenderQrCode(data, length, level, module, rotation, 0, 0, status));
}

} // namespace glyph
