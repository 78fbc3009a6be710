// Data Matrix ECC 200 in the 24 square sizes (10 x 10 to 144 x 144): ASCII and
// Base 256 encodation, padding, Reed-Solomon blocks, module placement and the
// finder and clock patterns of each data region.
#pragma once

#include "barcode/ModuleGrid.h"

#include <cstdint>
#include <vector>

namespace glyph {

inline constexpr int kDmMaxDataCodewords = 1558;

// Data codewords of the data, alternating ASCII and Base 256 runs. Returns the
// count, or kDmMaxDataCodewords + 1 (with the buffer cut short) when it needs more.
int DmEncodeData(std::vector<std::uint8_t>& codewords, const std::uint8_t* data, int length);

struct DataMatrixSymbol {
    int size = 0;           // modules per side
    ModuleGrid modules;     // size x size, 1 = dark
};

// Encodes the data into the smallest square that holds it; false for empty data or
// more than 1,558 codewords.
bool DataMatrixEncode(const std::uint8_t* data, int length, DataMatrixSymbol& out);

} // namespace glyph
