// libzint as the reference encoder of the 2D symbol tests: the module matrix zint
// makes for the same data and options, to compare module for module.
#pragma once

#include "barcode/ModuleGrid.h"

#include <zint.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glyph::test {

struct ZintRequest {
    int symbology = 0;
    int option1 = -1;
    int option2 = 0;
    int option3 = 0;
};

// zint's modules (1 = dark) for the bytes, read in binary mode; empty when zint
// refuses the data or the options.
inline std::optional<ModuleGrid> ZintModules(const ZintRequest& request, std::string_view data)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = request.symbology;
    symbol->option_1 = request.option1;
    symbol->option_2 = request.option2;
    symbol->option_3 = request.option3;
    symbol->input_mode = DATA_MODE;
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    if (result >= ZINT_ERROR)
        return std::nullopt;
    ModuleGrid grid(symbol->width, symbol->rows);
    for (int y = 0; y < symbol->rows; ++y)
        for (int x = 0; x < symbol->width; ++x)
            grid.Set(x, y, ((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1) != 0);
    return grid;
}

// The grid as rows of '1' / '0', so that a failed comparison shows where.
inline std::string GridText(const ModuleGrid& grid)
{
    std::string text;
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns; ++x)
            text += grid.IsDark(x, y) ? '1' : '0';
        text += '\n';
    }
    return text;
}

} // namespace glyph::test
