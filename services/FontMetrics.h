// The size of a font's characters on the screen, which sizes panes and fields that
// hold text of a known length.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <string>

namespace glyph {

struct FontMetrics {
    int averageCharWidth = 0; // pixels
    int charHeight = 0;       // pixels
    std::string faceName;
};

// The font's average character width and character height as a screen context with
// the font selected gives them (the context's own font for a null font).
FontMetrics GetFontMetrics(const CFont& font);

} // namespace glyph
