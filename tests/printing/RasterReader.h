// Reads the raster printer's stream back into pages, from the framing alone: each
// page is its header commands (ESC and a letter with its value), then one command per
// pixel row (ESC "G" with a count in decimal or hexadecimal digits and that many
// bytes, or ESC "L" and 104 bytes, or more when the page is wider), a form feed, and
// possibly ESC "f" with its value; the job ends with a lone ESC unless every page
// ended with ESC "f". Counts are read as two digits, so the pages read must be at
// most 255 bytes wide (hexadecimal counts) or 104 bytes wide (ESC "L" rows).
#pragma once

#include "platform/MonoBitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

struct RasterCommand {
    char letter = 0;
    std::string value;
    friend bool operator==(const RasterCommand&, const RasterCommand&) = default;
};

struct RasterPage {
    std::vector<RasterCommand> header;  // before the first row
    std::vector<RasterCommand> trailer; // after the form feed
    std::vector<std::string> rows;      // each row's bytes, 1 = black, as sent
    // The rows as a bitmap `width` dots wide; an ESC "L" row holds the bytes it was
    // centred in.
    CMonoBitmap ToBitmap(int width) const;
};

struct RasterJob {
    bool ok = false;
    std::string error;            // why the stream could not be read
    std::vector<RasterPage> pages;
    bool endsWithEsc = false;     // the job's lone closing ESC
};

// decimalCounts: the rows' counts are two decimal digits (203 dpi), else hexadecimal;
// longRowBytes: the bytes that follow ESC "L".
RasterJob ReadRasterJob(std::string_view stream, bool decimalCounts, int longRowBytes = 104);

} // namespace glyph::test
