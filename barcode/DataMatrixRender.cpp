// The Data Matrix entries of the library.
#include "barcode/DataMatrix.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

namespace glyph {

SymbolBitmap SymRenderDataMatrix(const char* data, int length, int /*ignored*/, int module, int rotation,
                                 int mirror, int /*reduction*/, int* /*status*/)
{
    if (!IsValidRotation(rotation) || !IsValidMirror(mirror) || !IsValidDots(module))
        return std::nullopt;
    if (data == nullptr || length < 1)
        return std::nullopt;
    DataMatrixSymbol symbol;
    if (!DataMatrixEncode(reinterpret_cast<const std::uint8_t*>(data), length, symbol))
        return std::nullopt;
    SymbolBitmap bitmap = DrawModuleGrid(symbol.modules, module, module);
    if (!bitmap)
        return std::nullopt;
    return FinishSymbol(std::move(*bitmap), rotation, mirror);
}

int SymMeasureDataMatrix(CSize* size, const char* data, int length, int ignored, int module, int rotation,
                         int* status)
{
    return MeasureResult(size, SymRenderDataMatrix(data, length, ignored, module, rotation, 0, 0, status));
}

} // namespace glyph
