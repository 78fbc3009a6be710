// Checks and finishing steps that every symbol renderer shares, so that each limit is
// written once: rotation, mirror, element widths, the wide-to-narrow ratio, the text
// copy limit, the largest bitmap, and the final turn.
#pragma once

#include "barcode/Symbology.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace glyph {

// Texts handed to the linear and DataBar entries are cut to this many characters
// before their length is checked, so longer texts fail the length check.
inline constexpr int kSymbolTextCopyLimit = 101;

// No symbol bitmap is made wider or higher than this many dots (1.3 m at 600 dpi);
// larger geometry fails instead of exhausting memory or overflowing a width.
inline constexpr int kMaxSymbolDots = 32767;

constexpr bool IsValidRotation(int rotation)
{
    return rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270;
}

// Mirror 0 none, 1 left-right, 2 top-bottom; the object's two flag bits can also hold
// 3, which is refused.
constexpr bool IsValidMirror(int mirror) { return mirror >= 0 && mirror <= 2; }

// Narrow element, module or bar height: at least one dot.
constexpr bool IsValidDots(int dots) { return dots >= 1 && dots <= kMaxSymbolDots; }

// Two-width symbologies: 2 x narrow <= wide <= 3 x narrow.
constexpr bool IsValidWideRatio(int narrow, int wide)
{
    const std::int64_t n = narrow;
    return wide >= 2 * n && wide <= 3 * n;
}

// True when a bitmap of width x height dots may be made (computed in 64 bits, so a
// product of large element counts and widths cannot wrap).
constexpr bool FitsSymbolBitmap(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxSymbolDots && height <= kMaxSymbolDots;
}

// The text copy the linear and DataBar renderers work on: at most
// kSymbolTextCopyLimit characters; empty for a missing text.
std::optional<std::string> CopySymbolText(const char* text);

// Mirrors, then turns counter-clockwise, into a new bitmap; the source stays as it is.
// Empty for a rotation other than 0, 90, 180, 270 or a mirror other than 0, 1, 2.
// Mirror 1 with rotation 90 gives the transpose.
SymbolBitmap RotateMirrorBitmap(const CMonoBitmap& bitmap, int rotation, int mirror);

// The last step of every renderer: the unturned symbol itself when rotation and
// mirror are both 0, else its turned and mirrored copy.
SymbolBitmap FinishSymbol(CMonoBitmap&& symbol, int rotation, int mirror);

// What a measuring twin answers for the bitmap its render entry produced: 1 and the
// size, or 0 and a zero size. A null size record is allowed.
int MeasureResult(CSize* size, const SymbolBitmap& bitmap);

} // namespace glyph
