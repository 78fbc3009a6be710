// The numbers of the PPL settings commands the job header sends, with the ranges of
// the maker's PPL command manual: speed in tenths of an inch per second, darkness in
// the printer's steps.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class PplCommand {
    Speed,    // Sn: print speed, tenths of in/s (1 to 12 in/s)
    Darkness, // Hn: print darkness
};

inline constexpr CommandRangeRow<PplCommand> kPplCommandRanges[] = {
    {PplCommand::Speed, 0, {10, 120}},
    {PplCommand::Darkness, 0, {1, 20}},
};

constexpr CommandRange PplCommandRange(PplCommand command, int dpi)
{
    return FindCommandRange<PplCommand>(kPplCommandRanges, command, dpi);
}

} // namespace glyph
