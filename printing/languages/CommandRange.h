// The range of values a printer command takes for one of its numbers, as the
// printer maker's programming manual gives it. Each language keeps a table of its
// settings commands' ranges in its own <Language>CommandRanges.h beside its reader;
// the reader holds every number it sends within that table (a stored value past an
// end becomes that end), and the settings pages offer the same ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyph {

struct CommandRange {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t step = 1; // the command takes minimum, minimum + step, ... up to maximum

    // The nearer end for a value outside the range, the nearest step inside it (a
    // half step up).
    constexpr std::int32_t Clamp(long long value) const
    {
        const long long inside = value < minimum ? minimum : value > maximum ? maximum : value;
        const long long steps = (inside - minimum + step / 2) / step;
        const long long stepped = minimum + steps * step;
        return static_cast<std::int32_t>(stepped > maximum ? stepped - step : stepped);
    }
    constexpr bool Holds(long long value) const
    {
        return value >= minimum && value <= maximum && (value - minimum) % step == 0;
    }
};

// One row of a language's table: the range of a command's number on printers of
// `fromDpi` dots per inch and above, up to the next row of the same command.
template <class Command>
struct CommandRangeRow {
    Command command;
    int fromDpi;
    CommandRange range;
};

// The range of a command at a resolution: the last row of the command whose
// resolution the printer reaches (the first row of the command below all of them).
// The rows are walked by index and the range copied out: comparing pointers into the
// table is not a constant expression once the sanitizers instrument it, and the
// settings pages evaluate these ranges at compile time.
template <class Command>
constexpr CommandRange FindCommandRange(std::span<const CommandRangeRow<Command>> rows, Command command, int dpi)
{
    bool found = false;
    CommandRange range{0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].command == command && (!found || rows[i].fromDpi <= dpi)) {
            range = rows[i].range;
            found = true;
        }
    }
    return range;
}

} // namespace glyph
