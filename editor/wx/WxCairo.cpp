#include "editor/wx/WxCairo.h"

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

} // namespace glyph
