// The numbers of the EZPL settings commands the job header sends, with the ranges of
// the EZPL Programmer's Manual: lengths in millimetres.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class EzplCommand {
    Darkness,       // ^Hnn: print darkness, two digits
    Speed,          // ^Sn: print speed, in/s
    StopPosition,   // ^En: stop position, mm
    ForwardLength,  // ^Mn: forward feed length, mm
    BackwardLength, // ^Bn: backward feed length, mm
    CutCount,       // ^Dn: labels between cuts (0: no cut)
};

inline constexpr CommandRangeRow<EzplCommand> kEzplCommandRanges[] = {
    {EzplCommand::Darkness, 0, {0, 19}},
    {EzplCommand::Speed, 0, {2, 10}},
    {EzplCommand::StopPosition, 0, {0, 40}},
    {EzplCommand::ForwardLength, 0, {0, 999}},
    {EzplCommand::BackwardLength, 0, {0, 999}},
    {EzplCommand::CutCount, 0, {0, 999}},
};

constexpr CommandRange EzplCommandRange(EzplCommand command, int dpi)
{
    return FindCommandRange<EzplCommand>(kEzplCommandRanges, command, dpi);
}

} // namespace glyph
