/*
 * Converts between CMonoBitmap and cairo image surfaces: A1 surfaces in both directions, ARGB32
 * surfaces out with an ink and a paper colour, and ARGB32 or RGB24 surfaces in by a brightness
 * threshold. Each writer creates a fresh surface, flushes it, fills its rows through the raw data
 * pointer and then marks it dirty so cairo sees the new pixels. Each reader flushes before it
 * reads. A failed, empty or wrong-format input yields a null surface or a default-constructed
 * bitmap.
 */
#include "platform/gdi/MonoSurface.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace glyph {

namespace {

// A1 pixels live in native 32-bit words: pixel x of a row is bit (x % 32) of
// word x / 32 on little-endian machines and bit 31 - (x % 32) on big-endian ones.
constexpr std::uint32_t A1Bit(int x)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::uint32_t{1} << (x & 31);
    else
        return std::uint32_t{0x80000000u} >> (x & 31);
}

// Copies the bytes instead of casting the pointer, so the read does not depend on the row's
// alignment or on type-aliasing rules.
std::uint32_t LoadWord(const unsigned char* row, int word)
{
    std::uint32_t w;
    std::memcpy(&w, row + word * 4, 4);
    return w;
}

void StoreWord(unsigned char* row, int word, std::uint32_t w) { std::memcpy(row + word * 4, &w, 4); }

CairoSurfacePtr NewImageSurface(cairo_format_t format, int width, int height)
{
    // A zero or negative size gives null here instead of asking cairo for a degenerate surface.
    if (width <= 0 || height <= 0)
        return nullptr;
    CairoSurfacePtr surface(cairo_image_surface_create(format, width, height));
    // On failure cairo hands back an error surface, not null; checking its status turns that case
    // into null for the callers.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

std::uint32_t OpaqueArgb(COLORREF c)
{
    // Alpha is forced to 0xFF, so the premultiplied value equals the plain colour, e.g. RGB(255,
    // 128, 0) becomes 0xFFFF8000.
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16)
        | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}

} // namespace

CairoSurfacePtr MonoToA1Surface(const CMonoBitmap& bitmap)
{
    CairoSurfacePtr surface = NewImageSurface(CAIRO_FORMAT_A1, bitmap.Width(), bitmap.Height());
    if (!surface)
        return nullptr;
    // Cairo requires a flush before the pixel data is touched directly, and mark_dirty after it.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // Words per row, rounded up: a width of 40 needs 2 words, and bits 8..31 of the second word
    // stay 0.
    const int words = (bitmap.Width() + 31) / 32;
    for (int y = 0; y < bitmap.Height(); ++y) {
        unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        for (int word = 0; word < words; ++word) {
            std::uint32_t w = 0;
            const int end = std::min(bitmap.Width(), (word + 1) * 32);
            for (int x = word * 32; x < end; ++x)
                if (bitmap.IsBlack(x, y))
                    w |= A1Bit(x);
            // Each word is rewritten whole, so bits past the bitmap's width in the last word are
            // cleared.
            StoreWord(row, word, w);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CMonoBitmap A1SurfaceToMono(cairo_surface_t* surface)
{
    // Only a healthy A1 image surface is read; anything else gives an empty bitmap.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A1)
        return {};
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    CMonoBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            if (LoadWord(row, x / 32) & A1Bit(x))
                bitmap.SetBlack(x, y);
    }
    return bitmap;
}

CairoSurfacePtr MonoToArgbSurface(const CMonoBitmap& bitmap, COLORREF ink, COLORREF paper)
{
    CairoSurfacePtr surface = NewImageSurface(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height());
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::uint32_t inkPixel = OpaqueArgb(ink);
    const std::uint32_t paperPixel = OpaqueArgb(paper);
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Rows are addressed through cairo's stride, which may exceed width * 4.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < bitmap.Width(); ++x)
            row[x] = bitmap.IsBlack(x, y) ? inkPixel : paperPixel;
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CMonoBitmap ArgbSurfaceToMono(cairo_surface_t* surface, int threshold)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // RGB24 pixels have no meaningful top byte, so they are treated as fully covered.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return {};
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    CMonoBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            // Premultiplied: laying the pixel over white adds the uncovered part.
            const int uncovered = format == CAIRO_FORMAT_ARGB32 ? 255 - static_cast<int>(p >> 24) : 0;
            const int r = static_cast<int>((p >> 16) & 0xFF) + uncovered;
            const int g = static_cast<int>((p >> 8) & 0xFF) + uncovered;
            const int b = static_cast<int>(p & 0xFF) + uncovered;
            // Brightness uses weights of 0.299, 0.587 and 0.114, scaled by 1000. For example,
            // half-transparent black 0x80000000 gives uncovered 127, so r = g = b = 127 and the
            // brightness is 127. With a threshold of 128 that pixel turns black, and a threshold
            // of 0 never turns any pixel black.
            if ((r * 299 + g * 587 + b * 114) / 1000 < threshold)
                bitmap.SetBlack(x, y);
        }
    }
    return bitmap;
}

} // namespace glyph
