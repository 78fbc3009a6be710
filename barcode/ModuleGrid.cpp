#include "barcode/ModuleGrid.h"

#include "barcode/SymbolChecks.h"

#include <cstring>

namespace glyph {

namespace {

// Clears the bits [x0, x1) of a bitmap row: partial bytes bit by bit, whole bytes
// at once.
void InkSpan(std::uint8_t* row, int x0, int x1)
{
    for (; x0 < x1 && (x0 & 7) != 0; ++x0)
        row[x0 >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x0 & 7)));
    if (x1 - x0 >= 8) {
        std::memset(row + (x0 >> 3), 0, static_cast<std::size_t>((x1 - x0) >> 3));
        x0 += (x1 - x0) & ~7;
    }
    for (; x0 < x1; ++x0)
        row[x0 >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x0 & 7)));
}

// One packed module row into the first dot row of its band (all white before).
void PaintRow(const std::uint8_t* packed, int columns, int moduleWidth, std::uint8_t* row)
{
    if (moduleWidth == 1) {
        // Same bit layout, inverted: bit 1 is white in the bitmap.
        const int bytes = (columns + 7) / 8;
        for (int i = 0; i < bytes; ++i)
            row[i] = static_cast<std::uint8_t>(~packed[i]);
        if (columns % 8 != 0)
            row[bytes - 1] = static_cast<std::uint8_t>(row[bytes - 1] | (0xFF >> (columns % 8)));
        return;
    }
    // Wider modules: each run of dark modules becomes one span of ink.
    int c = 0;
    while (c < columns) {
        if (!(packed[c >> 3] & (0x80 >> (c & 7)))) {
            ++c;
            continue;
        }
        const int start = c;
        while (c < columns && (packed[c >> 3] & (0x80 >> (c & 7))))
            ++c;
        InkSpan(row, start * moduleWidth, c * moduleWidth);
    }
}

} // namespace

ModuleGrid PackedModules::ToGrid() const
{
    ModuleGrid grid(columns, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.Set(c, r, IsDark(c, r));
    return grid;
}

SymbolBitmap DrawPackedModules(const PackedModules& modules, int moduleWidth, int moduleHeight)
{
    if (modules.columns < 1 || modules.rows < 1 || moduleWidth < 1 || moduleHeight < 1)
        return std::nullopt;
    const std::int64_t width = static_cast<std::int64_t>(modules.columns) * moduleWidth;
    const std::int64_t height = static_cast<std::int64_t>(modules.rows) * moduleHeight;
    if (!FitsSymbolBitmap(width, height))
        return std::nullopt;

    CMonoBitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    const std::size_t stride = static_cast<std::size_t>(bitmap.Stride());
    for (int r = 0; r < modules.rows; ++r) {
        // Paint the first dot row of the band, then copy it downwards.
        const int y = r * moduleHeight;
        std::uint8_t* row = bitmap.Row(y);
        PaintRow(modules.Row(r), modules.columns, moduleWidth, row);
        for (int k = 1; k < moduleHeight; ++k)
            std::memcpy(bitmap.Row(y + k), row, stride);
    }
    return bitmap;
}

SymbolBitmap DrawModuleGrid(const ModuleGrid& grid, int moduleWidth, int moduleHeight)
{
    if (grid.columns < 1 || grid.rows < 1)
        return std::nullopt;
    PackedModules packed(grid.columns, grid.rows);
    for (int r = 0; r < grid.rows; ++r) {
        const std::uint8_t* cells = grid.cells.data() + static_cast<std::size_t>(r) * grid.columns;
        std::uint8_t* row = packed.Row(r);
        for (int c = 0; c < grid.columns; ++c)
            row[c >> 3] = static_cast<std::uint8_t>(row[c >> 3] | ((cells[c] & 1U) << (7 - (c & 7))));
    }
    return DrawPackedModules(packed, moduleWidth, moduleHeight);
}

} // namespace glyph
