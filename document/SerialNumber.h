// Serial-number arithmetic: a value counts in the characters at its end that belong
// to a counting alphabet (its tail), the position of a character in the alphabet
// being its digit value. Characters may take several bytes; none is ever split.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The built-in alphabets by counting base (0 decimal, 1 letters with A as zero,
// 2 base 36, 3 hexadecimal); empty for any other base.
std::string_view BuiltInSerialAlphabet(int base);

// The text cut into characters (a stray byte is a character of its own).
std::vector<std::string> SplitCharacters(std::string_view utf8);

// The value with `steps` added to its tail (negative steps count down). Counting up
// past the first character of a value that is all tail adds characters in front
// (99 + 1 = 100); a value with a prefix keeps the tail's width (AB99 + 1 = AB00).
// Counting down never changes the width (000 - 1 = 999). A value without a tail,
// or an alphabet of fewer than two characters, is returned unchanged.
std::string StepSerial(std::string_view value, std::string_view alphabet, std::int64_t steps);

} // namespace glyph
