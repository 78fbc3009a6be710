// ZPL II text forms shared by the driver's commands: Code 128 invocation codes, the
// field data of ^FD and ^SN, and the data of a ~DG graphic download.
#pragma once

#include "platform/MonoBitmap.h"
#include "printing/languages/Code128Walker.h"

#include <string>
#include <string_view>

namespace glyph {

// Code 128 data in ZPL's invocation form (">9" start A, ">:" start B, ">;" start C,
// ">8" FNC1 ...). A data '>' is ">0"; every other data character is itself.
extern const Code128Syntax kZplCode128;

// Appends the data of a field and ends it: "^FD<data>^FS", or "^SN<data>,<step>,Y^FS"
// (a serial the printer counts) when `serialStep` is given. Data holding a caret, a
// tilde or a control byte would end the format or run a command inside it, and a
// comma would end a serial's start value, so such data goes out after ^FH with those
// bytes and the '_' indicator itself as "_XX"; other data is written byte for byte.
void AppendZplFieldData(std::string& out, std::string_view data, const int* serialStep = nullptr);

// The data part of a ~DG download: "<total bytes>,<bytes per row>," and the rows as
// hexadecimal (1 = black), optionally in ZPL's compressed form. Empty for an empty
// bitmap.
std::string ZplGraphicText(const CMonoBitmap& bitmap, bool compress);

// One row of hexadecimal text in ZPL's compressed form: runs of a character as
// repeat letters ('G'-'Y' 1-19, 'g'-'z' 20-400) before it; the last run of the row as
// ',' (zeros) or '!' (ones) whatever its length.
std::string ZplCompressRow(std::string_view hex);

} // namespace glyph
