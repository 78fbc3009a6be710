// Automation dates (days since 1899-12-30, the time as the fraction of a day) and
// their text as the automation string conversion gives it in this program: a whole
// day as "yyyy/M/d", day 0 as its time alone "H:mm:ss", anything else as
// "yyyy/M/d H:mm:ss". Spreadsheet cells and script values both print through it, so
// one value never prints two ways.
#pragma once

#include <string>

namespace glyph {

// The date's text; times are rounded to the nearest second. Dates before day 0 keep
// the automation convention (the whole part counts days back, the fraction is a
// time forward from midnight).
std::string FormatOleDate(double date);

} // namespace glyph
