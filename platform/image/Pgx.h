// PGX pictures: one grey component, as the JPEG 2000 conformance files keep it. A
// one-line text header "PG ML|LM [+|-] depth width height", then width x height raw
// samples row by row, one byte each up to 8 bits of depth and two bytes (big-endian
// for ML, little-endian for LM) up to 16. "-" marks signed samples.
//
// The file comes from outside: every number of the header is checked before a sample
// is read, the picture's size is bounded as every decoded picture is
// (PictureBudget.h), and a header or sample data that falls short is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyph {

inline constexpr int kPgxMaxDepth = 16;
// Longest header line read, in bytes: room for the largest numbers with spacing.
inline constexpr std::size_t kPgxMaxHeaderBytes = 80;

struct PgxPicture {
    int width = 0;
    int height = 0;
    int depth = 0;          // bits per sample, 1 to kPgxMaxDepth
    bool isSigned = false;
    bool bigEndian = true;  // ML
    // The samples as grey levels 0-255, row by row from the top: the depth's range
    // (signed samples shifted up by half of it) scaled to 8 bits, rounded.
    std::vector<std::uint8_t> grey;
};

// True when the bytes begin as a PGX header does ("PG" and a space or tab).
bool HasPgxSignature(std::span<const std::uint8_t> bytes);

// The picture, or nothing with the reason in `error`.
std::optional<PgxPicture> ReadPgx(std::span<const std::uint8_t> bytes, std::string& error);

// An unsigned 8-bit PGX file ("PG ML + 8 width height") of grey levels given row by
// row from the top; empty when the sizes do not match the samples.
std::vector<std::uint8_t> WritePgx(int width, int height, std::span<const std::uint8_t> grey);

} // namespace glyph
