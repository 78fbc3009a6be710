// The numbers of the TSPL settings commands the job header sends (both TSPL forms),
// with the ranges of the TSPL/TSPL2 Programming Manual. Lengths in hundredths of a
// millimetre, speeds in tenths of an inch per second, positions in dots.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class TsplCommand {
    Speed,       // SPEED: in/s (the models' table: 1 to 12), here in tenths
    Density,     // DENSITY
    CutterCount, // SET CUTTER n: labels between cuts
    GapLength,   // GAP m, BLINE m: gap or black-mark height, up to one inch
    GapOffset,   // GAP ...,n and BLINE ...,n: the extra feed, held to one inch
    Offset,      // OFFSET m: -1 to 1 inch
    Reference,   // REFERENCE x,y: dots
};

inline constexpr CommandRangeRow<TsplCommand> kTsplCommandRanges[] = {
    {TsplCommand::Speed, 0, {10, 120}},
    {TsplCommand::Density, 0, {0, 15}},
    {TsplCommand::CutterCount, 0, {0, 65535}},
    {TsplCommand::GapLength, 0, {0, 2540}},
    {TsplCommand::GapOffset, 0, {0, 2540}},
    {TsplCommand::Offset, 0, {-2540, 2540}},
    {TsplCommand::Reference, 0, {0, 9999}},
};

constexpr CommandRange TsplCommandRange(TsplCommand command, int dpi)
{
    return FindCommandRange<TsplCommand>(kTsplCommandRanges, command, dpi);
}

} // namespace glyph
