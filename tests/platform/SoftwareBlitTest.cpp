#include "platform/gdi/RasterOps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace glyph {
namespace {

// A plain transfer, one source pixel read at a time, written straight from the rules in
// RasterOps.h. The row-wise blit must give exactly its pixels.
std::uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

std::uint32_t A1Bit(int x)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::uint32_t{1} << (x & 31);
    else
        return std::uint32_t{0x80000000u} >> (x & 31);
}

std::uint32_t Word(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

std::uint32_t ReadPixel(const BlitSource& s, int x, int y)
{
    const std::uint8_t* row = s.data + static_cast<std::ptrdiff_t>(y) * s.stride;
    switch (s.format) {
    case BlitSource::Format::Indexed: {
        const int bit = x * s.bitCount;
        return s.palette[(row[bit >> 3] >> (8 - s.bitCount - (bit & 7))) & ((1u << s.bitCount) - 1)] & 0xFFFFFF;
    }
    case BlitSource::Format::MonoBitmap: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case BlitSource::Format::A1: return (Word(row + (x >> 5) * 4) & A1Bit(x)) ? 0u : 1u;
    case BlitSource::Format::Argb: return Word(row + x * 4) & 0xFFFFFF;
    }
    return 0;
}

std::uint32_t ReadTarget(const BlitTarget& t, int x, int y)
{
    const std::uint8_t* row = t.data + static_cast<std::size_t>(y) * t.stride;
    return t.mono ? ((Word(row + (x >> 5) * 4) & A1Bit(x)) ? 0u : 1u) : Word(row + x * 4) & 0xFFFFFF;
}

void WriteTarget(const BlitTarget& t, int x, int y, std::uint32_t v)
{
    std::uint8_t* p = t.data + static_cast<std::size_t>(y) * t.stride + (t.mono ? (x >> 5) * 4 : x * 4);
    std::uint32_t w = Word(p);
    w = t.mono ? (v ? (w & ~A1Bit(x)) : (w | A1Bit(x))) : 0xFF000000u | v;
    std::memcpy(p, &w, 4);
}

// The source span [first, last) of target index d along one axis, clipped to the source.
std::pair<int, int> SpanOf(int d, int dstStart, int dstLen, int srcStart, int srcLen, int srcLimit, bool mirror)
{
    const long long i = mirror ? dstLen - 1 - (d - dstStart) : d - dstStart;
    const long long a = static_cast<long long>(srcLen) * i / dstLen;
    const long long b = std::max(a + 1, static_cast<long long>(srcLen) * (i + 1) / dstLen);
    return {static_cast<int>(std::clamp<long long>(srcStart + a, 0, srcLimit)),
            static_cast<int>(std::clamp<long long>(srcStart + b, 0, srcLimit))};
}

void ReferenceBlit(const BlitTarget& t, BlitRect dst, const BlitSource& src, BlitRect from, DWORD rop,
                   std::optional<COLORREF> transparent)
{
    bool mx = (dst.w < 0) != (from.w < 0), my = (dst.h < 0) != (from.h < 0);
    for (BlitRect* r : {&dst, &from}) {
        if (r->w < 0) r->x += r->w, r->w = -r->w;
        if (r->h < 0) r->y += r->h, r->h = -r->h;
    }
    const bool srcMono = src.IsMono();
    const std::uint32_t mask = t.mono ? 1u : 0xFFFFFFu;
    for (int y = std::max(dst.y, 0); y < std::min(dst.y + dst.h, t.height); ++y) {
        const auto rs = SpanOf(y, dst.y, dst.h, from.y, from.h, src.height, my);
        for (int x = std::max(dst.x, 0); x < std::min(dst.x + dst.w, t.width); ++x) {
            const auto cs = SpanOf(x, dst.x, dst.w, from.x, from.w, src.width, mx);
            std::uint32_t s = srcMono ? 1u : 0xFFFFFFu;
            for (int sy = rs.first; sy < rs.second; ++sy)
                for (int sx = cs.first; sx < cs.second; ++sx)
                    s &= ReadPixel(src, sx, sy);
            if (transparent && (srcMono ? (s ? 0xFFFFFFu : 0u) : s) == Pixel(*transparent))
                continue;
            if (srcMono && !t.mono)
                s = s ? Pixel(t.background) : Pixel(t.text);
            else if (!srcMono && t.mono)
                s = s == Pixel(src.background) ? 1u : 0u;
            const std::uint32_t d = ReadTarget(t, x, y);
            std::uint32_t out = s;
            if (!transparent) {
                switch (rop) {
                case SRCPAINT: out = s | d; break;
                case SRCAND: out = s & d; break;
                case SRCINVERT: out = (s ^ d) & mask; break;
                case NOTSRCCOPY: out = ~s & mask; break;
                default: break;
                }
            }
            WriteTarget(t, x, y, out);
        }
    }
}

struct Image {
    std::vector<std::uint8_t> bytes;
    int stride = 0;
};

// Random bytes; colour pixels drawn from four colours so ANDs and the key colour both occur.
Image RandomImage(std::mt19937& rng, int stride, int height, bool argb)
{
    static const std::uint32_t colours[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF00FF00u, 0xFF80FF80u};
    Image image{std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * height), stride};
    if (argb) {
        for (std::size_t i = 0; i < image.bytes.size(); i += 4)
            std::memcpy(&image.bytes[i], &colours[rng() % 4], 4);
    } else {
        for (auto& b : image.bytes)
            b = static_cast<std::uint8_t>(rng() % 3 ? 0xFF : rng()); // mostly white, some ink
    }
    return image;
}

TEST(SoftwareBlit, RowWiseTransferMatchesPerPixelReference)
{
    struct Placement {
        const char* name;
        BlitRect dst;
        BlitRect from;
    };
    // Source 37 x 11, target 50 x 20.
    const Placement placements[] = {
        {"one to one", {3, 2, 37, 11}, {0, 0, 37, 11}},
        {"stretched a whole factor", {0, 0, 48, 19}, {5, 3, 16, 4}},
        {"stretched by a fraction", {1, 1, 47, 17}, {2, 1, 29, 9}},
        {"shrunk, pixels ANDed", {4, 3, 11, 4}, {0, 0, 37, 11}},
        {"shrunk by a fraction", {0, 0, 29, 8}, {1, 0, 36, 11}},
        {"one source row to many", {0, 0, 50, 20}, {0, 5, 37, 1}},
        {"mirrored by the target", {45, 18, -40, -15}, {0, 0, 37, 11}},
        {"mirrored by the source", {2, 2, 30, 12}, {37, 11, -37, -11}},
        {"clipped by the target", {-9, -4, 70, 30}, {0, 0, 37, 11}},
        {"source partly outside", {0, 0, 40, 16}, {-5, -3, 45, 15}},
    };
    struct Rop {
        DWORD rop;
        std::optional<COLORREF> transparent;
    };
    const Rop rops[] = {{SRCCOPY, {}},   {SRCPAINT, {}}, {SRCAND, {}},
                        {SRCINVERT, {}}, {NOTSRCCOPY, {}}, {SRCCOPY, kWhite}, {SRCCOPY, RGB(0, 255, 0)}};
    const BlitSource::Format formats[] = {BlitSource::Format::MonoBitmap, BlitSource::Format::A1,
                                          BlitSource::Format::Argb, BlitSource::Format::Indexed};
    const std::uint32_t palette[16] = {0xFFFFFF, 0x000000, 0x00FF00, 0x80FF80, 0xFFFFFF, 0x000000, 0x00FF00,
                                       0x80FF80, 0xFFFFFF, 0x000000, 0x00FF00, 0x80FF80, 0xFFFFFF, 0x000000,
                                       0x00FF00, 0x80FF80};
    std::mt19937 rng(18);
    for (const BlitSource::Format format : formats) {
        const int sourceStride = format == BlitSource::Format::Argb ? 37 * 4 : 20;
        const Image source = RandomImage(rng, sourceStride, 11, format == BlitSource::Format::Argb);
        BlitSource src;
        src.format = format;
        src.data = source.bytes.data();
        src.width = 37;
        src.height = 11;
        src.stride = sourceStride;
        src.bitCount = 4;
        src.palette = palette;
        src.background = RGB(0, 255, 0);
        for (const bool mono : {true, false}) {
            const Image start = RandomImage(rng, mono ? 8 : 50 * 4, 20, !mono);
            for (const Placement& p : placements)
                for (const Rop& r : rops) {
                    Image expected = start, actual = start;
                    BlitTarget target{mono, expected.bytes.data(), 50, 20, start.stride, RGB(10, 20, 30),
                                      RGB(200, 210, 220)};
                    ReferenceBlit(target, p.dst, src, p.from, r.rop, r.transparent);
                    target.data = actual.bytes.data();
                    ASSERT_TRUE(SoftwareBlit(target, p.dst, &src, p.from, r.rop, r.transparent));
                    EXPECT_EQ(actual.bytes, expected.bytes)
                        << p.name << ", source format " << static_cast<int>(format) << ", rop " << std::hex << r.rop
                        << (r.transparent ? " transparent" : "") << (mono ? ", mono target" : ", colour target");
                }
        }
    }
}

} // namespace
} // namespace glyph
