#include "objects/ObjectText.h"

#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "objects/DrawObj.h"
#include "objects/ObjectFonts.h"
#include "objects/ObjectView.h"
#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RasterOps.h"

#include <algorithm>
#include <vector>

namespace glyph {

namespace {

constexpr int kNormalScale = 10000;
// 100 inches in 0.01 mm: long enough to read a zoom percentage off the view exactly.
constexpr int kZoomProbeLength = 254020;

bool IsResidentFace(const CGMDoc* doc, const std::string& face)
{
    const IDocumentFonts* fonts = doc != nullptr ? doc->GetFontCatalog() : nullptr;
    return fonts != nullptr && fonts->IsPrinterFont(face);
}

// Where a line starts and how long it may be: the reading direction turns with the
// rotation, and the line starts at the corner where the turned text begins.
struct LineStart {
    CPoint point;
    int length = 0;
};

LineStart StartOf(const CRect& r, int rotation)
{
    switch (rotation & 3) {
    case 1: return {{r.left, r.bottom}, r.bottom - r.top};
    case 2: return {{r.right, r.bottom}, r.right - r.left};
    case 3: return {{r.right, r.top}, r.bottom - r.top};
    default: return {{r.left, r.top}, r.right - r.left};
    }
}

// Moves a point d units along the reading direction.
void MoveAlong(CPoint& p, int rotation, int d)
{
    switch (rotation & 3) {
    case 1: p.y -= d; break;
    case 2: p.x -= d; break;
    case 3: p.y += d; break;
    default: p.x += d; break;
    }
}

// The smallest width scale whose device font is still at least one unit wide, for a
// font of scale `scale` whose average character is `average` units wide. A width of
// 0 would mean the face's natural width.
int SmallestVisibleScale(int scale, int average)
{
    return std::max(1, (scale + average - 1) / average);
}

// Advance of every character as the whole line is shaped, plus its share of the
// spare length, which falls between the characters (the first and last stay at the
// ends). A character that advances nothing (a combining mark) stays with the one
// before it: the share goes after the last character of each group.
std::vector<int> SpreadAdvances(const CDC& target, std::string_view text, int spare)
{
    std::vector<int> dx = target.GetCharAdvances(text);
    std::vector<std::size_t> groups;
    for (std::size_t i = 0; i < dx.size(); ++i)
        if (i == 0 || dx[i] != 0)
            groups.push_back(i);
    const int gaps = static_cast<int>(groups.size()) - 1;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::size_t last = (k + 1 < groups.size() ? groups[k + 1] : dx.size()) - 1;
        const int n = static_cast<int>(k);
        dx[last] += MulDiv(spare, n + 1, gaps) - MulDiv(spare, n, gaps);
    }
    return dx;
}

// Writes the line into the target with fonts made for fontDc (the context the line
// ends up on, whose resolution the target shares).
void WriteLine(const ObjectTextStyle& style, CDC& target, const CDC& fontDc, const CFont& font,
               std::string_view text, const LOGFONT& objectFont, const CRect& rect, int fitMode, int subMode)
{
    const CFont previous = target.SelectObject(font);
    LineStart start = StartOf(rect, style.rotation);
    int length = start.length;
    int tw = target.GetTextExtent(text).cx;

    if (fitMode == TEXTFIT_FILL) {
        const int bytes = static_cast<int>(CodePageLength(text));
        if (tw > length && bytes > 0 && !IsResidentFace(style.doc, objectFont.lfFaceName)) {
            // Too long: a narrower font first. The scale never reaches 0, which
            // would give back the natural width.
            TEXTMETRIC tm;
            target.GetTextMetrics(tm);
            const int average = tm.tmAveCharWidth;
            if (average > 0) {
                const int scale = objectFont.lfWidth != 0 ? objectFont.lfWidth : kNormalScale;
                LOGFONT narrow = objectFont;
                narrow.lfWidth = std::max(SmallestVisibleScale(scale, average),
                                          MulDiv(scale, average - (tw - length) / bytes, average));
                CFont narrowFont;
                if (!ObjectFontService().CreateObjectFont(style.doc, narrowFont, narrow, &fontDc, style.zoom)) {
                    target.SelectObject(previous);
                    return;
                }
                target.SelectObject(narrowFont);
                tw = target.GetTextExtent(text).cx;
            }
        }
        if (tw <= length && subMode >= TEXTDOCK_START && subMode <= TEXTDOCK_END) {
            const int spare = length - tw;
            MoveAlong(start.point, style.rotation,
                      subMode == TEXTDOCK_START ? 0 : subMode == TEXTDOCK_MIDDLE ? spare / 2 : spare);
            length = tw;
        }
    }

    const std::vector<int> dx = SpreadAdvances(target, text, length - tw);
    target.ExtTextOut(start.point.x, start.point.y, text, dx);
    target.SelectObject(previous);
}

} // namespace

int ViewZoom(const IObjectView* view, const CDC& dc)
{
    const int ppi = dc.GetDeviceCaps(LOGPIXELSX);
    if (view == nullptr || ppi <= 0)
        return 100;
    const CPoint origin = view->DocToLogical({0, 0});
    const CPoint probe = view->DocToLogical({kZoomProbeLength, 0});
    return MulDiv(probe.x - origin.x, 1, ppi);
}

ObjectTextStyle TextStyleOf(const CDrawObj& object, const IObjectView* view, const CDC& dc)
{
    ObjectTextStyle style;
    style.doc = object.m_pDocument;
    style.zoom = ViewZoom(view, dc);
    style.rotation = object.m_nRotation;
    style.mirror = object.GetMirrorMode();
    style.transparent = object.m_bTransparent != 0;
    return style;
}

void DrawTextLine(const ObjectTextStyle& style, CDC& dc, std::string_view text, const LOGFONT& objectFont,
                  const CRect& rect, int fitMode, int subMode)
{
    if (fitMode != TEXTFIT_NATURAL && fitMode != TEXTFIT_FILL)
        return;
    CFont font;
    if (!ObjectFontService().CreateObjectFont(style.doc, font, objectFont, &dc, style.zoom))
        return;
    if (style.mirror != 1 && style.mirror != 2) {
        WriteLine(style, dc, dc, font, text, objectFont, rect, fitMode, subMode);
        return;
    }

    // Mirrored: the line is drawn off screen and copied back turned over.
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    const CRect local(0, 0, w, h);
    const bool alongX = (style.rotation & 1) == 0;
    const bool flipX = style.mirror == 1 ? alongX : !alongX;
    const int x = flipX ? rect.left + w : rect.left;
    const int y = flipX ? rect.top : rect.top + h;
    const int cx = flipX ? -w : w;
    const int cy = flipX ? h : -h;

    if (!style.reverse) {
        CDC off = dc.CreateCompatibleDC(w, h);
        if (!off.IsValid())
            return;
        off.FillSolidRect(local, dc.GetBkColor());
        off.SetBkMode(dc.GetBkMode());
        off.SetBkColor(dc.GetBkColor());
        off.SetTextColor(dc.GetTextColor());
        WriteLine(style, off, dc, font, text, objectFont, local, fitMode, subMode);
        if (style.transparent)
            dc.TransparentBlt(x, y, cx, cy, off, 0, 0, w, h, kWhite);
        else
            dc.StretchBlt(x, y, cx, cy, off, 0, 0, w, h, SRCCOPY);
        return;
    }

    // Reverse text: light glyphs on the caller's block. Keying the copy on white
    // would drop the glyphs, and copying it whole would cover the block, so only the
    // glyphs' ink travels, in the context's text colour.
    CDC mask = CDC::CreateMono(w, h);
    if (!mask.IsValid())
        return;
    mask.SetBkMode(TRANSPARENT);
    mask.SetTextColor(kBlack);
    WriteLine(style, mask, dc, font, text, objectFont, local, fitMode, subMode);
    // A monochrome target copies bits as they are: light ink must be white bits.
    const bool whiteBits = dc.IsMono() && IsWhiteOnMono(dc.GetTextColor());
    if (whiteBits)
        mask.PatBlt(0, 0, w, h, DSTINVERT);
    dc.TransparentBlt(x, y, cx, cy, mask, 0, 0, w, h, whiteBits ? kBlack : kWhite);
}

void DrawTextAt(const ObjectTextStyle& style, CDC& dc, std::string_view text, const LOGFONT& objectFont, int x,
                int y)
{
    CFont font;
    if (!ObjectFontService().CreateObjectFont(style.doc, font, objectFont, &dc, style.zoom))
        return;
    const CFont previous = dc.SelectObject(font);
    dc.TextOut(x, y, text);
    dc.SelectObject(previous);
}

} // namespace glyph
