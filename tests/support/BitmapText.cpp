#include "BitmapText.h"

#include <algorithm>
#include <vector>

namespace glyph::test {

// The whole bitmap is the area, so every row and column is written.
std::string BitmapToText(const CMonoBitmap& bitmap)
{
    return BitmapToText(bitmap, CRect(0, 0, bitmap.Width(), bitmap.Height()));
}

std::string BitmapToText(const CMonoBitmap& bitmap, const CRect& area)
{
    CRect r;
    // Clipping keeps IsBlack inside the bitmap; an area wholly outside it gives an empty rectangle
    // and so an empty string, not an error.
    r.IntersectRect(area, CRect(0, 0, bitmap.Width(), bitmap.Height()));
    std::string text;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x)
            text += bitmap.IsBlack(x, y) ? '1' : '0';
        text += '\n';
    }
    return text;
}

CMonoBitmap BitmapFromText(std::string_view rows)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : rows) {
        if (c == '\n') {
            // Empty lines are dropped, so a literal may start and end with a newline and carry
            // indentation, which the blank skipping below removes.
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else if (c != ' ' && c != '\r' && c != '\t') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    std::size_t width = 0;
    for (const std::string& l : lines)
        width = std::max(width, l.size());
    // The width is the longest row's; a shorter row leaves its tail white, since only a '1' sets a
    // pixel.
    CMonoBitmap bitmap(static_cast<int>(width), static_cast<int>(lines.size()));
    for (std::size_t y = 0; y < lines.size(); ++y)
        for (std::size_t x = 0; x < lines[y].size(); ++x)
            if (lines[y][x] == '1')
                bitmap.SetBlack(static_cast<int>(x), static_cast<int>(y));
    return bitmap;
}

CRect InkBounds(const CMonoBitmap& bitmap)
{
    CRect bounds;
    bool any = false;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.IsBlack(x, y)) {
                // The first ink pixel seeds the box, so the default CRect's values never take part
                // in the min and max; with no ink that default is returned.
                if (!any)
                    bounds = CRect(x, y, x + 1, y + 1);
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.bottom = std::max(bounds.bottom, y + 1);
                any = true;
            }
    return bounds;
}

} // namespace glyph::test
