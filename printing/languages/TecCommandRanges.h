// The numbers of the TEC (TPCL) settings commands the job header and the issue frame
// send, with the ranges of the maker's TPCL interface specification: lengths in
// tenths of a millimetre. The specification gives one range for every resolution.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class TecCommand {
    FeedAdjust,     // {AX; first value: feed fine adjustment
    CutAdjust,      // {AX; second value: cut (strip) position fine adjustment
    BackfeedAdjust, // {AX; third value: back feed fine adjustment
    Density,        // {AY; print density fine adjustment
    FeedLength,     // {U1; and {U2; reverse and forward feed
    CutInterval,    // {XS; cut interval (0: no cut)
};

inline constexpr CommandRangeRow<TecCommand> kTecCommandRanges[] = {
    {TecCommand::FeedAdjust, 0, {-500, 500}},
    {TecCommand::CutAdjust, 0, {-500, 500}},
    {TecCommand::BackfeedAdjust, 0, {-99, 99}},
    {TecCommand::Density, 0, {-10, 10}},
    {TecCommand::FeedLength, 0, {30, 2000}},
    {TecCommand::CutInterval, 0, {0, 100}},
};

constexpr CommandRange TecCommandRange(TecCommand command, int dpi)
{
    return FindCommandRange<TecCommand>(kTecCommandRanges, command, dpi);
}

} // namespace glyph
