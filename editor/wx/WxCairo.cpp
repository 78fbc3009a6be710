#include "editor/wx/WxCairo.h"

#include <cairo.h>

#include <wx/dc.h>
#include <wx/window.h>

namespace glyph {

CDC AttachPaintDC(wxDC& dc, const wxWindow* window)
{
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (!cr)
        return CDC();
    const wxSize dpi = window->GetDPI();
    return CDC::AttachCairo(cr, dpi.x > 0 ? dpi.x : CDC::kScreenDpi, dpi.y > 0 ? dpi.y : CDC::kScreenDpi);
}

bool CopyToPaintDC(wxDC& dc, const CDC& image, int x, int y)
{
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (!cr || !image.GetSurface())
        return false;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image.GetSurface(), x, y);
    cairo_rectangle(cr, x, y, image.Width(), image.Height());
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

} // namespace glyph
