// Units and number text of printer command streams. Geometry reaches a driver in
// 0.01 mm and module widths in 1/100000 inch; printers take dots, hundredths of an
// inch and ratios with one decimal. Every conversion rounds like MulDiv (halves away
// from zero) and every text is made without the locale: a printer reads "2.5", never
// "2,5".
#pragma once

#include <cstdarg>
#include <string>

namespace glyph {

// A barcode module width (1/100000 inch) in dots at a resolution.
int ModuleToDots(int module, int dpi);
// A length in 0.01 mm as hundredths of an inch (25.402 mm per inch).
int MmToInchHundredths(int length);
// A wide-to-narrow ratio in hundredths as text with one decimal: the hundredths are
// rounded to tenths first, so 300 gives "3.0", 250 "2.5" and 275 "2.8".
std::string RatioText(int ratio);

// A number given in units of 10^-decimals as text with that many decimals, e.g.
// (20300, 2) gives "203.00" and (-5, 1) "-0.5"; decimals 0-9.
std::string DecimalText(long long value, int decimals);
// Appends printf-style text to a stream. The format knows %d (and %0Nd, zero-padded
// to N characters), %s, %c and %% only: none of them depends on the locale (a
// decimal goes through RatioText).
void AppendCommand(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendCommandV(std::string& out, const char* format, std::va_list args);

} // namespace glyph
