// Symbology ids, their display names and the Code 128 modes: the numbers that the
// barcode object, its property page, the printer drivers and the library share.
#pragma once

#include "platform/MonoBitmap.h"

#include <optional>

namespace glyph {

// What every render entry of the library returns: the finished symbol (bit 1 white,
// already turned and mirrored), owned by the caller, or nothing when the data or the
// geometry cannot make a symbol.
using SymbolBitmap = std::optional<CMonoBitmap>;

// Barcode symbology ids. Plain ints: documents, property pages and printer drivers
// store and compare them as numbers.
enum SYMBOLOGY : int {
    SYM_CODE39 = 1,
    SYM_CODE128 = 2,            // code sets chosen automatically
    SYM_EAN13 = 3,
    SYM_ITF25 = 4,              // Interleaved 2 of 5
    SYM_CODE93 = 5,
    SYM_UPCA = 6,
    SYM_EAN8 = 7,
    SYM_UPCE = 8,
    SYM_CODABAR = 9,
    SYM_PDF417 = 10,
    SYM_QRCODE = 11,
    SYM_CODE25 = 12,            // industrial 2 of 5
    SYM_MATRIX25 = 13,
    SYM_CODE39_FULL = 14,       // full-ASCII Code 39
    SYM_EAN128 = 15,
    SYM_CODE128_ANNOTATED = 16, // Code 128 from annotated Code 128 text
    SYM_ADDON2 = 17,            // EAN/UPC two-digit add-on
    SYM_ADDON5 = 18,            // EAN/UPC five-digit add-on
    SYM_CHINAPOST = 19,
    SYM_DATAMATRIX = 20,
    SYM_MAXICODE = 21,
    SYM_HANXIN = 22,
    SYM_ITF14 = 23,             // ITF-14 with bearer bars
    SYM_DATABAR = 24,
};

// How SymConvertCode128Text reads its data text. Any value not listed reads as
// GS1_128_AUTO.
enum CODE128_MODE : int {
    C128_AUTO = 100,
    C128_SET_A = 101,
    C128_SET_B = 102,
    C128_SET_C = 103,
    C128_ANNOTATED = 104,
    GS1_128_AUTO = 110,
    GS1_128_SET_A = 111,
    GS1_128_SET_B = 112,
    GS1_128_SET_C = 113,
    GS1_128_ANNOTATED = 114,
};

// One row of the name table shown by the barcode property page. Names are UTF-8.
struct SYMBOLOGYNAME {
    const char* englishName;
    const char* chineseName;
    int id;
};

// The 19 symbologies a user can choose, in the order of the property page, ended by a
// row whose id is -1. Ids 14 to 18 have no row.
extern const SYMBOLOGYNAME SymbologyNames[];

// Human-readable flag of the linear entries: draw the EAN/UPC digits.
inline constexpr int SYM_TEXT_NONE = 0;
inline constexpr int SYM_TEXT_DIGITS = 3;

} // namespace glyph
