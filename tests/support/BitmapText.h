// Monochrome bitmaps as text, so that tests can state pictures as literals:
// one line per row, '1' for ink (black) and '0' for paper (white), each row
// ended by '\n'.
#pragma once

#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"

#include <string>
#include <string_view>

namespace glyph::test {

std::string BitmapToText(const CMonoBitmap& bitmap);
// Only the pixels of `area` (clipped to the bitmap).
std::string BitmapToText(const CMonoBitmap& bitmap, const CRect& area);
// The inverse: rows separated by '\n' (blank lines and spaces are skipped); any
// character other than '1' is paper. Rows shorter than the longest are padded white.
CMonoBitmap BitmapFromText(std::string_view rows);
// The smallest rectangle holding every ink pixel; empty when there is none.
CRect InkBounds(const CMonoBitmap& bitmap);

} // namespace glyph::test
