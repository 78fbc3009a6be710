// A judge of TEC streams: a parser that reads a stream frame by frame as the printer
// would ("{" ... "|}" CR LF, the command ending at its first "|", with no other control
// code or byte 00H-1FH inside; an "SG" graphic's data by the length its encoding gives),
// label formats from a clear frame to the issue frame, the labels each issue orders
// with its counted fields stepped, and decoders of the graphic encodings written from
// their description: nibbles, binary rows and the three-level compressed rows.
#pragma once

#include "DplEplTestSupport.h"

#include "platform/MonoBitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

struct TecStream : ParsedStream {
    // Every "SG" graphic decoded, in stream order, 8 x bytes-per-row dots wide.
    std::vector<CMonoBitmap> graphics;
    // The data of the "PC" and "XB" fields of every issued label row, in print order:
    // each format's first row as written, the later rows with every counted field
    // stepped by its increment as the printer counts.
    std::vector<std::vector<std::string>> rows;
};

// Fields: "PC" and "XB" carry their data; "LC" and "SG" none. A format orders the
// labels its issue frame counts; positions are in 0.1 mm.
TecStream ParseTec(std::string_view stream);

// Frames cut after each "|}" CR LF, an "SG" frame with its data as one.
std::vector<std::string> TecCommands(std::string_view stream);

// The rows of one compressed graphic (count and records) of that many bytes a row;
// empty on any fault.
CMonoBitmap DecodeTecCompressed(std::string_view data, int rowBytes);

inline const GoldenLanguage kTecGolden{"tec", TecCommands};

} // namespace glyph::test
