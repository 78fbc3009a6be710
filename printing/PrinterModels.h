// The label printer models known by their exact driver names: maker group, model
// number within the group and printer language. Language detection looks a driver
// name up here, and some drivers vary their commands by group and model number.
#pragma once

#include "document/PrintLanguage.h"

#include <span>
#include <string_view>

namespace glyph {

// Maker groups of the model table.
inline constexpr int MODELGROUP_TEC = 1;
inline constexpr int MODELGROUP_DATAMAX = 2;
inline constexpr int MODELGROUP_ZEBRA = 3;
inline constexpr int MODELGROUP_TSC = 4;
inline constexpr int MODELGROUP_SATO = 5;
inline constexpr int MODELGROUP_INTERMEC = 9;
inline constexpr int MODELGROUP_CITIZEN = 10;
inline constexpr int MODELGROUP_CITOH = 11;
inline constexpr int MODELGROUP_ELTRON = 12;

struct PRINTERMODEL {
    const char* name;       // the whole driver name, compared case-sensitively
    int makerGroup;
    int modelNumber;        // 1-based position within the maker group
    PRINTLANGUAGE language;
};

// The whole table, in its order.
std::span<const PRINTERMODEL> PrinterModels();

// Index of the first row whose name equals the driver name exactly, or -1; the row
// is copied to `row` when one is found.
int LookupPrinterModel(std::string_view driverName, PRINTERMODEL& row);

} // namespace glyph
