// A symbol as a grid of modules, and its drawing into a bitmap: the common last
// step of the matrix and stacked symbologies (PDF417, QR Code, Data Matrix).
#pragma once

#include "barcode/Symbology.h"

#include <cstdint>
#include <vector>

namespace glyph {

// One byte per module, row-major, 1 = dark: easy to build and to compare.
struct ModuleGrid {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> cells;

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

// Rows of modules packed eight to a byte, the most significant bit leftmost,
// 1 = dark: what a row encoder writes whole codeword patterns into. The buffer
// ends in spare zero bytes, so a writer may touch up to three bytes past a row.
struct PackedModules {
    int columns = 0;
    int rows = 0;
    int stride = 0; // bytes per row
    std::vector<std::uint8_t> bits;

    PackedModules() = default;
    PackedModules(int c, int r)
        : columns(c), rows(r), stride((c + 7) / 8), bits(static_cast<std::size_t>(stride) * r + 4, 0)
    {
    }

    std::uint8_t* Row(int row) { return bits.data() + static_cast<std::size_t>(row) * stride; }
    const std::uint8_t* Row(int row) const { return bits.data() + static_cast<std::size_t>(row) * stride; }
    bool IsDark(int column, int row) const { return (Row(row)[column >> 3] & (0x80 >> (column & 7))) != 0; }

    ModuleGrid ToGrid() const;
};

// Writes patterns of up to 24 modules at a time into a packed row.
class CModuleRowWriter {
public:
    explicit CModuleRowWriter(std::uint8_t* row) : m_row(row) {}
    // The low `count` bits of `pattern`, most significant first.
    void Put(std::uint32_t pattern, int count)
    {
        const int off = m_pos & 7;
        std::uint8_t* p = m_row + (m_pos >> 3);
        const std::uint32_t w = (pattern & ((1U << count) - 1)) << (32 - count - off);
        p[0] = static_cast<std::uint8_t>(p[0] | (w >> 24));
        p[1] = static_cast<std::uint8_t>(p[1] | (w >> 16));
        p[2] = static_cast<std::uint8_t>(p[2] | (w >> 8));
        p[3] = static_cast<std::uint8_t>(p[3] | w);
        m_pos += count;
    }
    int Position() const { return m_pos; }

private:
    std::uint8_t* m_row;
    int m_pos = 0;
};

// Each module becomes moduleWidth x moduleHeight dots, dark modules black; no quiet
// zone. Empty when a size is below 1 or the bitmap would pass the largest symbol.
SymbolBitmap DrawModuleGrid(const ModuleGrid& grid, int moduleWidth, int moduleHeight);
SymbolBitmap DrawPackedModules(const PackedModules& modules, int moduleWidth, int moduleHeight);

} // namespace glyph
