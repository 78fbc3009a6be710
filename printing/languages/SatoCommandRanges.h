// The numbers of the SATO and FASA settings commands the job headers send. SATO:
// the ranges of the SATO Programming Reference. FASA's own commands have no manual
// here: their ranges are the widest its settings record is kept in (the page's
// values, four digits at most), never a 32-bit extreme.
#pragma once

#include "printing/languages/CommandRange.h"

namespace glyph {

enum class SatoCommand {
    Darkness,  // ESC #En: print darkness
    Speed,     // ESC CSn: print speed (a speed step on older models, in/s on others)
    FasaDarkness,     // FASA ESC #En
    FasaSpeed,        // FASA ESC CSn, in/s
    FasaSensor,       // FASA ESC CIn
    FasaPrintMethod,  // FASA ESC CPn
    FasaCutOffset,    // FASA ESC CB±n
    FasaDarknessPair, // FASA ESC CDn,m: each value
};

inline constexpr CommandRangeRow<SatoCommand> kSatoCommandRanges[] = {
    {SatoCommand::Darkness, 0, {1, 5}},
    {SatoCommand::Speed, 0, {1, 10}},
    {SatoCommand::FasaDarkness, 0, {0, 30}},
    {SatoCommand::FasaSpeed, 0, {2, 10}},
    {SatoCommand::FasaSensor, 0, {0, 2}},
    {SatoCommand::FasaPrintMethod, 0, {0, 1}},
    {SatoCommand::FasaCutOffset, 0, {-99, 99}},
    {SatoCommand::FasaDarknessPair, 0, {0, 9999}},
};

constexpr CommandRange SatoCommandRange(SatoCommand command, int dpi)
{
    return FindCommandRange<SatoCommand>(kSatoCommandRanges, command, dpi);
}

} // namespace glyph
