// Helpers of the linear symbol tests: bar rows of our bitmaps and of libzint as
// module strings ("1" bar, "0" space), so that comparisons show where they differ.
#pragma once

#include "platform/MonoBitmap.h"

#include <zint.h>

#include <memory>
#include <string>
#include <string_view>

namespace glyph::test {

// One row of a bitmap, one character per `module` dots (sampled at the module's
// first dot).
inline std::string BitmapModules(const CMonoBitmap& bitmap, int y, int module = 1)
{
    std::string modules;
    for (int x = 0; x < bitmap.Width(); x += module)
        modules += bitmap.IsBlack(x, y) ? '1' : '0';
    return modules;
}

// Row `row` of the modules libzint encodes for the data; empty when zint refuses it.
inline std::string ZintRowModules(int symbology, std::string_view data, int option2 = 0, int row = 0)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->option_2 = option2;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) >= ZINT_ERROR ||
        row >= symbol->rows)
        return {};
    std::string modules;
    for (int x = 0; x < symbol->width; ++x)
        modules += ((symbol->encoded_data[row][x >> 3] >> (x & 7)) & 1) != 0 ? '1' : '0';
    return modules;
}

// The text with the spaces at both ends removed (zint's EAN/UPC rows carry no
// margins; ours do).
inline std::string_view TrimSpaces(std::string_view modules)
{
    const auto first = modules.find('1');
    if (first == std::string_view::npos)
        return {};
    return modules.substr(first, modules.rfind('1') - first + 1);
}

} // namespace glyph::test
