// The codes printer languages give an object's quarter turns (0-3, clockwise as the
// label shows them). One row per language; a driver looks its code up here and
// nowhere else.
#pragma once

#include <array>

namespace glyph {

using RotationTable = std::array<char, 4>;

// ZPL II orientation letters: normal, rotated 90, inverted 180, read bottom-up 270.
inline constexpr RotationTable kZplRotation = {'N', 'B', 'I', 'R'};
// DPL record rotation digits: 1 normal, 4 (270 counter-clockwise), 3 (180), 2 (90).
inline constexpr RotationTable kDplRotation = {'1', '4', '3', '2'};
// EPL2 rotation parameter: 0 normal, 3 (270), 2 (180), 1 (90).
inline constexpr RotationTable kEplRotation = {'0', '3', '2', '1'};
// SATO "%" digits: its coordinates are turned by 180 degrees against the label, so
// every turn is written two quarter turns further.
inline constexpr RotationTable kSatoRotation = {'2', '3', '0', '1'};
// IPL field direction: a quarter turn of the label is one step of the printer's
// directions, the unturned field the printer's direction 3.
inline constexpr RotationTable kIplRotation = {'3', '0', '1', '2'};

// Languages that write the turn in degrees.
using RotationDegreesTable = std::array<int, 4>;
// TSPL: 0 normal, 270, 180, 90 (clockwise degrees as the printer counts them).
inline constexpr RotationDegreesTable kTsplRotation = {0, 270, 180, 90};

constexpr int RotationDegrees(const RotationDegreesTable& table, int rotation)
{
    return table[static_cast<unsigned>(rotation) & 3U];
}

// The code of a rotation; any int counts modulo four turns.
constexpr char RotationCode(const RotationTable& table, int rotation) { return table[static_cast<unsigned>(rotation) & 3U]; }

} // namespace glyph
