// The font sample of the font controls: a short text for the font's character set,
// drawn centred in a box with its baseline placed so that the characters' visible
// height sits in the middle, whatever the font's leading.
#pragma once

#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"

#include <string>

namespace glyph {

class CDC;

// Simplified Chinese (134) and Traditional Chinese (136) samples show their script;
// every other set a Latin sample.
std::string GetSampleText(int charSet);

// Draws the sample text of the font's character set in the box with the font, the
// colour and the extra spacing between characters (device units); the context's
// font, colours and mode are restored afterwards.
void DrawFontSample(CDC& dc, const CRect& box, const CFont& font, int spacing, COLORREF color);

} // namespace glyph
