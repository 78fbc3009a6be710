// Draws GS1 DataBar symbols: the encoder's module rows scaled by the module width and
// stretched over the row heights of the chosen variant and layout.
#include "barcode/BarRow.h"
#include "barcode/DataBar.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glyph {
namespace {

// Heights in dots of the symbol's module rows, top to bottom (separator rows
// included); empty when the heights cannot make a bitmap.
std::vector<std::int64_t> RowHeights(int variant, int options, std::int64_t height, std::int64_t x)
{
    // Standard layout fixes row heights in module widths (x dots each), and s is the separator
    // height in modules, at least 1 from DataBarSeparatorModules.
    const bool standard = DataBarStandardLayout(options);
    const std::int64_t s = DataBarSeparatorModules(options);
    switch (variant) {
    case DATABAR_OMNI:
        // Omnidirectional is at least 33 modules high in standard layout and at least one module
        // otherwise; a taller requested height is kept.
        return {standard ? std::max(height, 33 * x) : std::max(height, x)};
    case DATABAR_TRUNCATED:
        if (!standard)
            return {std::max(height, x)};
        // Standard truncated height is clamped to 13..33 modules: with x = 2, a height of 10
        // becomes 26 and a height of 80 becomes 66.
        return {height < 13 * x ? 13 * x : std::min(height, 33 * x)};
    case DATABAR_LIMITED:
        return {standard ? std::max(height, 10 * x) : std::max(height, x)};
    case DATABAR_STACKED: {
        if (standard)
            return {5 * x, s * x, 7 * x};
        // A free stacked symbol is at least s + 2 modules high, leaving at least two module
        // heights for its rows.
        const std::int64_t total = std::max(height, (s + 2) * x);
        const std::int64_t rest = total - s * x;
        // The lower row gets about 7/12 of what the separator leaves, rounded: a rest of 13 gives
        // a lower row of (91 + 6) / 12 = 8 and an upper row of 5.
        const std::int64_t lower = (7 * rest + 6) / 12; // the whole number nearest to 7r/12
        return {rest - lower, s * x, lower};
    }
    case DATABAR_STACKED_OMNI: {
        // The standard minimum grows by three modules per extra separator module, since three
        // separator rows share s.
        const std::int64_t total = standard ? std::max(height, (69 + 3 * (s - 1)) * x)
                                            : std::max(height, (3 * s + 2) * x);
        const std::int64_t rest = total - 3 * s * x;
        // When the rest is odd the upper row takes the extra dot: a rest of 7 gives an upper row
        // of 4 and a lower row of 3.
        return {rest - rest / 2, s * x, s * x, s * x, rest / 2};
    }
    default:
        // An empty list never matches a row count, so the check after encoding rejects the
        // variant.
        return {};
    }
}

// Truncated shares the omnidirectional module row and differs only in the heights chosen by
// RowHeights.
std::optional<DataBarModuleRows> Encode(int variant, std::int64_t value)
{
    switch (variant) {
    case DATABAR_OMNI:
    case DATABAR_TRUNCATED:
        return EncodeDataBarOmni(value);
    case DATABAR_STACKED:
        return EncodeDataBarStacked(value, 3);
    case DATABAR_STACKED_OMNI:
        return EncodeDataBarStacked(value, 5);
    case DATABAR_LIMITED:
        return EncodeDataBarLimited(value);
    default:
        // The Expanded variants carry other data than an item number and are not drawn.
        return std::nullopt;
    }
}

SymbolBitmap RenderDataBar(const std::string& text, int module, int height, int options, int rotation,
                           int mirror)
{
    if (text.empty() || !IsValidRotation(rotation) || !IsValidMirror(mirror) || !IsValidDots(module) ||
        !IsValidDots(height))
        return std::nullopt;
    const int variant = DataBarVariant(options);
    const std::optional<std::int64_t> value = DataBarItemNumber(text);
    if (!value)
        return std::nullopt;
    const std::optional<DataBarModuleRows> rows = Encode(variant, *value);
    if (!rows)
        return std::nullopt;

    const std::vector<std::int64_t> heights = RowHeights(variant, options, height, module);
    std::int64_t total = 0;
    for (const std::int64_t h : heights)
        total += h;
    const std::int64_t width = static_cast<std::int64_t>(rows->front().size()) * module;
    // One height per module row is required before painting, because the loop below indexes
    // heights by row number.
    if (heights.size() != rows->size() || !FitsSymbolBitmap(width, total))
        return std::nullopt;

    CMonoBitmap symbol(static_cast<int>(width), static_cast<int>(total));
    int y = 0;
    // Each module row is laid out once, then painted on heights[r] consecutive lines, so y ends at
    // total.
    for (std::size_t r = 0; r < rows->size(); ++r) {
        BarRow bars;
        bars.Modules((*rows)[r].c_str(), module);
        for (std::int64_t i = 0; i < heights[r]; ++i)
            bars.PaintInto(symbol, y++);
    }
    return FinishSymbol(std::move(symbol), rotation, mirror);
}

} // namespace

// Reduction, flags and status are accepted but unused here.
SymbolBitmap SymRenderDataBar(const char* text, int module, int /*reduction*/, int height, int options,
                              int rotation, int mirror, int /*flags*/, int* /*status*/)
{
    const std::optional<std::string> copy = CopySymbolText(text);
    if (!copy)
        return std::nullopt;
    return RenderDataBar(*copy, module, height, options, rotation, mirror);
}

int SymMeasureDataBar(CSize* size, const char* text, int module, int reduction, int height, int options,
                      int rotation, int flags, int* status)
{
    // The size is measured from a full render with mirror 0.
    return MeasureResult(size, SymRenderDataBar(text, module, reduction, height, options, rotation, 0,
                                                flags, status));
}

} // namespace glyph
