// Which command language a printer speaks, told from its driver name. On this
// system a printer queue offers nothing else to go by: the name is the queue's
// make-and-model, or for a raw queue the description its administrator gave it.
#pragma once

#include "document/PrintLanguage.h"

#include <string>
#include <string_view>

namespace glyph {

// A vendor driver: its name prefix (compared without regard to case), the versions
// and private size its settings block carries, and the language and brand of the
// printers it drives. Queues carry no vendor settings block, so only the prefix is
// compared; the first row of a prefix decides.
struct DRIVERSIGNATURE {
    const char* prefix;
    int specVersion;
    int driverVersion;
    int size;
    int driverExtra;
    PRINTLANGUAGE language;
    const char* brand;
};

struct DetectedLanguage {
    PRINTLANGUAGE language = PL_WINDOWS;
    std::string brand;          // shown in place of the first word of resident font names
    int makerGroup = 0;         // model-table row, 0 when the table has none
    int modelNumber = 0;
    int speedLow = 0;           // print speed range in 0.1 inch per second; 0 = none
    int speedHigh = 0;
    int printMethodKind = 0;    // 2: the print method cannot be chosen
};

// In this order: the exact driver name in the model table (or the name of one of the
// scheduler's own label drivers), the signature prefixes, then the name rules; else
// the system driver. The brand is always that of the first matching signature.
DetectedLanguage DetectLanguage(std::string_view driverName);

// Resolutions above this are taken for a fault of whoever reported them.
inline constexpr int MAX_PRINTER_DPI = 9600;

// The number written right before "dpi" in the name ("Zebra ZM400 (203 dpi)" gives
// 203; spaces between number and "dpi" are allowed, case does not matter); 0 when
// no "dpi" follows a number from 1 to MAX_PRINTER_DPI.
int DpiFromDriverName(std::string_view driverName);

} // namespace glyph
