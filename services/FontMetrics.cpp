#include "services/FontMetrics.h"

#include "platform/gdi/DeviceContext.h"

namespace glyph {

FontMetrics GetFontMetrics(const CFont& font)
{
    CDC screen = CDC::CreateColor(1, 1);
    const CFont previous = screen.SelectObject(font);
    TEXTMETRIC tm;
    FontMetrics metrics;
    if (screen.GetTextMetrics(tm)) {
        metrics.averageCharWidth = tm.tmAveCharWidth;
        metrics.charHeight = tm.tmHeight;
    }
    metrics.faceName = font.IsNull() ? std::string() : font.GetLogFont().lfFaceName;
    screen.SelectObject(previous);
    return metrics;
}

} // namespace glyph
