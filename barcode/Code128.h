// Code 128 and GS1-128 through the annotated Code 128 text: a start code "^A", "^B"
// or "^C" followed by data and two-character escapes ("^1" FNC1, "^2" FNC2, "^3" FNC3,
// "^A"/"^B"/"^C" code-set changes, "^S" shift, "^^" a caret). Printer drivers take
// this text form; the library encodes it into bars.
#pragma once

#include "barcode/BarRow.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// The data text as annotated text by mode (CODE128_MODE): automatic code sets, a
// fixed start set, or the text as already annotated; GS1-128 modes put FNC1 first.
// Empty for a missing or empty text, a text beyond the limits, or a GS1 text that
// holds no data.
std::optional<std::string> SymConvertCode128Text(const char* text, int mode);

// Annotated text with code sets chosen so that digit runs pack into set C.
std::optional<std::string> OptimizeCode128Text(std::string_view text);

// Character class of the optimiser: 1 set A only (codes 0-31 and 128-255), 2 set B
// only (96-127), 3 digits, 4 both sets.
int ClassifyCode128Char(char c);

// Length of the run of the kind (1-4) at the start of the text, within `remaining`.
int MeasureCode128Run(std::string_view text, int kind, int remaining);

// The bar row of an annotated text, `narrow` dots per module, with its check
// character and stop pattern. A caret at the very end is a literal caret. Empty when
// the text would encode anything but its data: no valid start code, a character its
// code set cannot hold, an escape that means something else in the current code set,
// an odd digit or non-digit in set C, a shift not followed by a data character, or no
// data character at all (a symbol no reader reads).
std::optional<BarRow> EncodeCode128Annotated(std::string_view annotated, int narrow);

// The width in modules of the bar row EncodeCode128Annotated makes of the text
// (every symbol character 11 modules, the stop 13), or empty where it makes none.
std::optional<int> Code128AnnotatedModules(std::string_view annotated);

// The same for a text EncodeCode128Auto encodes.
std::optional<int> Code128AutoModules(std::string_view text);

// OptimizeCode128Text, then EncodeCode128Annotated.
std::optional<BarRow> EncodeCode128Auto(std::string_view text, int narrow);

// The symbol values of an annotated text, one byte each: start, data, check (no
// stop); empty on the faults EncodeCode128Annotated refuses.
std::optional<std::string> Code128Values(std::string_view annotated);

} // namespace glyph
