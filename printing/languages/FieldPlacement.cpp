#include "printing/languages/FieldPlacement.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "printing/languages/FieldData.h"

#include <algorithm>
#include <climits>

namespace glyph {

namespace {

// EAN/UPC start moves in narrow modules by symbology and rotation 0-3: {x, y} per rotation.
struct Shift {
    int symbology;
    int dx[4];
    int dy[4];
};
constexpr Shift kEanUpcShifts[] = {
    {SYM_EAN13, {3, 0, -2, 0}, {0, -2, 0, 3}},
    {SYM_UPCA, {2, 0, 0, 0}, {0, 0, 0, 0}},
    {SYM_EAN8, {0, 0, 1, 0}, {0, 1, 0, -1}},
    {SYM_UPCE, {2, 0, 0, 0}, {0, 0, 0, 1}},
};

// The band of the printer's digits, in narrow modules.
constexpr int kDigitBand = 6;

} // namespace

CPoint ColumnOrigin(const CGMDoc& doc, const CLabelFormat& format, int column, int leftMargin)
{
    long long x = static_cast<long long>(format.m_ptOffset.x) + leftMargin;
    if (column > 0)
        x += static_cast<long long>(column) * (static_cast<long long>(format.m_sizeLabel.cx) + format.m_nColumnGap);
    return doc.MmToDevicePoint(CPoint{static_cast<int>(std::clamp<long long>(x, INT_MIN, INT_MAX)), format.m_ptOffset.y},
                               nullptr);
}

CPoint RotatedFieldCorner(const CRect& rect, int rotation)
{
    switch (rotation) {
    case 0: return {rect.left, rect.top};
    case 1: return {rect.left, rect.bottom};
    case 2: return {rect.right, rect.bottom};
    case 3: return {rect.right, rect.top};
    default: return {0, 0};
    }
}

void PlaceEanUpcSymbol(int symbology, int rotation, int narrow, bool readable, int& x, int& y, int& height)
{
    if (!IsEanUpcSymbology(symbology))
        return;
    const unsigned turn = static_cast<unsigned>(rotation) & 3U;
    if (readable) {
        height -= kDigitBand * narrow;
        if (turn == 2)
            y += narrow;
    }
    for (const Shift& shift : kEanUpcShifts)
        if (shift.symbology == symbology) {
            x += shift.dx[turn] * narrow;
            y += shift.dy[turn] * narrow;
        }
}

} // namespace glyph
