#include "objects/WarningMarkers.h"

#include "platform/MonoBitmap.h"
#include "platform/Paths.h"
#include "platform/gdi/DeviceContext.h"

#include <cairo.h>

#include <optional>

namespace glyph {

namespace {

std::optional<CDC> g_strip;
std::optional<CDC> g_mask;

} // namespace

bool LoadWarningMarkers(const std::string& path)
{
    ReleaseWarningMarkers();
    CairoSurfacePtr image(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    const int width = cairo_image_surface_get_width(image.get());
    const int height = cairo_image_surface_get_height(image.get());
    if (width != kWarningMarkerWidth * kWarningMarkerCount || height != kWarningMarkerHeight)
        return false;
    cairo_surface_flush(image.get());
    const CImagePixels pixels{cairo_image_surface_get_data(image.get()), width, height,
                              cairo_image_surface_get_stride(image.get())};
    CDC strip = CDC::CreateColor(width, height);
    if (!strip.StretchDIBits(0, 0, width, height, 0, 0, width, height, pixels, SRCCOPY))
        return false;

    const COLORREF background = strip.GetPixel(0, 0);
    CMonoBitmap mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.SetBlack(x, y, strip.GetPixel(x, y) != background);
    g_strip.emplace(std::move(strip));
    g_mask.emplace(CDC::FromMonoBitmap(mask));
    return true;
}

bool LoadWarningMarkers()
{
    return LoadWarningMarkers(GetDataFolder() + "/" + kWarningMarkerFile);
}

void ReleaseWarningMarkers()
{
    g_strip.reset();
    g_mask.reset();
}

const CDC* WarningMarkerStrip()
{
    return g_strip ? &*g_strip : nullptr;
}

const CDC* WarningMarkerMask()
{
    return g_mask ? &*g_mask : nullptr;
}

} // namespace glyph
