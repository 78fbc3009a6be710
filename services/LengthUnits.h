// Lengths as the user sees them. The model holds hundredths of a millimetre; the
// display unit is millimetres (0) or inches (1), with 2540.2 hundredths to the inch.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

inline constexpr int UNIT_MM = 0;
inline constexpr int UNIT_INCH = 1;

// "%.2f" of the length in the unit. With precision -1 trailing zeros and then a
// trailing '.' are dropped ("12.50" -> "12.5", "12.00" -> "12"); any other precision
// keeps two decimals.
std::string FormatLength(int hundredthsMm, int precision, int unit);
// A text in the unit -> hundredths of a millimetre, rounded to the nearest (halves
// away from zero). Text that does not start with a number gives 0.
int ParseLength(std::string_view text, int unit);
// The unit's name from the string table.
std::string GetUnitName(int unit);

} // namespace glyph
