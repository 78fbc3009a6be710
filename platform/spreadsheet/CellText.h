// Cell values as texts, the same way for every workbook kind: numbers printed with
// "%f" (C locale) less trailing zeros and a trailing point, dates and times as the
// automation conversion shows them, Booleans as "True"/"False".
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// A decimal number text holding a '.': trailing '0's and then a trailing '.'
// removed, "0" for an empty result ("12.500" -> "12.5", "3.000" -> "3"). Other
// texts come back unchanged.
std::string TrimDecimalText(std::string_view text);
// "%f" of the number, then trailing '0's and a trailing '.' removed; "0" for an empty result.
std::string NumberCellText(double value);
// A serial date of the workbook's date system (days from its origin; the 1904
// system when `date1904`) as FormatOleDate prints it.
std::string DateCellText(double serial, bool date1904);
// A date written as "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss[.fff]" or "hh:mm:ss" as
// FormatOleDate prints it; empty when the text is none of these.
std::string IsoDateCellText(std::string_view iso);
inline std::string BoolCellText(bool value) { return value ? "True" : "False"; }
// The text of an .xlsx string with its escapes resolved: "_xHHHH_" (four hex digits)
// stands for that UTF-16 code unit, so a CR is stored as "_x000D_" and a literal
// "_x" as "_x005F_x". A code unit that is half a surrogate pair stays as it stands
// unless its other half follows.
std::string UnescapeXlsxText(std::string text);
// True when a number format shows a date or time: the built-in ids for dates and
// times, or a format code with day, month, year, hour or second parts outside
// quoted texts and brackets.
bool IsDateNumberFormat(int id, std::string_view code);

} // namespace glyph
