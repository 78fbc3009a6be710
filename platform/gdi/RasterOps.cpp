#include "platform/gdi/RasterOps.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace glyph {

namespace {

// The 8 x 8 ordered dither: cell (x, y) holds the rank (0-63) at which that pixel
// turns white as the brightness rises, spread so that every level is an even texture.
constexpr std::uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

constexpr std::uint32_t kColorMask = 0xFFFFFF;
constexpr std::uint32_t kMonoMask = 1;

// 0x00RRGGBB, the layout of cairo's pixel words without alpha.
std::uint32_t PixelOf(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8)
        | static_cast<std::uint32_t>(GetBValue(c));
}

std::uint32_t A1Bit(int x)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::uint32_t{1} << (x & 31);
    else
        return std::uint32_t{0x80000000u} >> (x & 31);
}

std::uint32_t LoadWord(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

void StoreWord(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

// A source pixel: 0/1 (1 = white) for monochrome sources, 0x00RRGGBB for colour ones.
std::uint32_t ReadSource(const BlitSource& s, int x, int y)
{
    const std::uint8_t* row = s.data + static_cast<std::ptrdiff_t>(y) * s.stride;
    switch (s.format) {
    case BlitSource::Format::Indexed: {
        const int bit = x * s.bitCount;
        const unsigned index = (row[bit >> 3] >> (8 - s.bitCount - (bit & 7))) & ((1u << s.bitCount) - 1);
        return s.palette[index] & kColorMask;
    }
    case BlitSource::Format::MonoBitmap:
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case BlitSource::Format::A1:
        return (LoadWord(row + (x >> 5) * 4) & A1Bit(x)) ? 0u : 1u;
    case BlitSource::Format::Argb:
        return LoadWord(row + x * 4) & kColorMask;
    }
    return 0;
}

// For each target index along one axis, the source span [first, last) it reads,
// clipped to the source; an empty span reads white.
struct Span {
    int first;
    int last;
};

// The ink of the monochrome source rows [first, last) over columns [lo, hi): bit
// (x - base) of `ink` (byte (x - base) / 8, bit (x - base) % 8) is set where any of those
// rows has ink at column x. The rows are combined in their packed form, eight or
// thirty-two pixels per step: a symbol shrunk onto the screen reads many source rows
// for each target row.
void InkOfRows(const BlitSource& s, Span rows, int lo, int hi, std::vector<std::uint8_t>& ink, int& base)
{
    const auto rowAt = [&s](int y) { return s.data + static_cast<std::ptrdiff_t>(y) * s.stride; };
    if (s.format == BlitSource::Format::MonoBitmap) {
        // 1 = white, leftmost pixel in the high bit: AND the bytes, then invert and
        // reverse each byte's bits.
        const int first = lo >> 3, count = ((hi + 7) >> 3) - first;
        base = first * 8;
        ink.assign(static_cast<std::size_t>(count), 0xFFu);
        for (int y = rows.first; y < rows.last; ++y) {
            const std::uint8_t* row = rowAt(y) + first;
            for (int i = 0; i < count; ++i)
                ink[static_cast<std::size_t>(i)] &= row[i];
        }
        for (std::uint8_t& byte : ink) {
            std::uint8_t v = static_cast<std::uint8_t>(~byte);
            v = static_cast<std::uint8_t>(((v & 0xF0u) >> 4) | ((v & 0x0Fu) << 4));
            v = static_cast<std::uint8_t>(((v & 0xCCu) >> 2) | ((v & 0x33u) << 2));
            byte = static_cast<std::uint8_t>(((v & 0xAAu) >> 1) | ((v & 0x55u) << 1));
        }
        return;
    }
    // A1: 1 = ink; OR the words.
    const int first = lo >> 5, count = ((hi + 31) >> 5) - first;
    base = first * 32;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(count), 0u);
    for (int y = rows.first; y < rows.last; ++y) {
        const std::uint8_t* row = rowAt(y) + static_cast<std::ptrdiff_t>(first) * 4;
        for (int i = 0; i < count; ++i)
            words[static_cast<std::size_t>(i)] |= LoadWord(row + i * 4);
    }
    ink.assign(static_cast<std::size_t>(count) * 4, 0u);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(ink.data(), words.data(), ink.size());
    } else {
        for (int x = base; x < base + count * 32; ++x)
            if (words[static_cast<std::size_t>((x - base) >> 5)] & A1Bit(x))
                ink[static_cast<std::size_t>((x - base) >> 3)] |= static_cast<std::uint8_t>(1u << ((x - base) & 7));
    }
}

// Whether any bit in [first, last) of the bit set is set.
bool AnyInk(const std::vector<std::uint8_t>& ink, int first, int last)
{
    while (first < last) {
        const int bit = first & 7;
        const int take = std::min(8 - bit, last - first);
        const unsigned mask = ((1u << take) - 1u) << bit;
        if (ink[static_cast<std::size_t>(first >> 3)] & mask)
            return true;
        first += take;
    }
    return false;
}

// The colour source rows [first, last) ANDed over columns [lo, hi) into acc[0, hi - lo),
// each pixel as ReadSource reads it (white where no row is read).
void AndColourRows(const BlitSource& s, Span rows, int lo, int hi, std::vector<std::uint32_t>& acc)
{
    std::fill(acc.begin(), acc.end(), kColorMask);
    for (int y = rows.first; y < rows.last; ++y) {
        const std::uint8_t* row = s.data + static_cast<std::ptrdiff_t>(y) * s.stride;
        if (s.format == BlitSource::Format::Argb) {
            for (int x = lo; x < hi; ++x)
                acc[static_cast<std::size_t>(x - lo)] &= LoadWord(row + x * 4) & kColorMask;
        } else {
            for (int x = lo; x < hi; ++x)
                acc[static_cast<std::size_t>(x - lo)] &= ReadSource(s, x, y);
        }
    }
}

// The darkest brightness of the colour source rows [first, last) over columns
// [lo, hi) into acc[0, hi - lo) (white where no row is read).
void MinLuminanceRows(const BlitSource& s, Span rows, int lo, int hi, std::vector<std::uint8_t>& acc)
{
    std::fill(acc.begin(), acc.end(), std::uint8_t{255});
    for (int y = rows.first; y < rows.last; ++y)
        for (int x = lo; x < hi; ++x) {
            std::uint8_t& a = acc[static_cast<std::size_t>(x - lo)];
            a = std::min(a, static_cast<std::uint8_t>(PixelLuminance(ReadSource(s, x, y))));
        }
}

std::uint32_t ReadTarget(const BlitTarget& t, int x, int y)
{
    const std::uint8_t* row = t.data + static_cast<std::size_t>(y) * t.stride;
    if (t.mono)
        return (LoadWord(row + (x >> 5) * 4) & A1Bit(x)) ? 0u : 1u;
    return LoadWord(row + x * 4) & kColorMask;
}

void WriteTarget(const BlitTarget& t, int x, int y, std::uint32_t v)
{
    std::uint8_t* row = t.data + static_cast<std::size_t>(y) * t.stride;
    if (t.mono) {
        std::uint8_t* p = row + (x >> 5) * 4;
        const std::uint32_t w = LoadWord(p);
        StoreWord(p, v ? (w & ~A1Bit(x)) : (w | A1Bit(x)));
    } else {
        StoreWord(row + x * 4, 0xFF000000u | v);
    }
}

bool NeedsSource(DWORD rop) { return rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS; }

bool ApplyRop(DWORD rop, std::uint32_t s, std::uint32_t d, std::uint32_t mask, std::uint32_t& out)
{
    switch (rop) {
    case SRCCOPY: out = s; return true;
    case SRCPAINT: out = s | d; return true;
    case SRCAND: out = s & d; return true;
    case SRCINVERT: out = (s ^ d) & mask; return true;
    case NOTSRCCOPY: out = ~s & mask; return true;
    case DSTINVERT: out = ~d & mask; return true;
    case BLACKNESS: out = 0; return true;
    case WHITENESS: out = mask; return true;
    default: return false;
    }
}

std::vector<Span> MapAxis(int dstStart, int dstLen, int clipLo, int clipHi, int srcStart, int srcLen, int srcLimit,
                          bool mirror)
{
    std::vector<Span> spans;
    spans.reserve(static_cast<std::size_t>(std::max(0, clipHi - clipLo)));
    for (int d = clipLo; d < clipHi; ++d) {
        const long long i = mirror ? dstLen - 1 - (d - dstStart) : d - dstStart;
        long long a = static_cast<long long>(srcLen) * i / dstLen;
        long long b = std::max(a + 1, static_cast<long long>(srcLen) * (i + 1) / dstLen);
        a = std::clamp<long long>(srcStart + a, 0, srcLimit);
        b = std::clamp<long long>(srcStart + b, 0, srcLimit);
        spans.push_back({static_cast<int>(a), static_cast<int>(b)});
    }
    return spans;
}

void Normalise(BlitRect& r, bool& mirrorX, bool& mirrorY)
{
    mirrorX = mirrorX != (r.w < 0);
    mirrorY = mirrorY != (r.h < 0);
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
    }
}

} // namespace

bool IsWhiteOnMono(COLORREF c)
{
    return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000 >= 128;
}

unsigned PixelLuminance(std::uint32_t p)
{
    return (((p >> 16) & 0xFFu) * 299 + ((p >> 8) & 0xFFu) * 587 + (p & 0xFFu) * 114) / 1000;
}

bool IsWhiteInHalftone(unsigned luminance, int x, int y, CPoint org)
{
    const unsigned rank = kBayer8[(y - org.y) & 7][(x - org.x) & 7];
    // White above the middle of the rank's share: luminance / 255 > (rank + 0.5) / 64.
    return luminance * 128 > (2 * rank + 1) * 255;
}

bool SoftwareBlit(const BlitTarget& target, BlitRect dst, const BlitSource* src, BlitRect from, DWORD rop,
                  std::optional<COLORREF> transparent)
{
    std::uint32_t probe = 0;
    if (!transparent && !ApplyRop(rop, 0, 0, 1, probe))
        return false;
    const bool withSource = transparent || NeedsSource(rop);
    if (withSource && (!src || !src->data))
        return false;

    bool mirrorX = false, mirrorY = false;
    Normalise(dst, mirrorX, mirrorY);
    if (withSource)
        Normalise(from, mirrorX, mirrorY);
    if (dst.w == 0 || dst.h == 0 || (withSource && (from.w == 0 || from.h == 0)))
        return true;

    int x0 = std::max(dst.x, 0), x1 = static_cast<int>(std::min<long long>(0LL + dst.x + dst.w, target.width));
    int y0 = std::max(dst.y, 0), y1 = static_cast<int>(std::min<long long>(0LL + dst.y + dst.h, target.height));
    if (target.clip) {
        x0 = std::max(x0, target.clip->left);
        x1 = std::min(x1, target.clip->right);
        y0 = std::max(y0, target.clip->top);
        y1 = std::min(y1, target.clip->bottom);
    }
    if (x0 >= x1 || y0 >= y1)
        return true;

    const std::uint32_t mask = target.mono ? kMonoMask : kColorMask;
    if (!withSource) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint32_t out = 0;
                ApplyRop(rop, 0, ReadTarget(target, x, y), mask, out);
                WriteTarget(target, x, y, out);
            }
        return true;
    }

    const std::vector<Span> cols = MapAxis(dst.x, dst.w, x0, x1, from.x, from.w, src->width, mirrorX);
    const std::vector<Span> rows = MapAxis(dst.y, dst.h, y0, y1, from.y, from.h, src->height, mirrorY);
    const bool srcMono = src->IsMono();
    const std::uint32_t white = srcMono ? kMonoMask : kColorMask;
    const std::uint32_t srcBackground = PixelOf(src->background);
    const std::uint32_t targetText = PixelOf(target.text);
    const std::uint32_t targetBackground = PixelOf(target.background);
    const std::uint32_t transparentPixel = transparent ? PixelOf(*transparent) : 0;

    // The source columns any target column reads; a span outside the source is empty.
    int colLo = src->width, colHi = 0;
    for (const Span& cs : cols)
        if (cs.first < cs.last) {
            colLo = std::min(colLo, cs.first);
            colHi = std::max(colHi, cs.last);
        }
    colLo = std::min(colLo, colHi);

    // Work a target row at a time: the source rows it reads are combined column by
    // column, then each target pixel combines its column span of that. Rows that read
    // the same source rows (a stretched symbol) reuse the previous row's pixels.
    const bool halftone = target.halftone && target.mono && !srcMono;
    std::vector<std::uint32_t> combined(srcMono ? 0 : static_cast<std::size_t>(colHi - colLo));
    std::vector<std::uint8_t> darkest(halftone ? combined.size() : 0);
    std::vector<std::uint8_t> lineLuminance(halftone ? static_cast<std::size_t>(x1 - x0) : 0);
    std::vector<std::uint8_t> ink, lastInk;
    int inkBase = 0;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
    Span lineRows{-1, -1};
    for (int y = y0; y < y1; ++y) {
        const Span& rs = rows[static_cast<std::size_t>(y - y0)];
        if (y == y0 || rs.first != lineRows.first || rs.last != lineRows.last) {
            lineRows = rs;
            if (srcMono) {
                if (colLo < colHi)
                    InkOfRows(*src, rs, colLo, colHi, ink, inkBase);
                // The rows of a bar code's bars are alike: the same ink gives the same pixels.
                const bool sameInk = y != y0 && ink == lastInk;
                lastInk.swap(ink);
                for (int x = x0; x < x1 && !sameInk; ++x) {
                    const Span& cs = cols[static_cast<std::size_t>(x - x0)];
                    line[static_cast<std::size_t>(x - x0)] =
                        cs.first < cs.last && AnyInk(lastInk, cs.first - inkBase, cs.last - inkBase) ? 0u : 1u;
                }
            } else {
                AndColourRows(*src, rs, colLo, colHi, combined);
                for (int x = x0; x < x1; ++x) {
                    const Span& cs = cols[static_cast<std::size_t>(x - x0)];
                    std::uint32_t s = white;
                    for (int sx = cs.first; sx < cs.last; ++sx)
                        s &= combined[static_cast<std::size_t>(sx - colLo)];
                    line[static_cast<std::size_t>(x - x0)] = s;
                }
                if (halftone) {
                    MinLuminanceRows(*src, rs, colLo, colHi, darkest);
                    for (int x = x0; x < x1; ++x) {
                        const Span& cs = cols[static_cast<std::size_t>(x - x0)];
                        std::uint8_t l = 255;
                        for (int sx = cs.first; sx < cs.last; ++sx)
                            l = std::min(l, darkest[static_cast<std::size_t>(sx - colLo)]);
                        lineLuminance[static_cast<std::size_t>(x - x0)] = l;
                    }
                }
            }
        }
        for (int x = x0; x < x1; ++x) {
            std::uint32_t s = line[static_cast<std::size_t>(x - x0)];
            if (transparent) {
                const std::uint32_t raw = srcMono ? (s ? kColorMask : 0u) : s;
                if (raw == transparentPixel)
                    continue;
            }
            if (srcMono && !target.mono)
                s = s ? targetBackground : targetText;
            else if (halftone)
                s = IsWhiteInHalftone(lineLuminance[static_cast<std::size_t>(x - x0)], x, y, target.patternOrg) ? 1u
                                                                                                                : 0u;
            else if (!srcMono && target.mono)
                s = s == srcBackground ? 1u : 0u;
            std::uint32_t out = s;
            if (!transparent && rop != SRCCOPY) // a copy need not read the target
                ApplyRop(rop, s, ReadTarget(target, x, y), mask, out);
            WriteTarget(target, x, y, out);
        }
    }
    return true;
}

void MixPen(const BlitTarget& target, const CoverageMask& mask, COLORREF pen, int rop2)
{
    if (rop2 < R2_BLACK || rop2 > R2_WHITE || !mask.data)
        return;
    const std::uint32_t all = target.mono ? kMonoMask : kColorMask;
    const std::uint32_t p = target.mono ? (IsWhiteOnMono(pen) ? 1u : 0u) : PixelOf(pen);
    // The truth table's rows as whole words: bit (2 * pen + picture) of rop2 - 1.
    const unsigned table = static_cast<unsigned>(rop2 - 1);
    const auto row = [all](unsigned bit) { return bit ? all : 0u; };
    const std::uint32_t t0 = row(table & 1u), t1 = row(table & 2u), t2 = row(table & 4u), t3 = row(table & 8u);
    const int x0 = std::max(0, mask.at.x), x1 = std::min(target.width, mask.at.x + mask.width);
    const int y0 = std::max(0, mask.at.y), y1 = std::min(target.height, mask.at.y + mask.height);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* cover = mask.data + static_cast<std::ptrdiff_t>(y - mask.at.y) * mask.stride;
        for (int x = x0; x < x1; ++x) {
            const unsigned a = LoadWord(cover + static_cast<std::ptrdiff_t>(x - mask.at.x) * 4) >> 24;
            if (a == 0 || (target.mono && a < 128))
                continue;
            const std::uint32_t d = ReadTarget(target, x, y);
            std::uint32_t out = ((t0 & ~p & ~d) | (t1 & ~p & d) | (t2 & p & ~d) | (t3 & p & d)) & all;
            if (!target.mono && a < 255) {
                std::uint32_t blended = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const unsigned before = (d >> shift) & 0xFFu, after = (out >> shift) & 0xFFu;
                    blended |= ((before * (255 - a) + after * a + 127) / 255) << shift;
                }
                out = blended;
            }
            WriteTarget(target, x, y, out);
        }
    }
}

CairoSurfacePtr SourceToArgb(const BlitSource& src, BlitRect from, COLORREF text, COLORREF background, bool invert,
                             std::optional<COLORREF> transparent, int maxWidth, int maxHeight, bool exact)
{
    bool mx = false, my = false;
    Normalise(from, mx, my);
    if (from.w <= 0 || from.h <= 0 || !src.data)
        return nullptr;
    const int width = exact ? std::max(1, maxWidth) : std::min(from.w, std::max(1, maxWidth));
    const int height = exact ? std::max(1, maxHeight) : std::min(from.h, std::max(1, maxHeight));
    if (width > 32767 || height > 32767)
        return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const bool mono = src.IsMono();
    const std::uint32_t white = mono ? 1u : kColorMask;
    const std::uint32_t textPixel = PixelOf(text);
    const std::uint32_t backgroundPixel = PixelOf(background);
    // Each image pixel reads the source pixels that fall on it (one when not shrunk, the
    // one under it when enlarged);
    // pixels outside the source read white.
    const auto spans = [](int start, int length, int count) {
        std::vector<Span> out(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const long long a = static_cast<long long>(length) * i / count;
            const long long b = std::max(a + 1, static_cast<long long>(length) * (i + 1) / count);
            out[static_cast<std::size_t>(i)] = {static_cast<int>(start + a), static_cast<int>(start + b)};
        }
        return out;
    };
    const std::vector<Span> cols = spans(from.x, from.w, width), rows = spans(from.y, from.h, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        const Span& rs = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Span& cs = cols[static_cast<std::size_t>(x)];
            std::uint32_t s = white;
            for (int sy = rs.first; sy < rs.last; ++sy)
                for (int sx = cs.first; sx < cs.last; ++sx)
                    if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)
                        s &= ReadSource(src, sx, sy);
            const std::uint32_t raw = mono ? (s ? kColorMask : 0u) : s;
            if (transparent && raw == PixelOf(*transparent)) {
                row[x] = 0;
                continue;
            }
            std::uint32_t colour = mono ? (s ? backgroundPixel : textPixel) : s;
            if (invert)
                colour ^= kColorMask;
            row[x] = 0xFF000000u | colour;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace glyph
