// GS1 DataBar (ISO/IEC 24724): omnidirectional, truncated, stacked, stacked
// omnidirectional and Limited symbols carrying a 13-digit item number (a GTIN-14
// without its check digit). The encoders give the element rows as module patterns
// ('1' bar, '0' space); SymRenderDataBar (SymbolRender.h) scales them to dots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// DATABAR_OPTIONS, the option word the barcode object packs:
//   bits 0-3   variant (DATABAR_VARIANT)
//   bits 4-7   separator height in modules of the stacked variants (0 counts as 1)
//   bits 12-15 layout: 1 keeps the standard's proportions, anything else a free height
enum DATABAR_VARIANT : int {
    DATABAR_OMNI = 0,
    DATABAR_TRUNCATED = 1,
    DATABAR_STACKED = 2,
    DATABAR_STACKED_OMNI = 3,
    DATABAR_LIMITED = 4,
    DATABAR_EXPANDED = 5,          // not drawn: the renderer fails
    DATABAR_EXPANDED_STACKED = 6,  // not drawn: the renderer fails
};
inline constexpr int DATABAR_LAYOUT_STANDARD = 1;

constexpr int DataBarVariant(int options) { return options & 0xF; }
constexpr int DataBarSeparatorModules(int options)
{
    const int s = (options >> 4) & 0xF;
    return s == 0 ? 1 : s;
}
constexpr bool DataBarStandardLayout(int options) { return ((options >> 12) & 0xF) == DATABAR_LAYOUT_STANDARD; }
constexpr int MakeDataBarOptions(int variant, int separator, int layout)
{
    return (variant & 0xF) | ((separator & 0xF) << 4) | ((layout & 0xF) << 12);
}

// The item number a DataBar text stands for: digits only; 16 characters are "01", the
// 13 digits and the check digit (which is dropped); 1-14 characters are read as a
// number from their first 13 digits (a 14th digit is a GTIN-14's check digit). Any
// other text gives nothing.
std::optional<std::int64_t> DataBarItemNumber(std::string_view text);

// Module rows of a symbol, top to bottom; separator rows count as rows.
using DataBarModuleRows = std::vector<std::string>;

// Omnidirectional and truncated: one row of 96 modules.
DataBarModuleRows EncodeDataBarOmni(std::int64_t value);
// Stacked: rowCount 3 (upper row, separator, lower row) or 5 for stacked
// omnidirectional (upper row, upper separator, middle separator, lower separator,
// lower row); rows of 50 modules.
DataBarModuleRows EncodeDataBarStacked(std::int64_t value, int rowCount);
// Limited: one row of 74 modules; nothing for a value of 2 x 10^12 or more.
std::optional<DataBarModuleRows> EncodeDataBarLimited(std::int64_t value);

// Element widths of one character, odd and even elements interleaved (odd first).
using DataBarCharWidths = std::array<int, 8>;
using DataBarLimitedCharWidths = std::array<int, 14>;
// Outside characters (0..2840) and inside characters (0..1596) of the 96-module
// symbols; Limited characters (0..2013570).
DataBarCharWidths DataBarOuterWidths(int value);
DataBarCharWidths DataBarInnerWidths(int value);
DataBarLimitedCharWidths DataBarLimitedWidths(int value);

// The standard's width algorithm: the widths of `elements` elements (at most 8) that
// together span `modules` modules, no element wider than `widest`, for the value-th
// combination. Unless noNarrow is set, combinations without a one-module element are
// left out.
std::array<int, 8> ComputeDataBarWidths(int value, int modules, int elements, int widest, bool noNarrow);

// n over r; 0 when r is out of 0..n.
std::int64_t CountCombinations(int n, int r);

} // namespace glyph
