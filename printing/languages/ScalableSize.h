// Scalable printer fonts that take their size as one of a list of point sizes times
// whole height and width multipliers: the match of a size in 0.01 point and a width
// scale against such a list.
#pragma once

#include <span>

namespace glyph {

struct ScalableSize {
    int index = 0; // in the list
    int points = 0;
    int widthMul = 1;
    int heightMul = 1;
};

// From the largest listed size down, the first whose multiple the size is and whose
// width multiplier keeps the width scale (within 9 in 10000); else the last multiple
// found; when no listed size divides the size, the nearest (the smaller on a tie) at
// height 1. The width multiplier is never 0.
ScalableSize MatchScalableSize(int size, int widthScale, std::span<const int> sizes);

} // namespace glyph
