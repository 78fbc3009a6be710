// Every command-range table's lookup, evaluated in constant expressions for every row
// of the table, as the settings pages evaluate the ranges they offer. This file is
// only compiled (by sanitizer-constants.sh, under the sanitizer builds' flags), never
// linked: a lookup that the sanitizers' instrumentation leaves no longer constant
// stops the compile here, as it would stop the sanitizer build.
// Every printing/languages/*CommandRanges.h is included here, and each of its tables
// has its lines below; the script fails on a header or table missing from this file.
#include "printing/languages/DplCommandRanges.h"
#include "printing/languages/EplCommandRanges.h"
#include "printing/languages/EzplCommandRanges.h"
#include "printing/languages/PplCommandRanges.h"
#include "printing/languages/SatoCommandRanges.h"
#include "printing/languages/TecCommandRanges.h"
#include "printing/languages/TsplCommandRanges.h"
#include "printing/languages/ZplCommandRanges.h"

#include <array>
#include <cstddef>

namespace glyph {
namespace {

// The language's lookup of each row's command at the row's own resolution.
template <class Command, std::size_t N>
constexpr std::array<CommandRange, N> LookUpEveryRow(const CommandRangeRow<Command> (&rows)[N],
                                                     CommandRange (*lookup)(Command, int))
{
    std::array<CommandRange, N> found{};
    for (std::size_t i = 0; i < N; ++i)
        found[i] = lookup(rows[i].command, rows[i].fromDpi);
    return found;
}

// Each lookup finds the row it was asked for: a row that no lookup reaches (one of
// the same command and resolution further up, or rows out of resolution order)
// would never be sent or offered.
template <class Command, std::size_t N>
constexpr bool EveryRowFound(const CommandRangeRow<Command> (&rows)[N], const std::array<CommandRange, N>& found)
{
    for (std::size_t i = 0; i < N; ++i) {
        const CommandRange& row = rows[i].range;
        if (found[i].minimum != row.minimum || found[i].maximum != row.maximum || found[i].step != row.step)
            return false;
    }
    return true;
}

constexpr auto kDplFound = LookUpEveryRow(kDplCommandRanges, DplCommandRange);
static_assert(EveryRowFound(kDplCommandRanges, kDplFound));
constexpr auto kEplFound = LookUpEveryRow(kEplCommandRanges, EplCommandRange);
static_assert(EveryRowFound(kEplCommandRanges, kEplFound));
constexpr auto kPplbFound = LookUpEveryRow(kPplbCommandRanges, PplbCommandRange);
static_assert(EveryRowFound(kPplbCommandRanges, kPplbFound));
constexpr auto kEzplFound = LookUpEveryRow(kEzplCommandRanges, EzplCommandRange);
static_assert(EveryRowFound(kEzplCommandRanges, kEzplFound));
constexpr auto kPplFound = LookUpEveryRow(kPplCommandRanges, PplCommandRange);
static_assert(EveryRowFound(kPplCommandRanges, kPplFound));
constexpr auto kSatoFound = LookUpEveryRow(kSatoCommandRanges, SatoCommandRange);
static_assert(EveryRowFound(kSatoCommandRanges, kSatoFound));
constexpr auto kTecFound = LookUpEveryRow(kTecCommandRanges, TecCommandRange);
static_assert(EveryRowFound(kTecCommandRanges, kTecFound));
constexpr auto kTsplFound = LookUpEveryRow(kTsplCommandRanges, TsplCommandRange);
static_assert(EveryRowFound(kTsplCommandRanges, kTsplFound));
constexpr auto kZplFound = LookUpEveryRow(kZplCommandRanges, ZplCommandRange);
static_assert(EveryRowFound(kZplCommandRanges, kZplFound));

} // namespace
} // namespace glyph
