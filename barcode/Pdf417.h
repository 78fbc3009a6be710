// PDF417 and compact PDF417: high-level encoding (text, byte and numeric
// compaction), the choice of error-correction level, rows and columns, and the
// module rows of the finished symbol.
#pragma once

#include "barcode/ModuleGrid.h"

#include <cstdint>
#include <vector>

namespace glyph {

// Rows, columns and error-correction level of a symbol. Rows and columns 0 and
// level -1 leave the choice to the encoder, which writes back what it used.
struct Pdf417Layout {
    int rows = 0;
    int columns = 0;
    int level = -1;
};

inline constexpr int kPdf417MaxDataCodewords = 924;   // codeword 0 included
inline constexpr int kPdf417MaxCodewords = 928;

// Character classes of the text compaction, one per byte.
enum Pdf417Class : std::uint8_t {
    kPdfClassNone = 0,        // not in text compaction
    kPdfClassDigit = 1,
    kPdfClassUpper = 2,
    kPdfClassLower = 3,
    kPdfClassMixed = 4,       // mixed sub-mode only
    kPdfClassPunct = 5,       // punctuation sub-mode only
    kPdfClassSpace = 6,
    kPdfClassMixedPunct = 7,  // in both mixed and punctuation
};
Pdf417Class Pdf417CharClass(std::uint8_t byte);

// High-level encoding of the data into codewords, codeword 0 (the length
// descriptor) reserved as 0. Returns the number of codewords including codeword 0,
// or kPdf417MaxDataCodewords + 1 (with the buffer cut short) when the data needs more.
int Pdf417EncodeCodewords(const std::uint8_t* data, int length, std::vector<int>& codewords);

// The automatic error-correction level for n data codewords (codeword 0 included).
int Pdf417AutoLevel(int n);

// Rows and columns for total codewords (data + correction) of a symbol drawn with
// the given module width and row height: the given pair when it holds them, else
// the choice described with the layout; always 3..90 rows and 1..30 columns with
// rows x columns <= 928.
void Pdf417ChooseRowsColumns(int total, int module, int rowHeight, bool compact, int& rows, int& columns);

// Encodes the data with the layout (chosen values written back) into module rows,
// 1 = bar. False when the layout values are out of range or the data does not fit.
bool Pdf417EncodeSymbol(const std::uint8_t* data, int length, Pdf417Layout& layout, int module, int rowHeight,
                        bool compact, PackedModules& out);

// Codewords of the finished symbol: data (codeword 0 = the length descriptor), padding
// and correction; rows x columns of them. Used by the module rows and by tests.
bool Pdf417SymbolCodewords(const std::uint8_t* data, int length, Pdf417Layout& layout, int module, int rowHeight,
                           bool compact, std::vector<int>& codewords);

} // namespace glyph
