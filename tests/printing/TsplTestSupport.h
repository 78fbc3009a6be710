// A judge of TSPL streams: a parser that reads a stream as the printer would (CR LF
// lines, quoted strings with \["] inside, DOWNLOAD with its byte count, label
// batches from CLS to PRINT, printer counters), and the stream cut into commands
// for the golden comparisons.
#pragma once

#include "DplEplTestSupport.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

// Fields: TEXT and BARCODE carry their string unquoted (a counted field its
// counter's start value), BAR, BOX and PUTPCX none; `setup` holds the lines outside
// batches; `images` the downloads by file name ("NAME.PCX"). A batch orders
// PRINT's sets x copies label rows.
ParsedStream ParseTspl(std::string_view stream);

// Commands cut after each CR LF, a DOWNLOAD with its bytes as one command.
std::vector<std::string> TsplCommands(std::string_view stream);

inline const GoldenLanguage kTsplGolden{"tspl", TsplCommands};

} // namespace glyph::test
