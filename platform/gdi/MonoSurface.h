// Conversions between the monochrome bitmap (16-bit rows, MSB leftmost, 1 = white)
// and cairo image surfaces: A1 (32-bit rows, first pixel in the low bit on
// little-endian machines, 1 = ink) and ARGB32 (colour, with a brightness threshold
// on the way back).
#pragma once

#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"

#include <cairo.h>

#include <memory>

namespace glyph {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

// A new A1 surface with the bitmap's pixels; null for an empty bitmap or when
// cairo cannot make the surface.
CairoSurfacePtr MonoToA1Surface(const CMonoBitmap& bitmap);

// The pixels of an A1 surface; an empty bitmap for any other format or a failed surface.
CMonoBitmap A1SurfaceToMono(cairo_surface_t* surface);

// A new opaque ARGB32 surface: black pixels in `ink`, white ones in `paper`.
CairoSurfacePtr MonoToArgbSurface(const CMonoBitmap& bitmap, COLORREF ink = RGB(0, 0, 0),
                                  COLORREF paper = RGB(255, 255, 255));

// An ARGB32 (or RGB24) surface as ink and paper: each pixel is laid over white
// paper, and one whose brightness (0-255, weighted 299/587/114) is below
// `threshold` becomes black. Empty for other formats.
CMonoBitmap ArgbSurfaceToMono(cairo_surface_t* surface, int threshold = 128);

} // namespace glyph
