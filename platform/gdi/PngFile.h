// Colour images the program ships as PNG files (markers, ruler corners, icons).
#pragma once

#include "platform/gdi/DeviceContext.h"

#include <optional>
#include <string>

namespace glyph {

// A colour memory context holding the PNG file's pixels; nothing when the file
// cannot be read as a PNG.
std::optional<CDC> LoadPngColor(const std::string& path);

} // namespace glyph
