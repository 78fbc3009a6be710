#include "printing/languages/ScalableSize.h"

#include "platform/Geometry.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace glyph {

ScalableSize MatchScalableSize(int size, int widthScale, std::span<const int> sizes)
{
    const int p = size / 100;
    const int w = widthScale == 0 ? 10000 : widthScale;
    std::optional<ScalableSize> remembered;
    for (std::size_t i = sizes.size(); i-- > 0;) {
        const int g = sizes[i];
        if (p <= 0 || p % g != 0)
            continue;
        ScalableSize match{static_cast<int>(i), g, MulDiv(p / g, w, 10000), p / g};
        remembered = match;
        if (std::abs(MulDiv(match.widthMul, 10000, match.heightMul) - w) < 10)
            break;
    }
    if (!remembered) {
        // No listed size divides it: the nearest listed size (the smaller on a tie) at
        // height 1, so the size field is never 0.
        std::size_t best = 0;
        for (std::size_t i = 1; i < sizes.size(); ++i)
            if (std::abs(sizes[i] - p) < std::abs(sizes[best] - p))
                best = i;
        remembered = ScalableSize{static_cast<int>(best), sizes[best], MulDiv(1, w, 10000), 1};
    }
    // A multiplier of 0 is no size at all.
    remembered->widthMul = std::max(remembered->widthMul, 1);
    return *remembered;
}

} // namespace glyph
