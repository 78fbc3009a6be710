// Text drawn into symbol bitmaps: the human-readable digits of EAN/UPC symbols in
// the OCR-B face, and SymRenderText (declared in SymbolRender.h).
#pragma once

#include "platform/MonoBitmap.h"

#include <span>
#include <string_view>

namespace glyph {

// The face of the digits under EAN/UPC symbols (an alias of OCR B).
inline constexpr const char* kSymbolDigitFace = "OCR-B-10 BT";

// One group of digits: its cell's top-left corner, or centred across the bitmap at y.
struct DigitText {
    int x;
    int y;
    std::string_view text;
    bool centred = false;
};

// Draws the groups black, with a transparent background, in the digit face with a
// cell height of cellHeight dots; whatever falls outside the bitmap is cut off.
void DrawSymbolDigits(CMonoBitmap& bitmap, std::span<const DigitText> groups, int cellHeight);

} // namespace glyph
