#include "barcode/ModuleGrid.h"

#include "barcode/SymbolChecks.h"

#include <cstring>

namespace glyph {

SymbolBitmap DrawModuleGrid(const ModuleGrid& grid, int moduleWidth, int moduleHeight)
{
    if (grid.columns < 1 || grid.rows < 1 || moduleWidth < 1 || moduleHeight < 1)
        return std::nullopt;
    const std::int64_t width = static_cast<std::int64_t>(grid.columns) * moduleWidth;
    const std::int64_t height = static_cast<std::int64_t>(grid.rows) * moduleHeight;
    if (!FitsSymbolBitmap(width, height))
        return std::nullopt;

    CMonoBitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    const std::size_t stride = static_cast<std::size_t>(bitmap.Stride());
    for (int r = 0; r < grid.rows; ++r) {
        // Paint the first dot row of the module row, then copy it downwards.
        const int y = r * moduleHeight;
        std::uint8_t* row = bitmap.Row(y);
        const std::uint8_t* cells = grid.cells.data() + static_cast<std::size_t>(r) * grid.columns;
        for (int c = 0; c < grid.columns; ++c) {
            if (!cells[c])
                continue;
            int x = c * moduleWidth;
            const int end = x + moduleWidth;
            for (; x < end && (x & 7) != 0; ++x)
                row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
            for (; x + 8 <= end; x += 8)
                row[x >> 3] = 0;
            for (; x < end; ++x)
                row[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
        }
        for (int k = 1; k < moduleHeight; ++k)
            std::memcpy(bitmap.Row(y + k), row, stride);
    }
    return bitmap;
}

} // namespace glyph
