// A judge of SATO and FASA streams: a parser that reads a stream as the printer
// would (STX ... ETX frames of ESC commands with their fixed-width figures, field
// data up to the next ESC, graphics by their byte counts, batches ending with ESC "Q"
// rows and ESC "Z"), decoders of the three graphic encodings, and the stream cut into
// commands for the golden comparisons.
#pragma once

#include "DplEplTestSupport.h"

#include "platform/MonoBitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

// A graphic as the stream carries it.
struct SatoGraphic {
    char encoding = 0; // 'P' PCX, 'B' binary, 'H' hexadecimal
    int rowBytes = 0;  // 'B' and 'H': bytes per row
    int blocks = 0;    // 'B' and 'H': rows / 8
    std::vector<std::uint8_t> bytes;
};

// Fields: text and barcodes carry their data (Code 39 with its two "*"); a counted
// field its start value. The field's x and y are its ESC "H" and ESC "V". A batch
// orders its ESC "Q" label rows; frames without ESC "Q" are set-up. FASA's one
// frame holds every batch. `graphics` (optional) receives the graphics in order.
ParsedStream ParseSato(std::string_view stream, std::vector<SatoGraphic>* graphics = nullptr);

// The bitmap of a graphic, decoded from its encoding (PCX through GraphicsMagick;
// binary and hexadecimal rows, 1 = black); empty when it does not decode.
CMonoBitmap DecodeSatoGraphic(const SatoGraphic& graphic);

// Commands cut before each STX, ESC and ETX; a graphic with its data is one command.
std::vector<std::string> SatoCommands(std::string_view stream);

inline const GoldenLanguage kSatoGolden{"sato", SatoCommands};

} // namespace glyph::test
