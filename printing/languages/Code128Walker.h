// Printer languages write Code 128 data in their own syntax: start codes, code-set
// changes, shifts and function characters as escapes of the language. One walker reads
// the annotated Code 128 text of the barcode library (start "^A"/"^B"/"^C", escapes
// "^1" "^2" "^3" "^A" "^B" "^C" "^S" "^^") and writes it through a table per language.
// Code-set changes inside the data, such as the "^B" before an odd last digit and the
// "^C" after it that GS1-128 data in code set C carries, pass like any other escape.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace glyph {

struct Code128Syntax {
    std::array<std::string_view, 3> start; // start in set A, B, C
    std::string_view fnc1;
    std::string_view fnc2;
    std::string_view fnc3;
    std::string_view codeA;  // change to set A
    std::string_view codeB;
    std::string_view codeC;
    std::string_view shift;
    std::string_view caret;  // the data character '^'
    // Data characters that the language writes otherwise; all others are copied.
    std::span<const std::pair<char, std::string_view>> data;
};

// The annotated text in the language's syntax; empty when it has no start code.
// As in the library's encoder, an unknown escape is dropped with its character and a
// lone caret at the end carries nothing, so the printer's symbol equals the editor's.
std::string WalkCode128(std::string_view annotated, const Code128Syntax& syntax);

// The data text converted with SymConvertCode128Text for the CODE128_MODE, then
// walked; empty when the conversion gives nothing.
std::string ConvertCode128(std::string_view text, int mode, const Code128Syntax& syntax);

} // namespace glyph
