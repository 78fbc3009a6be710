#include "barcode/SymbolChecks.h"

#include <algorithm>
#include <cstring>

namespace glyph {
namespace {

bool SourceWhite(const CMonoBitmap& bitmap, int x, int y)
{
    return (bitmap.Row(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

void SetBlackAt(CMonoBitmap& bitmap, int x, int y)
{
    bitmap.Row(y)[x >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
}

// Reverses the pixels of one row in place (used for the left-right mirror).
void MirrorRow(const std::uint8_t* source, std::uint8_t* target, int width)
{
    std::memset(target, 0xFF, static_cast<std::size_t>((width + 7) / 8));
    for (int x = 0; x < width; ++x)
        if ((source[x >> 3] & (0x80 >> (x & 7))) == 0)
            target[(width - 1 - x) >> 3] &= static_cast<std::uint8_t>(~(0x80 >> ((width - 1 - x) & 7)));
}

} // namespace

SymbolBitmap RotateMirrorBitmap(const CMonoBitmap& bitmap, int rotation, int mirror)
{
    if (!IsValidRotation(rotation) || !IsValidMirror(mirror) || bitmap.IsEmpty())
        return std::nullopt;

    // A top-bottom mirror equals a left-right mirror followed by a half turn, so only
    // the left-right mirror needs its own code.
    if (mirror == 2) {
        mirror = 1;
        rotation = (rotation + 180) % 360;
    }
    const int w = bitmap.Width();
    const int h = bitmap.Height();

    // Rotation 0 and 180 keep the rows whole: copy or reverse them.
    if (rotation == 0 || rotation == 180) {
        CMonoBitmap target(w, h);
        const bool reverseRows = rotation == 180;
        const bool reversePixels = (rotation == 180) != (mirror == 1);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* source = bitmap.Row(reverseRows ? h - 1 - y : y);
            if (reversePixels)
                MirrorRow(source, target.Row(y), w);
            else
                std::memcpy(target.Row(y), source, static_cast<std::size_t>(bitmap.Stride()));
        }
        return target;
    }

    // Quarter turns: source pixel (r, c), after the optional mirror c -> W-1-c, goes to
    // row W-1-c, column r for 90 and to row c, column H-1-r for 270.
    CMonoBitmap target(h, w);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (SourceWhite(bitmap, c, r))
                continue;
            const int mc = mirror == 1 ? w - 1 - c : c;
            if (rotation == 90)
                SetBlackAt(target, r, w - 1 - mc);
            else
                SetBlackAt(target, h - 1 - r, mc);
        }
    }
    return target;
}

SymbolBitmap FinishSymbol(CMonoBitmap&& symbol, int rotation, int mirror)
{
    if (rotation == 0 && mirror == 0)
        return std::move(symbol);
    return RotateMirrorBitmap(symbol, rotation, mirror);
}

} // namespace glyph
