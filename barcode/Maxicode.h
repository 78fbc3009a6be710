// Maxicode (ISO/IEC 16023): data bytes encoded in mode 4 (standard symbol, standard
// error correction) and placed on the 33-row grid of hexagonal modules around the
// bullseye. SymRenderMaxicode (SymbolRender.h) draws the grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace glyph {

inline constexpr int kMaxiRows = 33;
inline constexpr int kMaxiColumns = 30;
inline constexpr int kMaxiCodewords = 144;
// Message codewords of mode 4: 9 in the primary message after the mode, 84 in the
// secondary message.
inline constexpr int kMaxiMode4Message = 93;

// The message codewords (6-bit values) of the data in Maxicode's code sets A-E with
// shifts, latches and numeric compression, unpadded; nothing when the data needs more
// than kMaxiMode4Message codewords.
std::optional<std::vector<std::uint8_t>> EncodeMaxicodeMessage(std::string_view data);

// All 144 codewords of a mode 4 symbol: the mode, the message padded to 93 codewords,
// and the Reed-Solomon codewords over GF(64) of the primary (10) and of the two
// interleaved halves of the secondary message (20 each), in symbol order.
std::optional<std::array<std::uint8_t, kMaxiCodewords>> MaxicodeCodewords(std::string_view data);

// Dark modules of the grid, [row][column] from the top left; odd rows (counted from 0)
// sit half a module to the right and have 29 modules. The bullseye area holds none.
using MaxiGrid = std::array<std::array<bool, kMaxiColumns>, kMaxiRows>;
MaxiGrid MaxicodeModules(const std::array<std::uint8_t, kMaxiCodewords>& codewords);

} // namespace glyph
