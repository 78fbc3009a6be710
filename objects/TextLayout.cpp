#include "objects/TextLayout.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace glyph {

namespace {

// π as the angle arithmetic of circular texts takes it.
constexpr double kPi = 3.1415926535;

bool AlongX(int rotation) { return (rotation & 1) == 0; }

// Radii, gaps and sizes come from documents and may be anything: sums of them are
// taken in 64 bits and held within int.
int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

int ClampToInt(double v)
{
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

std::vector<CTextLineData> LayoutTextLines(std::string_view text, int limit, const TextMeasure& measure,
                                           std::size_t maxLines)
{
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text)
        if (c != '\r')
            clean.push_back(c);

    std::vector<CTextLineData> lines;
    std::string buffer;
    CSize last;
    bool measured = false;
    bool skipLineFeed = false;
    auto endLine = [&](std::string lineText, CSize extent) {
        lines.push_back({std::move(lineText), extent.cx, extent.cy});
        buffer.clear();
    };

    for (std::size_t pos = 0; pos < clean.size();) {
        if (lines.size() > maxLines)
            return lines;
        if (clean[pos] == '\n') {
            ++pos;
            if (skipLineFeed) {
                skipLineFeed = false;
                continue;
            }
            if (!measured) {
                last = measure("A");
                measured = true;
            }
            endLine(buffer, last);
            continue;
        }
        skipLineFeed = false;
        const std::size_t len = std::max<std::size_t>(1, Utf8LetterLength(clean, pos));
        const std::string withChar = buffer + clean.substr(pos, len);
        const CSize extent = measure(withChar);
        measured = true;
        if (extent.cx < limit) {
            buffer = withChar;
            last = extent;
            pos += len;
            continue;
        }
        if (extent.cx > limit && !buffer.empty()) {
            // The line ends before this character, which begins the next one.
            endLine(buffer, last);
        } else {
            // The line is full with this character: exactly at the limit, or a
            // single character wider than the whole line, which goes alone.
            endLine(withChar, extent);
            pos += len;
            skipLineFeed = true;
        }
        last.cx = 0;
    }
    if (!buffer.empty())
        endLine(buffer, last);
    return lines;
}

int LineGap(int spacing, int customGap, int lineHeight)
{
    switch (spacing) {
    case LINESPACING_ONE_AND_HALF: return lineHeight / 2;
    case LINESPACING_DOUBLE: return lineHeight;
    case LINESPACING_CUSTOM: return customGap;
    default: return 0;
    }
}

int LinesExtent(int count, int lineHeight, int gap)
{
    if (count <= 0)
        return 0;
    return ClampToInt(std::int64_t{count} * lineHeight + (std::int64_t{count} - 1) * gap);
}

CRect SquareAround(CPoint centre, int radius, int letterHeight)
{
    const std::int64_t half = std::int64_t{radius} + letterHeight;
    return {ClampToInt(centre.x - half), ClampToInt(centre.y - half), ClampToInt(centre.x + half),
            ClampToInt(centre.y + half)};
}

int LineLength(const CRect& r, int rotation)
{
    return AlongX(rotation) ? r.right - r.left : r.bottom - r.top;
}

void FitSingleLine(CRect& r, int rotation, int align, CSize extent)
{
    r.NormalizeRect();
    const int w = extent.cx;
    const int h = extent.cy;
    // Along the text, by alignment: the start of the reading direction stays for
    // left, its end for right; centred keeps the old middle.
    switch (rotation & 3) {
    case 1:
        if (align == TEXTALIGN_LEFT)
            r.top = r.bottom - w;
        else if (align == TEXTALIGN_RIGHT)
            r.bottom = r.top + w;
        else if (align == TEXTALIGN_CENTER) {
            r.top = (r.top + r.bottom) / 2 - w / 2;
            r.bottom = r.top + w;
        }
        r.right = r.left + h;
        break;
    case 2:
        if (align == TEXTALIGN_LEFT)
            r.left = r.right - w;
        else if (align == TEXTALIGN_RIGHT)
            r.right = r.left + w;
        else if (align == TEXTALIGN_CENTER) {
            r.left = (r.left + r.right) / 2 - w / 2;
            r.right = r.left + w;
        }
        r.top = r.bottom - h;
        break;
    case 3:
        if (align == TEXTALIGN_LEFT)
            r.bottom = r.top + w;
        else if (align == TEXTALIGN_RIGHT)
            r.top = r.bottom - w;
        else if (align == TEXTALIGN_CENTER) {
            r.top = (r.top + r.bottom) / 2 - w / 2;
            r.bottom = r.top + w;
        }
        r.left = r.right - h;
        break;
    default:
        if (align == TEXTALIGN_LEFT)
            r.right = r.left + w;
        else if (align == TEXTALIGN_RIGHT)
            r.left = r.right - w;
        else if (align == TEXTALIGN_CENTER) {
            r.left = (r.left + r.right) / 2 - w / 2;
            r.right = r.left + w;
        }
        r.bottom = r.top + h;
        break;
    }
}

void RaiseLineLength(CRect& r, int rotation, int length)
{
    if (LineLength(r, rotation) >= length)
        return;
    switch (rotation & 3) {
    case 1: r.top = r.bottom - length; break;
    case 2: r.left = r.right - length; break;
    case 3: r.bottom = r.top + length; break;
    default: r.right = r.left + length; break;
    }
}

void FitAcrossLines(CRect& r, int rotation, int valign, int extent)
{
    if (valign != TEXTVALIGN_TOP && valign != TEXTVALIGN_MIDDLE && valign != TEXTVALIGN_BOTTOM)
        return;
    // The first line starts at the top edge for rotation 0, the left for 1, the
    // bottom for 2 and the right for 3.
    int* first = nullptr;
    int* opposite = nullptr;
    int sign = 1;   // direction from the first edge towards the opposite one
    switch (rotation & 3) {
    case 1: first = &r.left; opposite = &r.right; break;
    case 2: first = &r.bottom; opposite = &r.top; sign = -1; break;
    case 3: first = &r.right; opposite = &r.left; sign = -1; break;
    default: first = &r.top; opposite = &r.bottom; break;
    }
    if (valign == TEXTVALIGN_TOP) {
        *opposite = ClampToInt(*first + std::int64_t{sign} * extent);
    } else if (valign == TEXTVALIGN_BOTTOM) {
        *first = ClampToInt(*opposite - std::int64_t{sign} * extent);
    } else {
        const std::int64_t current = sign * (std::int64_t{*opposite} - *first);
        const std::int64_t shift = (current - extent) / 2;
        *first = ClampToInt(*first + sign * shift);
        *opposite = ClampToInt(*first + std::int64_t{sign} * extent);
    }
}

CRect PlaceTextLine(const CRect& area, int rotation, int align, int k, CSize extent, int gap)
{
    const int cx = extent.cx;
    const int cy = extent.cy;
    // Where line k starts and ends across the lines, counted from the first edge.
    const int lead = ClampToInt(std::int64_t{k} * (std::int64_t{gap} + cy));
    const int trail = ClampToInt(std::int64_t{k} * gap + (std::int64_t{k} + 1) * cy);
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    CRect line;
    switch (rotation & 3) {
    case 1:
        switch (align) {
        case TEXTALIGN_LEFT: line.top = B - cx; line.bottom = B; break;
        case TEXTALIGN_RIGHT: line.top = T; line.bottom = T + cx; break;
        case TEXTALIGN_CENTER: line.top = (T + B) / 2 - cx / 2; line.bottom = line.top + cx; break;
        default: line.top = T; line.bottom = B; break;
        }
        line.left = ClampToInt(std::int64_t{L} + lead);
        line.right = ClampToInt(std::int64_t{L} + trail);
        break;
    case 2:
        switch (align) {
        case TEXTALIGN_LEFT: line.left = R - cx; line.right = R; break;
        case TEXTALIGN_RIGHT: line.left = L; line.right = L + cx; break;
        case TEXTALIGN_CENTER: line.left = (L + R) / 2 - cx / 2; line.right = line.left + cx; break;
        default: line.left = L; line.right = R; break;
        }
        line.top = ClampToInt(std::int64_t{B} - trail);
        line.bottom = ClampToInt(std::int64_t{B} - lead);
        break;
    case 3:
        switch (align) {
        case TEXTALIGN_LEFT: line.top = T; line.bottom = T + cx; break;
        case TEXTALIGN_RIGHT: line.top = B - cx; line.bottom = B; break;
        case TEXTALIGN_CENTER: line.top = (T + B) / 2 - cx / 2; line.bottom = line.top + cx; break;
        default: line.top = T; line.bottom = B; break;
        }
        line.left = ClampToInt(std::int64_t{R} - trail);
        line.right = ClampToInt(std::int64_t{R} - lead);
        break;
    default:
        switch (align) {
        case TEXTALIGN_LEFT: line.left = L; line.right = L + cx; break;
        case TEXTALIGN_RIGHT: line.left = R - cx; line.right = R; break;
        case TEXTALIGN_CENTER: line.left = (L + R) / 2 - cx / 2; line.right = line.left + cx; break;
        default: line.left = L; line.right = R; break;
        }
        line.top = ClampToInt(std::int64_t{T} + lead);
        line.bottom = ClampToInt(std::int64_t{T} + trail);
        break;
    }
    return line;
}

CRect MirrorLineRect(const CRect& object, const CRect& line, int mirror, int rotation)
{
    CRect r = line;
    if (mirror == 1) {
        if (AlongX(rotation)) {
            if (r.Width() != object.Width()) {
                if (r.left == object.left)
                    r.OffsetRect(object.right - r.right, 0);
                else if (r.right == object.right)
                    r.OffsetRect(object.left - r.left, 0);
            }
        } else if (r.Height() != object.Height()) {
            if (r.top == object.top)
                r.OffsetRect(0, object.bottom - r.bottom);
            else if (r.bottom == object.bottom)
                r.OffsetRect(0, object.top - r.top);
        }
    } else if (mirror == 2) {
        if (AlongX(rotation)) {
            const std::int64_t bottom = std::int64_t{object.top} + object.bottom - line.top;
            r.bottom = ClampToInt(bottom);
            r.top = ClampToInt(bottom - (std::int64_t{line.bottom} - line.top));
        } else {
            const std::int64_t right = std::int64_t{object.left} + object.right - line.left;
            r.right = ClampToInt(right);
            r.left = ClampToInt(right - (std::int64_t{line.right} - line.left));
        }
    }
    return r;
}

std::vector<double> ArcCharAngles(int count, int startAngle, int span, int rotation, bool counterClockwise)
{
    std::vector<double> angles;
    if (count <= 0)
        return angles;
    const double start = startAngle + 90.0 * (rotation & 3);
    const int s = span == 0 ? 360 : span;
    const int divisor = (s % 360 != 0 && count > 1) ? count - 1 : count;
    for (int i = 0; i < count; ++i) {
        const double step = static_cast<double>(i) * s / divisor;
        double a = counterClockwise ? start + step : start - step;
        if (a == std::floor(a) && std::fmod(a, 90.0) == 0.0)
            a += 0.1;
        angles.push_back(a);
    }
    return angles;
}

int ArcCharEscapement(double angle, bool inward)
{
    return static_cast<int>(std::lround(angle * 10)) + (inward ? 900 : 2700);
}

CPoint ArcCharPoint(CPoint centre, int radius, double angle, CSize extent, bool inward)
{
    const double theta = (2 - angle / 180) * kPi;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double halfW = extent.cx / 2;
    double x, y;
    if (inward) {
        x = centre.x + radius * c - halfW * s;
        y = centre.y + radius * s + halfW * c;
    } else {
        const double outer = radius + extent.cy;
        x = centre.x + outer * c + halfW * s;
        y = centre.y + outer * s - halfW * c;
    }
    return {ClampToInt(std::trunc(x)), ClampToInt(std::trunc(y))};
}

} // namespace glyph
