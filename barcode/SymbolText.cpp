#include "barcode/SymbolText.h"

#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"
#include "platform/gdi/DeviceContext.h"

#include <string>

namespace glyph {
namespace {

// Character set 1: the default character set of the system.
constexpr std::uint8_t kDefaultCharset = 1;
// A face name holds at most 31 characters.
constexpr int kMaxFaceChars = 31;

// The first kMaxFaceChars characters of a UTF-8 face name, never splitting one.
std::string FaceName(const char* face)
{
    std::string name(face);
    int chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue; // continuation byte
        if (chars == kMaxFaceChars) {
            name.resize(i);
            break;
        }
        ++chars;
    }
    return name;
}

} // namespace

void DrawSymbolDigits(CMonoBitmap& bitmap, std::span<const DigitText> groups, int cellHeight)
{
    if (bitmap.IsEmpty() || groups.empty())
        return;
    CDC dc = CDC::FromMonoBitmap(bitmap);
    LOGFONT lf;
    lf.lfHeight = cellHeight; // positive: the cell height
    lf.lfWeight = FW_DONTCARE;
    lf.lfCharSet = kDefaultCharset;
    lf.lfFaceName = kSymbolDigitFace;
    CFont font;
    if (!font.CreateFontIndirect(lf))
        return;
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    for (const DigitText& group : groups) {
        const int x = group.centred ? (bitmap.Width() - dc.GetTextExtent(group.text).cx) / 2 : group.x;
        dc.TextOut(x, group.y, group.text);
    }
    bitmap = dc.GetMonoBitmap();
}

SymbolBitmap SymRenderText(const char* text, const char* face, int height, int width, int weight,
                           int rotation)
{
    if (!IsValidRotation(rotation) || text == nullptr || *text == '\0' || face == nullptr ||
        *face == '\0' || height == 0)
        return std::nullopt;

    LOGFONT lf;
    lf.lfHeight = -height;
    lf.lfWidth = -width;
    lf.lfEscapement = lf.lfOrientation = rotation * 10;
    lf.lfWeight = weight;
    lf.lfCharSet = kDefaultCharset;
    lf.lfFaceName = FaceName(face);
    CFont font;
    if (!font.CreateFontIndirect(lf))
        return std::nullopt;

    // Measure unturned, then draw into a bitmap turned to fit, the reference point at
    // the corner where the turned cell's top-left lands.
    CDC measure;
    measure.SelectObject(font);
    const CSize extent = measure.GetTextExtent(text);
    const bool across = rotation == 90 || rotation == 270;
    const int w = across ? extent.cy : extent.cx;
    const int h = across ? extent.cx : extent.cy;
    if (!FitsSymbolBitmap(w, h))
        return std::nullopt;
    CDC dc = CDC::CreateMono(w, h);
    if (!dc.IsValid())
        return std::nullopt;
    dc.SelectObject(font);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kWhite);
    dc.SetTextColor(kBlack);
    const CPoint origin = rotation == 0    ? CPoint{0, 0}
                          : rotation == 90  ? CPoint{0, extent.cx}
                          : rotation == 180 ? CPoint{extent.cx, extent.cy}
                                            : CPoint{extent.cy, 0};
    dc.TextOut(origin.x, origin.y, text);
    CMonoBitmap bitmap = dc.GetMonoBitmap();
    if (bitmap.IsEmpty())
        return std::nullopt;
    return bitmap;
}

} // namespace glyph
