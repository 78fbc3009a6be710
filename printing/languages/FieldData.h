// The bytes a printer receives as field data. Text is UTF-8 in memory and goes out
// in the code page; symbol data is what the library encodes for the same object, so
// a printer draws the symbol the editor shows (2D data follows the UTF-8 option).
#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

class CDrawBarcode;
class CDrawObj;
class CGMDoc;
class CGMFont;
class CLabelFormat;
class CLabelNo;

// The prepared data of one label as the symbol's bytes.
std::string NativeSymbolData(CDrawBarcode& barcode, const CLabelNo* label);
// The same from the label's print text when the caller has it already.
std::string NativeSymbolData(CDrawBarcode& barcode, std::string_view printText);
// A text in the printer's code page.
std::string PrinterTextBytes(std::string_view utf8);

// EAN-13, UPC-A, EAN-8 and UPC-E.
bool IsEanUpcSymbology(int symbology);
// Symbologies 14-18 (full-ASCII Code 39, EAN-128, annotated Code 128, the add-ons
// alone): no printer language has a command for them here, they print as graphics.
bool IsGraphicOnlySymbology(int symbology);

// The font of a text field: a text object's, or a barcode's readable line's.
struct FieldFont {
    const CGMFont* font = nullptr; // the catalogue's entry; nullptr unless a resident font
    int size = 0;                  // 0.01 point
    int widthScale = 0;            // 1/10000, 0 natural
};
FieldFont ResidentFontOf(const CGMDoc& doc, const CDrawObj& object);

// A resident font's cell for the field's size and width in dots, and the whole
// magnifications of the font's base cell that make it, never below 1, along the
// printer's axes: a quarter turn (rotation 1 or 3) exchanges them.
struct FontMagnification {
    CSize cell;
    int horizontal = 1;
    int vertical = 1;
};
FontMagnification ResidentFontMagnification(const FieldFont& field, const CLabelFormat& format, int rotation);

// The bytes that end or frame a command of a language, so that field data can never
// end its command early and run the rest as commands. Each language keeps its own
// guard with its tables.
struct FieldGuard {
    std::string_view terminators; // end a command line or record; never written raw
    char quote = 0;               // closes a quoted data field; 0 when data is not quoted
    char escape = 0;              // makes the next byte data; written before quote and itself
    std::string_view frameEnd;    // a byte sequence that ends a command frame; empty when none
};

// Text of a field: a terminator shows as a space, the quote and the escape byte are
// escaped, and a frame end is broken by a space in place of its first byte.
std::string GuardedText(std::string_view data, const FieldGuard& guard);
// Symbol data: nothing when it holds a terminator or a frame end (a symbol cannot
// show a stand-in without printing other data), else the data with quote and escape
// escaped.
std::optional<std::string> GuardedSymbolData(std::string_view data, const FieldGuard& guard);

} // namespace glyph
