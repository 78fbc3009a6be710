// The numbers of the DPL settings commands the DPL family sends (DPL 2, 4 and 16 and
// the BPLA and PPLA dialects), with the ranges of the DPL Programmer's Manual:
// lengths in hundredths of an inch, the fields' digits as the manual gives them.
// The manual gives one range for every resolution.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class DplCommand {
    Heat,             // Hnn: heat setting
    SpeedLetter,      // Pa, pa, Sa and <STX>Sa: a speed letter, as its character code
    PresentDistance,  // <STX>Kfnnnn: present distance (DPL 2)
    FormStop,         // <STX>fnnn: form stop position (DPL 4 and 16, PPLA)
    StartOfPrint,     // <STX>Onnnn: start of print position
    ContinuousLength, // <STX>cnnnn: continuous media length
    CutCount,         // :nnnn: label formats between cuts
    RowOffset,        // Rnnnn: row offset
    ColumnOffset,     // Cnnnn: column offset
    DialectPresent,   // <STX>Kfnn of BPLA: present distance, sign and two digits
};

inline constexpr CommandRangeRow<DplCommand> kDplCommandRanges[] = {
    {DplCommand::Heat, 0, {0, 30}},
    {DplCommand::SpeedLetter, 0, {'A', 'Z'}},
    {DplCommand::PresentDistance, 0, {0, 9999}},
    {DplCommand::FormStop, 0, {0, 999}},
    {DplCommand::StartOfPrint, 0, {0, 9999}},
    {DplCommand::ContinuousLength, 0, {0, 9999}},
    {DplCommand::CutCount, 0, {1, 9999}},
    {DplCommand::RowOffset, 0, {0, 9999}},
    {DplCommand::ColumnOffset, 0, {0, 9999}},
    {DplCommand::DialectPresent, 0, {-99, 99}},
};

constexpr CommandRange DplCommandRange(DplCommand command, int dpi)
{
    return FindCommandRange<DplCommand>(kDplCommandRanges, command, dpi);
}

} // namespace glyph
