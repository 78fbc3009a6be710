// The PDF417 entries of the library: render, measure and the layout query that
// printer drivers use to print the same rows, columns and level as the preview.
#include "barcode/Pdf417.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

namespace glyph {

namespace {

// Checks the arguments, encodes and draws; the layout's choices are written back.
SymbolBitmap RenderPdf417(const char* data, int length, Pdf417Layout& layout, int rotation, int mirror,
                          int moduleWidth, int rowHeight, int compact)
{
    if (!IsValidRotation(rotation) || !IsValidMirror(mirror))
        return std::nullopt;
    if (!IsValidDots(moduleWidth) || !IsValidDots(rowHeight))
        return std::nullopt;
    PackedModules modules;
    if (!Pdf417EncodeSymbol(reinterpret_cast<const std::uint8_t*>(data), length, layout, moduleWidth, rowHeight,
                            compact != 0, modules))
        return std::nullopt;
    SymbolBitmap symbol = DrawPackedModules(modules, moduleWidth, rowHeight);
    if (!symbol)
        return std::nullopt;
    return FinishSymbol(std::move(*symbol), rotation, mirror);
}

} // namespace

SymbolBitmap SymRenderPdf417(const char* data, int length, int rows, int columns, int level, int rotation,
                             int mirror, int moduleWidth, int rowHeight, int compact, int /*reduction*/,
                             int* /*status*/)
{
    Pdf417Layout layout{rows, columns, level};
    return RenderPdf417(data, length, layout, rotation, mirror, moduleWidth, rowHeight, compact);
}

int SymMeasurePdf417(CSize* size, const char* data, int length, int rows, int columns, int level, int rotation,
                     int moduleWidth, int rowHeight, int compact, int* status)
{
    return MeasureResult(size, SymRenderPdf417(data, length, rows, columns, level, rotation, 0, moduleWidth,
                                               rowHeight, compact, 0, status));
}

int SymQueryPdf417Layout(const char* data, int length, int* rows, int* columns, int* level, int rotation,
                         int moduleWidth, int rowHeight, int compact, int* /*status*/)
{
    if (rows == nullptr || columns == nullptr || level == nullptr)
        return 0;
    // The caller's values change only when the symbol can be made, so a driver never
    // prints with a half-chosen layout.
    Pdf417Layout layout{*rows, *columns, *level};
    if (!RenderPdf417(data, length, layout, rotation, 0, moduleWidth, rowHeight, compact))
        return 0;
    *rows = layout.rows;
    *columns = layout.columns;
    *level = layout.level;
    return 1;
}

} // namespace glyph
