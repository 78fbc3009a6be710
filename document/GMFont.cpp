/*
 * Builds catalogue entries (system fonts with their character sets, and resident fonts copied from
 * a printer row) and turns requested sizes and width scales into the ones a resident font's
 * size-list kind allows. Kinds 1 and 2 multiply a base cell by whole magnifications, kinds 3 and 7
 * scale freely within the row's width and height limits, and kinds 4 to 6 offer table sizes and
 * their multiples. Cell size, extent, size matching and scale stepping all read the copied row in
 * m_printer together with the label format's resolution. Sizes in 0.01 point become dots through
 * 7200 per inch, tenths through 720.
 */
#include "document/GMFont.h"

#include "services/Resources.h"
#include "document/LabelFormat.h"
#include "platform/CodePage.h"
#include "printing/PrinterFonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>

namespace glyph {

namespace {

// Sizes in points that resident fonts offer, by size-list kind: kinds 3 and 7 take
// any size and list the usual ones; kinds 4 to 6 print these sizes and their
// whole multiples.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kKind4Sizes[] = {6, 8, 10, 12, 14, 18, 24, 30, 36, 48};
constexpr int kKind5Sizes[] = {6, 8, 10, 12, 14, 18};
constexpr int kKind6Sizes[] = {6, 8, 10, 12, 14, 18, 24, 30};

// Multipliers of the table sizes of kinds 4 to 6.
constexpr int kMaxTableMultiplier = 24;
// Width scales of table-sized fonts: the nearest candidate closer than this wins.
constexpr int kNoDistance = 32768;

// Width scales of scalable resident fonts (kind 7): 10 % to 1000 %.
constexpr int kMinScalableScale = 1000;
constexpr int kMaxScalableScale = 100000;
// The scale a width scale of 0 stands for.
constexpr int kNormalScale = 10000;

// Steps of the width scale of kind 3, going up: below the limit, add the step.
struct ScaleStep {
    int limit;
    int step;
};
// Example: 15000 is below 16000 and becomes 16000; 16000 is not below 16000, is below 20000 and
// becomes 18000.
constexpr ScaleStep kScaleStepsUp[] = {{16000, 1000}, {20000, 2000}, {30000, 5000}, {100000, 10000}};
// Going down: above the limit, subtract the step.
constexpr ScaleStep kScaleStepsDown[] = {{30000, 10000}, {20000, 5000}, {16000, 2000}, {1000, 1000}};

// Kinds outside 3 to 7 get an empty span, so loops over it add or match nothing.
std::span<const int> SizeTable(int kind)
{
    switch (kind) {
    case 3:
    case 7: return kStandardSizes;
    case 4: return kKind4Sizes;
    case 5: return kKind5Sizes;
    case 6: return kKind6Sizes;
    default: return {};
    }
}

bool IsCellMagnified(int kind) { return kind == 1 || kind == 2; }
bool IsScalable(int kind) { return kind == 3 || kind == 7; }
bool IsTableSized(int kind) { return kind >= 4 && kind <= 6; }

int Sign(int v) { return (v > 0) - (v < 0); }

int EffectiveScale(int widthScale) { return widthScale == 0 ? kNormalScale : widthScale; }

// 128-bit integer, so the product of two 64-bit values cannot overflow before the division.
__extension__ typedef __int128 Wide;

int ClampToInt(Wide v)
{
    return static_cast<int>(std::clamp<Wide>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// a x b / c rounded like MulDiv, with the product held exactly and the result held
// within int: sizes and scales read from a document may be anything.
int WideMulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    // A zero divisor gives -1, as MulDiv does.
    if (c == 0)
        return -1;
    const Wide product = static_cast<Wide>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const Wide num = product < 0 ? -product : product;
    const Wide den = c < 0 ? -static_cast<Wide>(c) : static_cast<Wide>(c);
    // Rounds half away from zero on the magnitude: 7/2 gives 4 and -7/2 gives -4.
    const Wide q = (num + den / 2) / den;
    return ClampToInt(negative ? -q : q);
}

// "12.5" for 125 tenths of a point; no locale involved.
std::string TenthsText(int tenths)
{
    return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
}

} // namespace

CGMFont::CGMFont(std::string face, int type, int pitchAndFamily, int charSet, std::string scriptName)
    : CGMFont(std::move(face), type, pitchAndFamily, CFontCharSet(charSet, std::move(scriptName)))
{
}

CGMFont::CGMFont(std::string face, int type, int pitchAndFamily, CFontCharSet firstSet)
    : m_nType(type), m_strFace(std::move(face)), m_nPitchAndFamily(pitchAndFamily)
{
    AddCharSet(std::move(firstSet));
}

// Null name, face or code pointers in the row become empty strings.
CGMFont::CGMFont(const PRINTERFONT& row, std::string_view prefix)
    : m_nType(FONTTYPE_PRINTER),
      m_strFace(PrinterFontShownName(row.name ? row.name : "", prefix)),
      m_nPitchAndFamily(row.PitchAndFamily())
{
    m_printer.face = row.face ? row.face : "";
    m_printer.code = row.code ? row.code : "";
    m_printer.charsetKind = row.CharsetKind();
    m_printer.pitchAndFamily = row.PitchAndFamily();
    m_printer.cellHeight = row.cellHeight;
    m_printer.cellWidth = row.cellWidth;
    m_printer.gap = row.gap;
    m_printer.widthScaleFlag = row.widthScaleFlag;
    m_printer.weight = row.weight;
    m_printer.sizeKind = row.sizeKind;
    m_printer.maxMagX = row.maxMagX;
    m_printer.maxMagY = row.maxMagY;
    m_printer.minWidth = row.minWidth;
    m_printer.maxWidth = row.maxWidth;
    m_printer.minHeight = row.minHeight;
    m_printer.maxHeight = row.maxHeight;
    // Only western and symbol rows get a set; any other charset kind leaves the list empty.
    if (m_printer.charsetKind == PRINTERFONT_WESTERN)
        AddCharSet(CFontCharSet::FromStringTable(ANSI_CHARSET, IDS_CHARSET_WESTERN));
    else if (m_printer.charsetKind == PRINTERFONT_SYMBOL)
        AddCharSet(CFontCharSet::FromStringTable(SYMBOL_CHARSET, IDS_CHARSET_SYMBOL));
}

CFontCharSet CFontCharSet::FromStringTable(int charSet, int nameId)
{
    // The name stays empty; the nonzero id makes GetName read the string table instead.
    CFontCharSet set(charSet, {});
    set.m_nNameId = nameId;
    return set;
}

std::string CFontCharSet::GetName() const { return m_nNameId != 0 ? LoadResourceString(m_nNameId) : m_strName; }

void CGMFont::AddCharSet(int charSet, std::string scriptName)
{
    m_charSets.emplace_back(charSet, std::move(scriptName));
}

void CGMFont::AddCharSet(CFontCharSet set) { m_charSets.push_back(std::move(set)); }

const CFontCharSet& CGMFont::GetCharSetAt(int index) const
{
    if (index < 0 || index >= GetCharSetCount())
        throw std::out_of_range("character set index");
    return m_charSets[static_cast<std::size_t>(index)];
}

int CGMFont::FindCharSet(std::string_view scriptName) const
{
    // Compares against GetName, so sets named from the string table match the name in the current
    // language.
    for (const auto& set : m_charSets)
        if (set.GetName() == scriptName)
            return set.GetCharSet();
    return DEFAULT_CHARSET;
}

std::string CGMFont::GetCharSetName(int charSet) const
{
    for (const auto& set : m_charSets)
        if (set.GetCharSet() == charSet)
            return set.GetName();
    return {};
}

CSize CGMFont::GetCellSize(int widthScale, int size, const CLabelFormat& format) const
{
    const auto& pf = m_printer;
    // Height in dots: 1200 (12 pt) at 300 dpi gives 50.
    const int h = MulDiv(size, format.m_nDpiY, 7200);
    // A base cell without positive height would make the divisions below meaningless, so such
    // fonts get (0, 0).
    if ((IsCellMagnified(pf.sizeKind) || IsScalable(pf.sizeKind)) && pf.cellHeight <= 0)
        return {};
    if (IsCellMagnified(pf.sizeKind)) {
        // Whole cells only; a request below half a cell still prints one cell, and a
        // narrow scale still one cell wide, because a magnification of 0 is not a size.
        int m = std::max(1, MulDiv(h, 1, pf.cellHeight));
        // Example: cell height 20 and h 50 give MulDiv 3 (2.5 rounds up), height 60; a width scale
        // of 5000 then gives max(1, 2) = 2 cells of width.
        const int height = m * pf.cellHeight;
        if (widthScale != 0)
            m = std::max(1, MulDiv(widthScale, m, 10000));
        return {m * pf.cellWidth, height};
    }
    if (IsScalable(pf.sizeKind)) {
        // Width follows the cell's aspect at the height, times the scale; the wide product keeps h
        // times scale times cell width from overflowing. The maximum is applied last, so it wins
        // when the limits cross.
        int width = widthScale != 0 ? WideMulDiv(std::int64_t{h} * widthScale, pf.cellWidth, pf.cellHeight * 10000)
                                    : MulDiv(h, pf.cellWidth, pf.cellHeight);
        if (width < pf.minWidth)
            width = pf.minWidth;
        if (width > pf.maxWidth)
            width = pf.maxWidth;
        return {width, h};
    }
    if (IsTableSized(pf.sizeKind))
        return {EffectiveScale(widthScale), h};
    return {};
}

CSize CGMFont::GetCellSizeLogical(int widthScale, int size, int zoom, const CLabelFormat& format) const
{
    const int kind = m_printer.sizeKind;
    if (IsCellMagnified(kind)) {
        const CSize cell = GetCellSize(widthScale, size, format);
        // Dots become 0.01 point at the zoom in percent: 60 dots at 300 dpi and zoom 100 give 60 ×
        // 7200 / 300 = 1440, that is 14.4 pt.
        return {MulDiv(cell.cx, zoom * 72, format.m_nDpiX), MulDiv(cell.cy, zoom * 72, format.m_nDpiY)};
    }
    if (IsScalable(kind)) {
        const CSize cell = GetCellSize(widthScale, size, format);
        // Width is -0.9 of the width scale, so 10000 gives -9000; a scale of 0 gives 0.
        return {MulDiv(widthScale, -90, 100), MulDiv(cell.cy, zoom * 72, format.m_nDpiY)};
    }
    if (IsTableSized(kind))
        return {0, MulDiv(size, zoom, 100)};
    return {};
}

CSize CGMFont::GetTextExtent(int widthScale, int size, std::string_view text, const CLabelFormat& format) const
{
    const auto& pf = m_printer;
    // Only kinds 1 and 7 have extents measured here.
    if (pf.sizeKind != 1 && pf.sizeKind != 7)
        return {};
    const CSize cell = GetCellSize(widthScale, size, format);
    // The printer takes the text as code-page bytes, one cell each.
    const std::int64_t n = static_cast<std::int64_t>(CodePageLength(text));
    if (n == 0)
        return {0, cell.cy};
    // n cells plus n - 1 gaps, each gap grown by the cell's magnification over the base width: 3
    // characters, cell 40, base width 20 and gap 2 give 120 + 2 × 2 × 40 / 20 = 128.
    Wide width = static_cast<Wide>(n) * cell.cx;
    if (pf.cellWidth > 0)
        width += static_cast<Wide>(n - 1) * pf.gap * cell.cx / pf.cellWidth;
    return {ClampToInt(width), cell.cy};
}

int CGMFont::MatchSize(int tenths, const CLabelFormat& format, int* index) const
{
    const auto& pf = m_printer;
    if (index)
        *index = -1;
    if (IsCellMagnified(pf.sizeKind)) {
        if (pf.cellHeight <= 0)
            return 0;
        // From the largest magnification down, the first whose height in tenths does not exceed
        // the request wins: base 20 dots at 300 dpi, n = 3 is 60 dots = 144 tenths, so a request
        // of 150 returns 1440 with index 2.
        for (int n = pf.maxMagY; n >= 1; --n) {
            if (tenths >= MulDiv(n * pf.cellHeight, 720, format.m_nDpiY)) {
                if (index)
                    *index = n - 1;
                return MulDiv(n * pf.cellHeight, 7200, format.m_nDpiY);
            }
        }
        // A request below one cell still gets magnification 1.
        if (index)
            *index = 0;
        return MulDiv(pf.cellHeight, 7200, format.m_nDpiY);
    }
    if (IsScalable(pf.sizeKind)) {
        const auto sizes = SizeTable(pf.sizeKind);
        // An exact list entry returns its index; any other request is clamped to the row's height
        // limits and leaves the index at -1.
        for (int i = static_cast<int>(sizes.size()) - 1; i >= 0; --i) {
            if (tenths == sizes[static_cast<std::size_t>(i)] * 10) {
                if (index)
                    *index = i;
                return sizes[static_cast<std::size_t>(i)] * 100;
            }
        }
        const int lowest = MulDiv(pf.minHeight, 7200, format.m_nDpiY);
        const int highest = MulDiv(pf.maxHeight, 7200, format.m_nDpiY);
        // The wide multiply keeps tenths × 10 from overflowing before the clamp.
        return ClampToInt(std::min<Wide>(std::max<Wide>(Wide{tenths} * 10, lowest), highest));
    }
    if (IsTableSized(pf.sizeKind))
        return MatchTableSize(tenths, index);
    return 0;
}

int CGMFont::MatchTableSize(int tenths, int* index) const
{
    const auto sizes = SizeTable(m_printer.sizeKind);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (tenths == sizes[i] * 10) {
            if (index)
                *index = static_cast<int>(i);
            return sizes[i] * 100;
        }
    }
    // The nearest of the table sizes and their whole multiples, in 0.1 point. Every
    // request has a nearest one: a request far beyond them all still gets the largest
    // (or smallest), never a size of 0.
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    int nearest = 0;
    auto consider = [&](int candidate) {
        const std::int64_t distance = std::llabs(std::int64_t{candidate} - tenths);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    };
    // Descending order with a strict comparison makes the larger table size win a tie in distance.
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it)
        consider(*it * 10);
    // Multiples rise with the table size, so once one passes the request the rest of that row is
    // farther. Example kind 5, request 400: j = 4 with 10 gives 400 exactly and returns 4000,
    // index -1.
    for (int j = 2; j <= kMaxTableMultiplier; ++j) {
        for (const int s : sizes) {
            const int product = j * s * 10;
            if (product == tenths)
                return product * 10;
            consider(product);
            if (product > tenths)
                break;
        }
    }
    return nearest * 10;
}

int CGMFont::MatchSizeHundredths(int size, const CLabelFormat& format) const
{
    // Hundredths become tenths with rounding: 1250 gives 125.
    return MatchSize(MulDiv(size, 1, 10), format);
}

int CGMFont::StepSize(int size, int widthScale, const CLabelFormat& format, int direction) const
{
    const auto& pf = m_printer;
    const int d = Sign(direction);
    const int scale = EffectiveScale(widthScale);
    if (IsCellMagnified(pf.sizeKind)) {
        int n = 1;
        // The largest height magnification not above the size, or 1. The width magnification n ×
        // scale / 10000 moves by one in the direction, is held to 1..maxMagX and returns as a
        // scale relative to n: n = 2, scale 10000, up gives 3, that is 15000.
        for (int m = pf.maxMagY; m >= 2; --m) {
            if (MulDiv(m * pf.cellHeight, 7200, format.m_nDpiY) <= size) {
                n = m;
                break;
            }
        }
        int widthMag = MulDiv(n, scale, 10000) + d;
        widthMag = std::max(1, std::min(widthMag, pf.maxMagX));
        return MulDiv(widthMag, 10000, n);
    }
    if (pf.sizeKind == 3) {
        int stepped = scale;
        if (d > 0) {
            for (const auto& s : kScaleStepsUp)
                if (scale < s.limit) {
                    stepped = scale + s.step;
                    break;
                }
        } else if (d < 0) {
            for (const auto& s : kScaleStepsDown)
                if (scale > s.limit) {
                    stepped = scale - s.step;
                    break;
                }
        }
        // The stepped scale still has to pass the row's width limits.
        return LimitScalableScale(size, stepped, format);
    }
    if (pf.sizeKind == 7)
        return LimitScalableScale(size, scale, format);
    if (IsTableSized(pf.sizeKind))
        return StepTableScale(size, scale, d);
    return 0;
}

int CGMFont::LimitScalableScale(int size, int widthScale, const CLabelFormat& format) const
{
    const auto& pf = m_printer;
    // The scale is first held to 10 % to 1000 %; a dot width outside the row's limits returns
    // instead the scale that prints exactly at that limit.
    const int scale = std::clamp(widthScale, kMinScalableScale, kMaxScalableScale);
    const int h = MulDiv(size, format.m_nDpiY, 7200);
    // Without a positive height or cell there is no width to check.
    if (h <= 0 || pf.cellWidth <= 0 || pf.cellHeight <= 0)
        return scale;
    const int width = WideMulDiv(h, std::int64_t{scale} * pf.cellWidth, pf.cellHeight * 10000);
    if (width < pf.minWidth)
        return WideMulDiv(pf.minWidth, pf.cellHeight * 10000, std::int64_t{h} * pf.cellWidth);
    if (width > pf.maxWidth)
        return WideMulDiv(pf.maxWidth, pf.cellHeight * 10000, std::int64_t{h} * pf.cellWidth);
    return scale;
}

int CGMFont::StepTableScale(int size, int widthScale, int d) const
{
    // Whole points only: a table size counts when it divides them exactly.
    const int points = size / 100;
    std::int64_t best = kNoDistance;
    int result = widthScale;
    for (const int s : SizeTable(m_printer.sizeKind)) {
        if (points <= 0 || points % s != 0)
            continue;
        const int n = points / s;
        // Example 24 pt, kind 4, up from 10000: 24 gives 20000, 12 gives 15000, 8 gives 13333, 6
        // gives 12500; the nearest above, 12500, wins.
        const int widthMag = std::clamp(MulDiv(n, widthScale, 10000) + d, 1, kMaxTableMultiplier);
        const int candidate = MulDiv(widthMag, 10000, n);
        if (d == 0 && candidate == widthScale)
            return candidate;
        // Candidates not strictly past the current scale in the direction are skipped; without any
        // within kNoDistance the scale is returned unchanged.
        if ((d > 0 && candidate <= widthScale) || (d < 0 && candidate >= widthScale))
            continue;
        const std::int64_t distance = std::llabs(std::int64_t{candidate} - widthScale);
        if (distance < best) {
            best = distance;
            result = candidate;
        }
    }
    return result;
}

std::vector<std::string> CGMFont::GetSizeList(const CLabelFormat& format) const
{
    std::vector<std::string> list;
    const auto& pf = m_printer;
    if (IsCellMagnified(pf.sizeKind)) {
        // Kinds 1 and 2 list each magnification's height with tenths; others list the table's
        // whole points, and kinds outside 1 to 7 give an empty list.
        for (int n = 1; n <= pf.maxMagY; ++n)
            list.push_back(TenthsText(MulDiv(n * pf.cellHeight, 720, format.m_nDpiY)));
    } else {
        for (const int s : SizeTable(pf.sizeKind))
            list.push_back(std::to_string(s));
    }
    return list;
}

} // namespace glyph
