// The numbers of the EPL2 and PPLB settings commands the job headers send, with the
// ranges of the EPL2 Programmer's Manual and the PPLB programmer's manual: lengths
// in dots. The manuals give one range for every resolution.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class EplCommand {
    Speed,       // Sp: speed select
    Density,     // Dp: print density
    FormLength,  // Qp1,0: the form length of continuous media, dots
    GapOffset,   // Qp1,p2+p3: the offset after a gap, dots; "use only positive offset values"
    MarkOffset,  // Qp1,Bp2±p3: the offset after a black line, dots
    CutPosition, // fp: cut position (EPL2)
    Backup,      // jp: the value of the peel-off modes (EPL2)
};

inline constexpr CommandRangeRow<EplCommand> kEplCommandRanges[] = {
    {EplCommand::Speed, 0, {1, 6}},
    {EplCommand::Density, 0, {0, 15}},
    {EplCommand::FormLength, 0, {1, 65535}},
    {EplCommand::GapOffset, 0, {0, 255}},
    {EplCommand::MarkOffset, 0, {-255, 255}},
    {EplCommand::CutPosition, 0, {0, 255}},
    {EplCommand::Backup, 0, {0, 255}},
};

inline constexpr CommandRangeRow<EplCommand> kPplbCommandRanges[] = {
    {EplCommand::Speed, 0, {1, 6}},
    {EplCommand::Density, 0, {0, 15}},
};

constexpr CommandRange EplCommandRange(EplCommand command, int dpi)
{
    return FindCommandRange<EplCommand>(kEplCommandRanges, command, dpi);
}

constexpr CommandRange PplbCommandRange(EplCommand command, int dpi)
{
    return FindCommandRange<EplCommand>(kPplbCommandRanges, command, dpi);
}

} // namespace glyph
