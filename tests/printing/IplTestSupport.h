// A judge of IPL streams: a parser that reads a stream as the printer would (STX ...
// ETX frames; program mode with format 3, its numbered fields and the graphic
// downloads; the format's selection, counter frames and the RS/US quantity frame),
// a decoder of the six-row graphic columns, and the stream cut into frames for the
// golden comparisons.
#pragma once

#include "DplEplTestSupport.h"

#include "platform/MonoBitmap.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

struct IplStream : ParsedStream {
    // Downloaded graphics by number, decoded from their columns.
    std::map<int, CMonoBitmap> graphics;
};

// Program-mode commands end at ";", parentheses and LF are dropped there, and other
// control bytes are refused; print-mode data has its data shifts (SUB, DLE) undone
// and refuses unshifted control bytes. Fields: "H" and "B" carry their data (fixed,
// or entered in print mode by a counter frame or a data frame); "L", "W" and "U"
// none. x is the field origin's second number (the
// label's x), y its first. A quantity frame orders RS x US label rows of the format.
IplStream ParseIpl(std::string_view stream);

// Frames cut after each ETX.
std::vector<std::string> IplCommands(std::string_view stream);

inline const GoldenLanguage kIplGolden{"ipl", IplCommands};

} // namespace glyph::test
