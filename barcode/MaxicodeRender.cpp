// Draws a Maxicode symbol: a hexagon for every dark module of the encoded grid and the
// three rings of the bullseye, scaled from the module width (a quarter of a row's
// height).
#include "barcode/Maxicode.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace glyph {
namespace {

constexpr int RoundPercent(int value, int percent) { return (value * percent + 50) / 100; }
constexpr int CeilHalf(int value) { return (value + 1) / 2; }

// Cell and hexagon sizes in dots for one module width.
struct MaxiMetrics {
    int cellHeight = 0;   // H = 4 x module
    int cellWidth = 0;    // W = 86 % of H
    int hexWidth = 0;     // 86 % of W
    int topCap = 0;       // lines above the full-width band, each 2 dots narrower upwards
    int band = 0;         // full-width lines
    int bottomCap = 0;    // lines below the band
    int insetX = 0;       // hexagon offset in its cell
    int insetY = 0;
};

MaxiMetrics MaxiHexagonMetrics(int module)
{
    MaxiMetrics m;
    m.cellHeight = 4 * module;
    m.cellWidth = RoundPercent(m.cellHeight, 86);
    m.hexWidth = RoundPercent(m.cellWidth, 86);
    const int hexHeight = RoundPercent(m.cellHeight, 86);
    const int gap = m.cellHeight - hexHeight;
    int band = CeilHalf(m.cellHeight) - gap;
    int caps = hexHeight - band;
    // Even caps keep the hexagon symmetric.
    if (caps % 2 != 0 && band > 1) {
        ++caps;
        --band;
    }
    m.band = band;
    m.topCap = CeilHalf(caps);
    m.bottomCap = caps - m.topCap;
    m.insetX = m.cellWidth - m.hexWidth;
    m.insetY = CeilHalf(gap);
    return m;
}

// Top left corner of a cell: odd rows sit half a cell to the right, and two rows
// take 1.5 cell heights.
CPoint MaxiCellOrigin(const MaxiMetrics& m, int row, int column)
{
    const int h = m.cellHeight;
    return {column * m.cellWidth + (row % 2 != 0 ? m.cellWidth / 2 : 0),
            (row / 2) * (2 * h - h / 2) + (row % 2 != 0 ? h - h / 4 : 0)};
}

void DrawHexagon(CMonoBitmap& bitmap, const MaxiMetrics& m, CPoint origin)
{
    const int left = origin.x + m.insetX;
    int y = origin.y + m.insetY;
    for (int k = 0; k < m.topCap; ++k, ++y) {
        const int narrow = m.topCap - k; // dots cut on each side
        bitmap.FillRow(y, left + narrow, left + m.hexWidth - narrow);
    }
    for (int k = 0; k < m.band; ++k, ++y)
        bitmap.FillRow(y, left, left + m.hexWidth);
    for (int k = 1; k <= m.bottomCap; ++k, ++y)
        bitmap.FillRow(y, left + k, left + m.hexWidth - k);
}

// A dark ring of the bullseye: the dots whose distance from the centre lies in
// [inner, inner + thickness).
void MaxiDrawRing(CMonoBitmap& bitmap, CPoint centre, int inner, int thickness)
{
    const std::int64_t r0 = static_cast<std::int64_t>(inner) * inner;
    const int outer = inner + thickness;
    const std::int64_t r1 = static_cast<std::int64_t>(outer) * outer;
    for (int dy = 0; dy < outer; ++dy) {
        for (int dx = 0; dx < outer; ++dx) {
            const std::int64_t d = static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy;
            if (d < r0 || d >= r1)
                continue;
            // The four quadrants; with dx and dy swapped below this gives the
            // ring's eight-way symmetry.
            bitmap.SetBlack(centre.x + dx, centre.y + dy);
            bitmap.SetBlack(centre.x - dx, centre.y + dy);
            bitmap.SetBlack(centre.x + dx, centre.y - dy);
            bitmap.SetBlack(centre.x - dx, centre.y - dy);
        }
    }
}

SymbolBitmap RenderMaxicode(const char* data, int length, int module, int rotation, int mirror)
{
    if (!IsValidRotation(rotation) || !IsValidMirror(mirror) || !IsValidDots(module) || data == nullptr ||
        length < 1)
        return std::nullopt;
    const MaxiMetrics m = MaxiHexagonMetrics(module);
    const std::int64_t width = static_cast<std::int64_t>(kMaxiColumns) * m.cellWidth;
    const std::int64_t height = 100 * static_cast<std::int64_t>(module);
    if (!FitsSymbolBitmap(width, height))
        return std::nullopt;
    const auto codewords = MaxicodeCodewords(std::string_view(data, static_cast<std::size_t>(length)));
    if (!codewords)
        return std::nullopt;
    const MaxiGrid grid = MaxicodeModules(*codewords);

    CMonoBitmap symbol(static_cast<int>(width), static_cast<int>(height));
    for (int r = 0; r < kMaxiRows; ++r)
        for (int c = 0; c < kMaxiColumns; ++c)
            if (grid[r][c])
                DrawHexagon(symbol, m, MaxiCellOrigin(m, r, c));

    const CPoint centre{(kMaxiColumns * m.cellWidth - m.cellWidth) / 2, 50 * module};
    const int thickness = std::max(1, RoundPercent(m.cellHeight, 67));
    for (const int percent : {51, 186, 320})
        MaxiDrawRing(symbol, centre, RoundPercent(m.cellHeight, percent), thickness);
    return FinishSymbol(std::move(symbol), rotation, mirror);
}

} // namespace

SymbolBitmap SymRenderMaxicode(const char* data, int length, int /*ignored*/, int module, int rotation,
                               int mirror, int /*ignored2*/, int* /*status*/)
{
    return RenderMaxicode(data, length, module, rotation, mirror);
}

int SymMeasureMaxicode(CSize* size, const char* data, int length, int ignored, int module, int rotation,
                       int* status)
{
    return MeasureResult(size, SymRenderMaxicode(data, length, ignored, module, rotation, 0, 0, status));
}

} // namespace glyph
