// A symbol as a grid of modules, and its drawing into a bitmap: the common last
// step of the matrix and stacked symbologies (PDF417, QR Code, Data Matrix).
#pragma once

#include "barcode/Symbology.h"

#include <cstdint>
#include <vector>

namespace glyph {

struct ModuleGrid {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> cells; // row-major, 1 = dark

    ModuleGrid() = default;
    ModuleGrid(int c, int r) : columns(c), rows(r), cells(static_cast<std::size_t>(c) * r, 0) {}

    bool IsDark(int column, int row) const { return cells[Index(column, row)] != 0; }
    void Set(int column, int row, bool dark) { cells[Index(column, row)] = dark ? 1 : 0; }

private:
    std::size_t Index(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    }
};

// Each module becomes moduleWidth x moduleHeight dots, dark modules black; no quiet
// zone. Empty when a size is below 1 or the bitmap would pass the largest symbol.
SymbolBitmap DrawModuleGrid(const ModuleGrid& grid, int moduleWidth, int moduleHeight);

} // namespace glyph
