#include "printing/languages/PagePrinter.h"

#include "document/Document.h"
#include "objects/DrawObj.h"

#include <algorithm>
#include <climits>
#include <new>

namespace glyph {

namespace {

// Eight source pixels from pixel p of a row (p may lie before the row's start; pixels
// outside the row's bytes read as white).
std::uint8_t SourceByte(const std::uint8_t* row, std::int64_t stride, std::int64_t p)
{
    if (p < 0)
        return static_cast<std::uint8_t>((0xFF00u | row[0]) >> static_cast<unsigned>(-p));
    const std::int64_t q = p >> 3;
    const unsigned r = static_cast<unsigned>(p & 7);
    const unsigned hi = q < stride ? row[q] : 0xFFu;
    if (r == 0)
        return static_cast<std::uint8_t>(hi);
    const unsigned lo = q + 1 < stride ? row[q + 1] : 0xFFu;
    return static_cast<std::uint8_t>((hi << r) | (lo >> (8 - r)));
}

} // namespace

void BlitMonoBitmap(CMonoBitmap& page, const CMonoBitmap& source, int x, int y, bool blackOnly)
{
    if (page.IsEmpty() || source.IsEmpty())
        return;
    const std::int64_t x0 = std::max<std::int64_t>(x, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + source.Width(), page.Width());
    const std::int64_t y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + source.Height(), page.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::int64_t firstByte = x0 >> 3;
    const std::int64_t lastByte = (x1 - 1) >> 3;
    const auto firstMask = static_cast<std::uint8_t>(0xFFu >> (x0 & 7));
    const auto lastMask = static_cast<std::uint8_t>(0xFFu << (7 - ((x1 - 1) & 7)));
    const std::int64_t stride = source.Stride();
    // Source pixel of the page's pixel 8 * b is 8 * b - x: the bit shift is the same
    // for every page byte, and the source byte advances with the page byte.
    const std::int64_t p0 = 8 * firstByte - x;
    const unsigned shift = static_cast<unsigned>(p0 & 7);

    // A page byte of which only the mask's pixels are the source's.
    auto edge = [&](std::uint8_t* dst, const std::uint8_t* src, std::int64_t b, std::uint8_t mask) {
        const std::uint8_t bits = SourceByte(src, stride, 8 * b - x);
        if (blackOnly)
            dst[b] &= static_cast<std::uint8_t>(bits | ~mask);
        else
            dst[b] = static_cast<std::uint8_t>((dst[b] & ~mask) | (bits & mask));
    };

    for (std::int64_t py = y0; py < y1; ++py) {
        const std::uint8_t* src = source.Row(static_cast<int>(py - y));
        std::uint8_t* dst = page.Row(static_cast<int>(py));
        if (firstByte == lastByte) {
            edge(dst, src, firstByte, static_cast<std::uint8_t>(firstMask & lastMask));
            continue;
        }
        edge(dst, src, firstByte, firstMask);
        // Whole page bytes: their eight source pixels (and the next source byte, when
        // shifted) lie inside the source row.
        const std::uint8_t* in = src + ((p0 + 8) >> 3);
        for (std::int64_t b = firstByte + 1; b < lastByte; ++b, ++in) {
            const auto bits = static_cast<std::uint8_t>(shift == 0 ? in[0] : (in[0] << shift) | (in[1] >> (8 - shift)));
            if (blackOnly)
                dst[b] &= bits;
            else
                dst[b] = bits;
        }
        edge(dst, src, lastByte, lastMask);
    }
}

int CPagePrinter::ClassifyObject(CDrawObj* object)
{
    CPrnProcessor::ClassifyObject(object);
    object->m_nPrintForm = PRINTFORM_WHOLE;
    return VARIABILITY_PER_LABEL;
}

bool CPagePrinter::DownloadGraphic(CPrinter& /*printer*/, const std::string& name, const CMonoBitmap& bitmap)
{
    StoreGraphic(name, bitmap);
    return true;
}

bool CPagePrinter::EmitGraphic(CPrinter& /*printer*/, CDrawObj& object, int x, int y, const std::string& name)
{
    const NameToBitmap* entry = FindGraphic(name);
    if (entry == nullptr || m_page.IsEmpty())
        return false;
    const bool blackOnly = object.m_nKind == OBJKIND_RECT || object.m_bTransparent != 0;
    BlitMonoBitmap(m_page, entry->bits, x, y, blackOnly);
    return true;
}

void CPagePrinter::ApplyLabelOrigin(CPoint& point, int column)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const std::int64_t x = std::int64_t{f.m_ptOffset.x}
                         + std::int64_t{column} * (std::int64_t{f.m_sizeLabel.cx} + f.m_nColumnGap);
    const CPoint origin = m_pDoc->MmToDevicePoint(
        CPoint{static_cast<int>(std::clamp<std::int64_t>(x, INT_MIN, INT_MAX)), f.m_ptOffset.y}, nullptr);
    point.Offset(origin.x, origin.y);
    AdjustPoint(point);
}

CPoint CPagePrinter::GetReferencePoint(const CRect& rect, int /*rotation*/) const { return rect.TopLeft(); }

std::int64_t CPagePrinter::GetPageWidthMm() const
{
    const CLabelFormat& f = *m_pLabelFormat;
    const std::int64_t columns = std::max(1, f.m_nColumns);
    return columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap;
}

void CPagePrinter::AllocatePage(std::int64_t maxPixels, std::int64_t maxSide)
{
    FreePage();
    const std::int64_t widthMm = GetPageWidthMm();
    const int heightMm = m_pLabelFormat->m_sizeLabel.cy;
    if (widthMm <= 0 || widthMm > INT_MAX || heightMm <= 0)
        throw CPageUnavailable("the label layout gives no page");
    const CSize dots = m_pDoc->MmToDevicePoint(CSize{static_cast<int>(widthMm), heightMm}, nullptr);
    if (dots.cx <= 0 || dots.cy <= 0)
        throw CPageUnavailable("the label layout gives no page");
    const std::int64_t pixels = std::int64_t{dots.cx} * dots.cy;
    const std::int64_t bytes = (std::int64_t{dots.cx} + 15) / 16 * 2 * dots.cy; // rows of 16-bit units
    if (pixels > maxPixels || bytes > kMaxPageBytes || dots.cx > maxSide || dots.cy > maxSide)
        throw CPageUnavailable("the page is too large");
    try {
        m_page = CMonoBitmap(dots.cx, dots.cy);
    } catch (const std::bad_alloc&) {
        throw CPageUnavailable("no memory for the page");
    }
}

} // namespace glyph
