// The program's own player of old-style (16-bit) Windows metafiles: it plays a WMF's
// records on a colour device context (platform/gdi/DeviceContext.h) at a resolution
// of its choosing, so that the picture is drawn by the program's own text and shape
// code, within the bounds of PictureBudget.h, and stops when the run is asked to
// (PictureStop.h).
//
// The player maps logical coordinates to the bitmap's pixels itself, in floating
// point (window and viewport origins and extents, the mapping modes), and hands the
// context device pixels. Text is decoded from the font's character set (WmfText.h).
#pragma once

#include "platform/image/WmfRecords.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyph {

// A drawn metafile: width x height pixels at `dpi`, so that the picture keeps its own
// size on paper; three bytes a pixel (red, green, blue), rows from the top.
struct WmfPixels {
    int width = 0;
    int height = 0;
    int dpi = 0;
    std::vector<std::uint8_t> rgb;
};

// Draws the metafile (with or without its placeable header) on white; nullopt with
// why for one that is damaged or cut short (marked as damage), past a bound of
// PictureBudget.h (the bound named), drawing nothing and stating no size, or given
// up because the run was asked to stop (kPictureStopped).
std::optional<WmfPixels> PlayWmf(std::span<const std::uint8_t> bytes, WmfFailure& failure);

} // namespace glyph
