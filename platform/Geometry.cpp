/*
 * Rounded integer scaling and rectangle helpers: MulDiv multiplies and divides with rounding, and
 * the union and intersection skip or refuse empty rectangles.
 */
#include "platform/Geometry.h"

#include <cstdlib>

namespace glyph {

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so a*b cannot overflow before the division.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t num = std::llabs(product);
    const std::int64_t den = std::llabs(static_cast<std::int64_t>(c));
    // Rounds to nearest on magnitudes, with the sign applied afterwards: 7*1/2 gives (7+1)/2 = 4,
    // and -7*1/2 gives -4.
    std::int64_t q = (num + den / 2) / den; // halves away from zero
    if (q > 0x7FFFFFFF)
        return -1; // the result does not fit: the same answer as a zero divisor
    return static_cast<int>(negative ? -q : q);
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

bool CRect::UnionRect(const CRect& a, const CRect& b)
{
    // An empty rectangle adds nothing to the union, so the other one is taken whole.
    if (a.IsRectEmpty() && b.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    if (a.IsRectEmpty()) {
        *this = b;
        return true;
    }
    if (b.IsRectEmpty()) {
        *this = a;
        return true;
    }
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
    return true;
}

bool CRect::IntersectRect(const CRect& a, const CRect& b)
{
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    // Disjoint inputs give r a left above its right, e.g. spans 0..5 and 10..20 give left 10,
    // right 5.
    if (r.IsRectEmpty() || a.IsRectEmpty() || b.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    *this = r;
    return true;
}

} // namespace glyph
