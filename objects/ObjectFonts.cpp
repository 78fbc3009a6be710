#include "objects/ObjectFonts.h"

#include "objects/ObjectUnits.h"
#include "platform/BoundedCache.h"
#include "platform/gdi/DeviceContext.h"

namespace glyph {

namespace {

// System fonts by point size at the context's resolution.
class CSystemFontService final : public IObjectFontService {
public:
    bool CreateObjectFont(const CGMDoc* doc, CFont& font, const LOGFONT& objectFont, const CDC* dc,
                          int zoom) const override
    {
        const int dpiY = DeviceDpi(dc, doc).cy;
        LOGFONT lf = objectFont;
        lf.lfHeight = -MulDiv(objectFont.lfHeight, dpiY * zoom, 7200 * 100);
        lf.lfWidth = 0;
        if (objectFont.lfWidth != 0) {
            // The scale applies to the face's natural average width.
            CFont natural;
            if (!natural.CreateFontIndirect(lf))
                return false;
            CDC measure;
            measure.SelectObject(natural);
            TEXTMETRIC tm;
            measure.GetTextMetrics(tm);
            lf.lfWidth = MulDiv(tm.tmAveCharWidth, objectFont.lfWidth, 10000);
        }
        return font.CreateFontIndirect(lf);
    }

    std::optional<CSize> GetPrinterFontExtent(const CGMDoc*, std::string_view, const LOGFONT&) const override
    {
        return std::nullopt;
    }

    bool AppendMeasureKey(const CGMDoc* doc, const LOGFONT&, std::string& key) const override
    {
        AppendKeyInts(key, {LabelDpi(doc).cx, LabelDpi(doc).cy});
        return true;
    }
};

const CSystemFontService g_systemFonts;
const IObjectFontService* g_installed = nullptr;

} // namespace

const IObjectFontService& ObjectFontService()
{
    return g_installed != nullptr ? *g_installed : g_systemFonts;
}

void SetObjectFontService(const IObjectFontService* service)
{
    g_installed = service;
}

} // namespace glyph
