// The independent judge of ZPL II streams: an outside renderer (zpl-renderer-js,
// installed project-locally under tests/zplrender by scripts/install-deps.sh) draws
// each label format, and zxing-cpp reads the barcodes in the picture.
//
// The stream under test never changes; a copy passes an adapter that covers only
// what the renderer lacks: the SI byte before each field becomes ^FS, graphic names
// get the R: device and .GRF extension, ^SN is read as ^FD, and a row-final '!' in
// compressed graphic data becomes its run of F.
#pragma once

#include "platform/MonoBitmap.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph::test {

std::string AdaptZplForRenderer(std::string_view stream);

struct ZplRendering {
    bool ok = false;
    std::string error;
    std::vector<CMonoBitmap> labels; // one per label format that draws something
};

// Renders the adapted stream on a label of the size (mm) at the resolution (dpi);
// a stream that needs no adapter (one of another program) may go as it is.
ZplRendering RenderZpl(std::string_view stream, double widthMm, double heightMm, int dpi, bool adapt = true);

} // namespace glyph::test
