// The numbers of the ZPL II settings commands the job header sends, with the ranges
// the ZPL II Programming Guide gives for them (printer dots, inches per second).
// The guide gives one range for every resolution.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class ZplCommand {
    PrintSpeed,      // ^PR first field: print speed, in/s
    SlewSpeed,       // ^PR second field: slew speed, in/s
    BackfeedSpeed,   // ^PR third field: backfeed speed, in/s
    MediaDarkness,   // ^MD: relative darkness
    SetDarkness,     // ~SD: absolute darkness, two digits
    LabelTop,        // ^LT: dot rows
    TearOff,         // ~TA: dot rows
    BackfeedPercent, // ~JS: percentage of the backfeed before printing, in steps of 10
    PauseCount,      // ^PQ second field: labels between pauses or cuts
};

inline constexpr CommandRangeRow<ZplCommand> kZplCommandRanges[] = {
    {ZplCommand::PrintSpeed, 0, {1, 14}},
    {ZplCommand::SlewSpeed, 0, {2, 14}},
    {ZplCommand::BackfeedSpeed, 0, {2, 14}},
    {ZplCommand::MediaDarkness, 0, {-30, 30}},
    {ZplCommand::SetDarkness, 0, {0, 30}},
    {ZplCommand::LabelTop, 0, {-120, 120}},
    {ZplCommand::TearOff, 0, {-120, 120}},
    {ZplCommand::BackfeedPercent, 0, {10, 90, 10}},
    {ZplCommand::PauseCount, 0, {1, 99999999}},
};

constexpr CommandRange ZplCommandRange(ZplCommand command, int dpi)
{
    return FindCommandRange<ZplCommand>(kZplCommandRanges, command, dpi);
}

} // namespace glyph
