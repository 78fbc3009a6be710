#include "platform/gdi/PngFile.h"

#include <cairo.h>

namespace glyph {

std::optional<CDC> LoadPngColor(const std::string& path)
{
    CairoSurfacePtr image(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    const int width = cairo_image_surface_get_width(image.get());
    const int height = cairo_image_surface_get_height(image.get());
    cairo_surface_flush(image.get());
    const CImagePixels pixels{cairo_image_surface_get_data(image.get()), width, height,
                              cairo_image_surface_get_stride(image.get())};
    CDC dc = CDC::CreateColor(width, height);
    if (!dc.StretchDIBits(0, 0, width, height, 0, 0, width, height, pixels, SRCCOPY))
        return std::nullopt;
    return dc;
}

} // namespace glyph
