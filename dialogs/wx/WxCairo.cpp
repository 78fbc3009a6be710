/*
 * Bridges wx paint contexts and the program's CDC through the cairo context that wx's GTK
 * implementation exposes. AttachPaintDC wraps that context for drawing, and CreatePaintPicture
 * makes an off-screen colour image matching its surface. CopyToPaintDC then puts that image onto
 * the paint context.
 */
#include "dialogs/wx/WxCairo.h"

#include <cairo.h>

#include <wx/dc.h>
#include <wx/window.h>

namespace glyph {

CDC AttachPaintDC(wxDC& dc, const wxWindow* window)
{
    // Asks the window for its DPI on every call; the overload below skips that query.
    const wxSize dpi = window->GetDPI();
    return AttachPaintDC(dc, dpi.x, dpi.y);
}

CDC AttachPaintDC(wxDC& dc, int dpiX, int dpiY)
{
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (!cr)
        return CDC();
    // A zero or negative DPI falls back to CDC::kScreenDpi.
    return CDC::AttachCairo(cr, dpiX > 0 ? dpiX : CDC::kScreenDpi, dpiY > 0 ? dpiY : CDC::kScreenDpi);
}

bool CopyToPaintDC(wxDC& dc, const CDC& image, int x, int y, const wxRect* part)
{
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (!cr || !image.GetSurface())
        return false;
    // The save and restore keep the operator and source set here from affecting later wx drawing
    // on the same context.
    cairo_save(cr);
    // SOURCE replaces the destination pixels, alpha included, instead of blending onto them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image.GetSurface(), x, y);
    // The part is the destination area in the wx context's pixels, not an offset into the image.
    if (part)
        cairo_rectangle(cr, part->x, part->y, part->width, part->height);
    else
        cairo_rectangle(cr, x, y, image.Width(), image.Height());
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

CDC CreatePaintPicture(wxDC& dc, int width, int height, int dpiX, int dpiY)
{
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    // Without a cairo context, a null target is passed.
    CDC picture = CDC::CreateColorFor(cr ? cairo_get_target(cr) : nullptr, width, height);
    picture.SetResolution(dpiX, dpiY);
    return picture;
}

} // namespace glyph
