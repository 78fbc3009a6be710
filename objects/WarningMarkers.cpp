#include "objects/WarningMarkers.h"

#include "platform/MonoBitmap.h"
#include "platform/Paths.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"

#include <optional>

namespace glyph {

namespace {

std::optional<CDC> g_strip;
std::optional<CDC> g_mask;

} // namespace

bool LoadWarningMarkers(const std::string& path)
{
    ReleaseWarningMarkers();
    std::optional<CDC> loaded = LoadPngColor(path);
    if (!loaded || loaded->Width() != kWarningMarkerWidth * kWarningMarkerCount ||
        loaded->Height() != kWarningMarkerHeight)
        return false;
    CDC strip = std::move(*loaded);
    const int width = strip.Width();
    const int height = strip.Height();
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
