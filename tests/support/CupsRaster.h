// Reading back what a printer driver's page filter made of a job. A queue of a stock
// driver whose last filter is replaced by a pass-through delivers the CUPS raster
// pages (pdftoraster's output) to its device, so a test sees each page as the
// printer would get it: only the printable area of the paper, at its resolution.
#pragma once

#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

struct RasterSheet {
    CMonoBitmap page;        // the printable area, 1 = ink (lone dots of dithered white dropped)
    int dpiX = 0;
    int dpiY = 0;
    CSize paperPoints;       // the paper, points
    CRect imagingPoints;     // the printable area, points, y up: left, bottom, right, top
};

// The pages of an uncompressed CUPS raster stream of 1-bit or 8-bit black pages;
// nothing when the stream is of another kind or damaged.
std::optional<std::vector<RasterSheet>> ReadCupsRaster(std::string_view stream);

// The pages of a PWG raster stream (what an IPP Everywhere printer takes: the whole
// paper at the printer's resolution), read by libcups; 1-bit black or 8-bit grey
// pages only. Nothing when the stream is of another kind or damaged.
std::optional<std::vector<RasterSheet>> ReadPwgRaster(std::string_view stream);

// The PPD of a stock driver ("drv:///sample.drv/dymo.ppd") whose raster goes to the
// device as it is: the driver's own raster filter is dropped. Empty when the driver
// cannot be read.
std::string RasterPassThroughPpd(const std::string& driverUri);

} // namespace glyph::test
