// A judge of EZPL streams: a parser that reads a stream as the printer would (CR LF
// lines, "~Ip" graphic downloads with their byte count, batches from "^L" to "E" with
// "^P" sets and "^C" copies, counters and their "^C<n>" references), and the stream
// cut into commands for the golden comparisons.
#pragma once

#include "DplEplTestSupport.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

// Fields: "A" and "B" carry their data (a counted field its prefix and the counter's
// start value); "Y", "R" and "Lo" none. A batch orders sets x copies label rows.
ParsedStream ParseEzpl(std::string_view stream);

// Commands cut after each CR LF, a "~Ip" download with its bytes as one command.
std::vector<std::string> EzplCommands(std::string_view stream);

inline const GoldenLanguage kEzplGolden{"ezpl", EzplCommands};

} // namespace glyph::test
