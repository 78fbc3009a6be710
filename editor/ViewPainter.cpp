#include "editor/ViewPainter.h"

#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/EditorView.h"
#include "editor/ViewGeometry.h"
#include "objects/DrawText.h"
#include "objects/TextLayout.h"
#include "objects/WarningMarkers.h"
#include "platform/Paths.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"

#include <algorithm>

namespace glyph {

namespace {

// Label shapes and hole kinds of the label format.
constexpr int kShapeRectangle = 0;
constexpr int kShapeRounded = 1;
constexpr int kShapeEllipse = 2;
constexpr int kHoleRound = 1;
constexpr int kHoleSquare = 2;
// The corner ellipse of a rounded label, 2 mm.
constexpr int kRoundCorner = 200;
// Ruler numbers: the interface font at this character height in pixels.
constexpr int kRulerFontHeight = -10;

void DrawLabelShape(CDC& dc, const CLabelFormat& format, const CViewGeometry& geometry)
{
    const CSize size = geometry.GetDisplayLabelSize();
    const CRect label = geometry.DocToLogicalRect(CRect(0, 0, size.cx, size.cy));
    switch (format.m_nShape) {
    case kShapeRectangle:
        dc.Rectangle(label);
        break;
    case kShapeRounded: {
        const CSize corner = geometry.DocToLogicalSize({kRoundCorner, kRoundCorner});
        dc.RoundRect(label, {corner.cx, corner.cy});
        break;
    }
    case kShapeEllipse:
        dc.Ellipse(label);
        break;
    default:
        break;
    }

    const int hole = format.m_nHoleSize;
    if ((format.m_nHoleKind != kHoleRound && format.m_nHoleKind != kHoleSquare) || hole <= 0 || hole >= size.cx ||
        hole >= size.cy)
        return;
    const int w = size.cx;
    const int h = size.cy;
    const CRect square =
        geometry.DocToLogicalRect(CRect((w - hole) / 2, (h - hole) / 2, w - (w - hole) / 2, h - (h - hole) / 2));
    const CBrush labelBrush = dc.SelectObject(CBrush::Solid(format.m_crBackground));
    if (format.m_nHoleKind == kHoleRound)
        dc.Ellipse(square);
    else
        dc.Rectangle(square);
    dc.SelectObject(labelBrush);
}

} // namespace

std::optional<CDC> LoadRulerCorner(const std::string& path)
{
    std::optional<CDC> strip = LoadPngColor(path.empty() ? GetDataFolder() + "/" + kRulerCornerFile : path);
    if (!strip || strip->Width() != kRulerCornerCells * kRulerBand || strip->Height() != kRulerBand)
        return std::nullopt;
    return strip;
}

bool ObjectOutsideClip(const CDrawObj& object, const IObjectView& view, const CRect& clip, int margin)
{
    if (object.m_nKind == OBJKIND_GROUP)
        return false;
    if (const auto* text = dynamic_cast<const CDrawText*>(&object); text && text->m_nTextMode == TEXTMODE_CIRCULAR)
        return false;
    const CRect r = view.DocToLogicalRect(object.GetRect());
    if (object.m_nRotation % 2 == 0)
        return clip.bottom <= r.top - margin || clip.top >= r.bottom + margin;
    // The remark box runs right from the object's left edge.
    if (!object.m_strRemark.empty())
        return false;
    return clip.right <= r.left - margin || clip.left >= r.right + margin;
}

void PaintView(CDC& dc, const CRect& clip, const ViewPaintContext& context)
{
    const CLabelFormat& format = context.document->GetLabelFormat();
    dc.FillSolidRect(clip, format.m_crBackground);

    const CBrush oldBrush = dc.SelectObject(CBrush::Solid(format.m_crLabel));
    DrawLabelShape(dc, format, *context.geometry);
    dc.SelectObject(CBrush::Solid(kWhite));
    // How far handles, warning marker and remark box reach beyond an object: the
    // handle margin, and the taller of the marker and a remark box (a line of the
    // interface font and its frame).
    TEXTMETRIC tm;
    const CFont oldFont = dc.SelectObject(CFont::GetStockFont(DEFAULT_GUI_FONT));
    dc.GetTextMetrics(tm);
    dc.SelectObject(oldFont);
    const int margin = kHandleMargin + 1 + std::max(kWarningMarkerHeight, tm.tmHeight + 6);
    context.document->Draw(dc, context.view, false, [&](const CDrawObj& object) {
        return ObjectOutsideClip(object, *context.view, clip, margin);
    });
    dc.SelectObject(oldBrush);

    if (context.rubberBand) {
        // A dotted frame over the objects, below the rulers.
        const CRect band = context.geometry->DocToLogicalRect(*context.rubberBand);
        const CPen pen = dc.SelectObject(CPen{PS_DOT, 1, kBlack});
        const CBrush brush = dc.SelectObject(CBrush::Hollow());
        dc.Rectangle(band.left, band.top, band.right + 1, band.bottom + 1);
        dc.SelectObject(brush);
        dc.SelectObject(pen);
    }

    // The rulers stand still over the client's left and top edges: a repaint that
    // touches neither band leaves them out (their ticks and numbers are most of a
    // small repaint's cost).
    const CPoint s = context.geometry->GetScrollPos();
    const CSize client = context.geometry->GetClientSize();
    const CRect leftBand(s.x, s.y, s.x + kRulerBand, s.y + client.cy + 1);
    const CRect topBand(s.x, s.y, s.x + client.cx + 1, s.y + kRulerBand);
    CRect touched;
    if (touched.IntersectRect(clip, leftBand) || touched.IntersectRect(clip, topBand))
        DrawRulers(dc, context);
}

void DrawRulers(CDC& dc, const ViewPaintContext& context)
{
    const CViewGeometry& geometry = *context.geometry;
    const CPoint s = geometry.GetScrollPos();
    const CSize client = geometry.GetClientSize();

    const CPen oldPen = dc.SelectObject(CPen::Null());
    const CBrush oldBrush = dc.SelectObject(CBrush::Solid(kWhite));
    dc.Rectangle(s.x, s.y, s.x + kRulerBand, s.y + client.cy + 1);
    dc.Rectangle(s.x, s.y, s.x + client.cx + 1, s.y + kRulerBand);
    dc.SelectObject(CPen{PS_SOLID, 1, kBlack});

    LOGFONT lf = CFont::GetStockFont(DEFAULT_GUI_FONT).GetLogFont();
    lf.lfHeight = kRulerFontHeight;
    lf.lfWidth = 0;
    CFont font;
    font.CreateFontIndirect(lf);
    const CFont oldFont = dc.SelectObject(font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    const int lineStep = tm.tmHeight - tm.tmExternalLeading - 1;

    for (const RulerTick& tick : geometry.RulerTicks(false, context.unit)) {
        dc.MoveTo(s.x + tick.start, tick.pos);
        dc.LineTo(s.x + kRulerBand, tick.pos);
        // Numbers of the left ruler stand one character below the other.
        for (std::size_t k = 0; k < tick.number.size(); ++k)
            dc.TextOut(s.x + 2, tick.pos + 1 + static_cast<int>(k) * lineStep, tick.number.substr(k, 1));
    }
    for (const RulerTick& tick : geometry.RulerTicks(true, context.unit)) {
        dc.MoveTo(tick.pos, s.y + tick.start);
        dc.LineTo(tick.pos, s.y + kRulerBand);
        if (!tick.number.empty())
            dc.TextOut(tick.pos + 2, s.y, tick.number);
    }

    dc.MoveTo(s.x + kRulerBand - 1, s.y);
    dc.LineTo(s.x + kRulerBand - 1, s.y + client.cy);
    dc.MoveTo(s.x, s.y + kRulerBand - 1);
    dc.LineTo(s.x + client.cx, s.y + kRulerBand - 1);

    dc.SelectObject(CPen::Null());
    dc.Rectangle(s.x, s.y, s.x + kRulerBand, s.y + kRulerBand);
    if (context.rulerCorner) {
        const int rotation = context.document->GetLabelFormat().GetRotation();
        dc.BitBlt(s.x, s.y, kRulerBand, kRulerBand, *context.rulerCorner, rotation * kRulerBand, 0, SRCCOPY);
    }

    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace glyph
