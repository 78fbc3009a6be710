// The bytes a printer receives as field data. Text is UTF-8 in memory and goes out
// in the code page; symbol data is what the library encodes for the same object, so
// a printer draws the symbol the editor shows (2D data follows the UTF-8 option).
#pragma once

#include <string>
#include <string_view>

namespace glyph {

class CDrawBarcode;
class CLabelNo;

// The prepared data of one label as the symbol's bytes.
std::string NativeSymbolData(CDrawBarcode& barcode, const CLabelNo* label);
// The same from the label's print text when the caller has it already.
std::string NativeSymbolData(CDrawBarcode& barcode, std::string_view printText);
// A text in the printer's code page.
std::string PrinterTextBytes(std::string_view utf8);

} // namespace glyph
