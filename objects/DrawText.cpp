#include "objects/DrawText.h"

#include "services/AppOptions.h"
#include "services/DefaultValues.h"
#include "document/FontsEnum.h"
#include "services/StringUtil.h"
#include "document/Document.h"
#include "document/DocumentView.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawText, &CDrawObj::classRecord, 0)

namespace {

// A multi-line text longer than this is first measured whole, a piece of this size
// at a time, before it is laid out line by line.
constexpr std::size_t kLayoutPieceBytes = 16384;

// Below this size (0.01 point) a drag does not change a font.
constexpr int kSmallestDraggedSize = 299;
// Below this width scale a drag along the text does not change it.
constexpr int kSmallestDraggedScale = 999;
constexpr int kNormalScale = 10000;

constexpr COLORREF kTrackerColor = RGB(255, 0, 0);
constexpr COLORREF kNoPrintTrackerColor = RGB(160, 160, 160);

// The warning marker of a filled line in a resident font on a printer language:
// the printer cannot spread it.
constexpr int kWarningFilledResidentFont = 2;

bool IsCorner(int n) { return n == 1 || n == 3 || n == 5 || n == 7; }

const CFontsEnum* CatalogOf(const CGMDoc* doc)
{
    return doc != nullptr ? dynamic_cast<const CFontsEnum*>(doc->GetFontCatalog()) : nullptr;
}

// A length in 0.01 mm in device units of the context (the label's without one),
// along x or y.
int MmToDevice(int v, const CDC* dc, const CGMDoc* doc, bool alongY)
{
    const CSize dpi = DeviceDpi(dc, doc);
    return MmToDots(v, alongY ? dpi.cy : dpi.cx);
}

// The characters of a text, a multi-byte character as one and a letter with its
// combining marks as one.
std::vector<std::string> Characters(std::string_view text)
{
    std::vector<std::string> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = std::max<std::size_t>(1, Utf8LetterLength(text, pos));
        chars.emplace_back(text.substr(pos, len));
        pos += len;
    }
    return chars;
}

// Restores a context's background mode and colours when a drawing ends.
class ColourState {
public:
    explicit ColourState(CDC& dc) : m_dc(dc), m_mode(dc.GetBkMode()), m_text(dc.GetTextColor()), m_bk(dc.GetBkColor())
    {
    }
    ~ColourState()
    {
        m_dc.SetBkMode(m_mode);
        m_dc.SetTextColor(m_text);
        m_dc.SetBkColor(m_bk);
    }
    ColourState(const ColourState&) = delete;
    ColourState& operator=(const ColourState&) = delete;

private:
    CDC& m_dc;
    int m_mode;
    COLORREF m_text;
    COLORREF m_bk;
};

} // namespace

void RegisterDrawTextClass()
{
    CRuntimeClass::Register(&CDrawText::classRecord);
}

// Where one drawing goes: the drawing rectangle in the target's units, the same
// rectangle in the units lines and arcs are placed in (0.01 mm on the view, the
// target's units elsewhere), and the lengths converted to those units.
struct CDrawText::Placement {
    Target target = Target::View;
    CRect rect;
    CRect layoutRect;
    int lineGap = 0;
    int radius = 0;
    ObjectTextStyle style;
};

CDrawText::CDrawText(const CRect& rect) : CDrawObj(rect)
{
    m_nKind = OBJKIND_TEXT;
    m_strFaceName = GetDefaultString(DEFVAL_FONT_FACE, true);
    m_nFontSize = GetDefaultInt(DEFVAL_FONT_SIZE, true);
}

LOGFONT CDrawText::GetObjectFont(int escapement) const
{
    LOGFONT lf;
    lf.lfHeight = m_nFontSize;
    lf.lfWidth = m_nWidthScale;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = (m_nFontStyle & FONTSTYLE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (m_nFontStyle & FONTSTYLE_ITALIC) ? 1 : 0;
    lf.lfUnderline = static_cast<std::uint8_t>(m_bUnderline);
    lf.lfStrikeOut = static_cast<std::uint8_t>(m_bStrikeOut);
    lf.lfCharSet = static_cast<std::uint8_t>(m_nCharSet);
    lf.lfPitchAndFamily = static_cast<std::uint8_t>(m_nPitchAndFamily);
    lf.lfFaceName = m_strFaceName;
    return lf;
}

const CGMFont* CDrawText::ResidentFont() const
{
    const CFontsEnum* catalog = CatalogOf(m_pDocument);
    const CGMFont* font = catalog != nullptr ? catalog->FindFont(m_strFaceName) : nullptr;
    return font != nullptr && font->IsPrinterFont() ? font : nullptr;
}

int CDrawText::PropertyInt(int id) const
{
    return AtoI(GetProperty(id));
}

// ---- layout ----

int CDrawText::LayoutLines(std::string_view text, const LOGFONT& objectFont,
                           std::vector<CTextLineData>& lines) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    const int limit = MmToDots(LineLength(r, m_nRotation), LabelDpi(m_pDocument).cx);
    // Lines past the longest extent are never laid out: a text that needs them fits
    // no picture and no page.
    const int lineHeight = std::max(MeasureTextRaw("ABC", objectFont, m_nCharSpacing).cy, 1);
    const auto maxLines = static_cast<std::size_t>(kMaxTextExtent / lineHeight);
    if (TooWideForLines(text, objectFont, limit, maxLines)) {
        lines.assign(maxLines + 1, CTextLineData{});
        return 0;
    }
    lines = LayoutTextLines(
        text, limit, [&](std::string_view s) { return MeasureTextRaw(s, objectFont, m_nCharSpacing); }, maxLines);
    return lines.size() > maxLines ? 0 : 1;
}

bool CDrawText::TooWideForLines(std::string_view text, const LOGFONT& objectFont, int limit,
                                std::size_t maxLines) const
{
    if (text.size() <= kLayoutPieceBytes)
        return false;
    // No line is longer than the limit: a text wider than all the lines together
    // needs more of them. Its width is measured piece by piece, as far as that room.
    const std::int64_t room = std::int64_t{std::max(limit, 1)} * static_cast<std::int64_t>(maxLines + 1);
    std::int64_t width = 0;
    for (std::size_t pos = 0; pos < text.size() && width <= room;) {
        std::size_t end = std::min(text.size(), pos + kLayoutPieceBytes);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        width += std::max(MeasureTextRaw(text.substr(pos, end - pos), objectFont, m_nCharSpacing).cx, 0);
        pos = end;
    }
    return width > room;
}

int CDrawText::BuildPrintLayout(std::vector<CTextLineData>& lines, const CLabelNo* label, int clockMode)
{
    return LayoutLines(GetPrintText(label, clockMode), GetObjectFont(), lines);
}

std::string CDrawText::GetDisplayText()
{
    std::string text = CDrawObj::GetDisplayText();
    if (m_bUseTemplate && m_nTextMode == TEXTMODE_SINGLELINE)
        text = ApplyCharTemplate(m_strTemplate, text);
    return text;
}

std::string CDrawText::GetPrintText(const CLabelNo* label, int clockMode)
{
    std::string text = CDrawObj::GetPrintText(label, clockMode);
    if (m_bUseTemplate && m_nTextMode == TEXTMODE_SINGLELINE)
        text = ApplyCharTemplate(m_strTemplate, text);
    return text;
}

int CDrawText::GetWarningIcon() const
{
    if (m_nTextMode == TEXTMODE_SINGLELINE && m_nAlign == TEXTALIGN_FILL && m_pDocument != nullptr &&
        !m_pDocument->GetLabelFormat().IsDriverMode() && ResidentFont() != nullptr)
        return kWarningFilledResidentFont;
    return CDrawObj::GetWarningIcon();
}

void CDrawText::OnPrinterChanged(CGMDoc* doc)
{
    if (doc != nullptr)
        m_pDocument = doc;
    if (const CFontsEnum* catalog = CatalogOf(m_pDocument)) {
        const CGMFont* font = catalog->FindFont(m_strFaceName);
        if (font == nullptr)
            m_nWidthScale = 0;
        else if (font->IsPrinterFont())
            m_nFontSize = font->MatchSizeHundredths(m_nFontSize, catalog->GetLabelFormat());
    }
    RecalcRect();
}

void CDrawText::RecalcRect()
{
    m_rect.NormalizeRect();
    if (m_nTextMode == TEXTMODE_CIRCULAR && ResidentFont() != nullptr)
        m_nTextMode = TEXTMODE_SINGLELINE;
    const LOGFONT lf = GetObjectFont();

    if (m_nTextMode == TEXTMODE_CIRCULAR) {
        const int h = MeasureText("ABC", GetObjectFont(0), m_nCharSpacing).cy;
        m_rect = SquareAround(m_rect.CenterPoint(), PropertyInt(OBJPROP_ARC_RADIUS), h);
        return;
    }
    if (m_nTextMode == TEXTMODE_SINGLELINE) {
        FitSingleLine(m_rect, m_nRotation, m_nAlign, MeasureText(GetDisplayText(), lf, m_nCharSpacing));
        return;
    }
    const CSize abc = MeasureText("ABC", lf, m_nCharSpacing);
    RaiseLineLength(m_rect, m_nRotation, abc.cx);
    LayoutLines(GetDisplayText(), lf, m_lines);
    const int n = static_cast<int>(m_lines.size());
    if (n == 0)
        return;
    const int gap = LineGap(m_nLineSpacing, m_nLineGap, abc.cy);
    FitAcrossLines(m_rect, m_nRotation, PropertyInt(OBJPROP_TEXT_VALIGN), LinesExtent(n, abc.cy, gap));
}

CRect CDrawText::GetDeviceRect(const CDC* dc, const CLabelNo* label) const
{
    // Reading a label's text lets variables advance their state, as printing does.
    return DeviceRectFor(dc, const_cast<CDrawText*>(this)->GetPrintText(label));
}

CRect CDrawText::DeviceRectFor(const CDC* dc, std::string_view text) const
{
    CRect r = CDrawObj::GetDeviceRect(dc);
    const LOGFONT lf = GetObjectFont();
    if (m_nTextMode == TEXTMODE_CIRCULAR) {
        return SquareAround(r.CenterPoint(), MmToDevice(PropertyInt(OBJPROP_ARC_RADIUS), dc, m_pDocument, false),
                            MeasureTextRaw(text, lf, m_nCharSpacing).cy);
    }
    if (m_nTextMode == TEXTMODE_SINGLELINE) {
        FitSingleLine(r, m_nRotation, m_nAlign, MeasureTextRaw(text, lf, m_nCharSpacing));
        return r;
    }
    std::vector<CTextLineData> lines;
    LayoutLines(text, lf, lines);
    const int n = static_cast<int>(lines.size());
    if (n == 0)
        return r;
    const int h = MeasureTextRaw("ABC", lf, m_nCharSpacing).cy;
    const int customGap = MmToDevice(m_nLineGap, dc, m_pDocument, (m_nRotation & 1) == 0);
    const int gap = LineGap(m_nLineSpacing, customGap, h);
    FitAcrossLines(r, m_nRotation, PropertyInt(OBJPROP_TEXT_VALIGN), LinesExtent(n, h, gap));
    return r;
}

// ---- handles ----

void CDrawText::MoveHandleTo(int n, CPoint point, unsigned /*keyFlags*/, IObjectView* view)
{
    m_rect.NormalizeRect();
    if (view != nullptr && view->GetCurrentToolShape() == SHAPE_TEXT) {
        // Being drawn: the corners follow the mouse.
        if (IsCorner(n))
            MoveTo(MoveHandleEdge(m_rect, n, point), view);
        return;
    }
    const bool alongX = (m_nRotation & 1) == 0;
    const bool lineEnds = m_nTextMode == TEXTMODE_MULTILINE ||
                          (m_nTextMode == TEXTMODE_SINGLELINE && m_nAlign == TEXTALIGN_FILL);
    if (lineEnds) {
        // Only the ends of the lines move: the line length changes.
        const bool endHandle = alongX ? (n == 4 || n == 8) : (n == 2 || n == 6);
        if (!endHandle)
            return;
        const CRect r = MoveHandleEdge(m_rect, n, point);
        if (r == m_rect)
            return;
        UpdateViews();
        m_rect = r;
        RecalcRect();
        UpdateViews();
        return;
    }
    if (m_nTextMode == TEXTMODE_CIRCULAR) {
        if (!IsCorner(n))
            return;
        CRect r = MoveHandleEdge(m_rect, n, point);
        MakeSquareByHandle(r, n);
        if (r == m_rect)
            return;
        // The radius grows by half the change of width; a radius from a file may be
        // anything, so the sum stays within int.
        const std::int64_t grown = (std::int64_t{r.right} - r.left - (std::int64_t{m_rect.right} - m_rect.left)) / 2;
        SetPropertyInt(OBJPROP_ARC_RADIUS,
                       static_cast<int>(std::clamp<std::int64_t>(PropertyInt(OBJPROP_ARC_RADIUS) + grown, INT_MIN,
                                                                 INT_MAX)));
        UpdateViews();
        m_rect = r;
        RecalcRect();
        UpdateViews();
        return;
    }
    ScaleFontByHandle(n, point);
}

void CDrawText::ScaleFontByHandle(int n, CPoint point)
{
    const CRect old = m_rect;
    CRect r = MoveHandleEdge(old, n, point);
    if (r.Width() == 0)
        r.right = r.left + 1;
    if (r.Height() == 0)
        r.bottom = r.top + 1;
    const int sx = MulDiv(100, r.Width(), old.Width());
    const int sy = MulDiv(100, r.Height(), old.Height());
    const bool alongX = (m_nRotation & 1) == 0;
    const int along = alongX ? sx : sy;
    const int across = alongX ? sy : sx;
    if (m_nWidthScale == 0)
        m_nWidthScale = kNormalScale;

    const CGMFont* resident = ResidentFont();
    const CLabelFormat* format = m_pDocument != nullptr ? &m_pDocument->GetLabelFormat() : nullptr;
    auto nearestSize = [&](int s) { return resident != nullptr ? resident->MatchSize(s / 10, *format) : s; };
    auto nearestScale = [&](int scale) {
        return resident != nullptr ? resident->StepSize(m_nFontSize, scale, *format, 0) : scale;
    };

    const bool acrossHandle = alongX ? (n == 2 || n == 6) : (n == 4 || n == 8);
    if (IsCorner(n)) {
        const int s = std::abs(MulDiv(m_nFontSize, std::min(std::abs(sx), std::abs(sy)), 100));
        if (s > kSmallestDraggedSize)
            m_nFontSize = nearestSize(s);
    } else if (acrossHandle) {
        int s = MulDiv(m_nFontSize, across, 100);
        if (s > kSmallestDraggedSize) {
            s = nearestSize(std::abs(s));
            if (s != m_nFontSize) {
                m_nFontSize = s;
                m_nWidthScale = nearestScale(std::abs(MulDiv(m_nWidthScale, 100, across)));
            }
        }
    } else {
        const int scale = MulDiv(m_nWidthScale, along, 100);
        if (scale > kSmallestDraggedScale)
            m_nWidthScale = nearestScale(std::abs(scale));
    }

    UpdateViews();
    RecalcRect();
    // The corner opposite the dragged handle stays where it was.
    CPoint anchorOld, anchorNew;
    switch (n) {
    case 5:
    case 6: anchorOld = old.TopLeft(); anchorNew = m_rect.TopLeft(); break;
    case 7:
    case 8: anchorOld = {old.right, old.top}; anchorNew = {m_rect.right, m_rect.top}; break;
    case 1: anchorOld = old.BottomRight(); anchorNew = m_rect.BottomRight(); break;
    default: anchorOld = {old.left, old.bottom}; anchorNew = {m_rect.left, m_rect.bottom}; break;
    }
    m_rect.OffsetRect(anchorOld - anchorNew);
    UpdateViews();
}

// ---- drawing ----

void CDrawText::DrawTracker(IObjectView* view, CDC& dc, int state)
{
    if (view != nullptr && (state == TRACKER_SELECTED || state == TRACKER_PRIMARY || state == TRACKER_SELECTED_ALT)) {
        const COLORREF colour = (m_dwFlags & OBJFLAG_NOPRINT) ? kNoPrintTrackerColor : kTrackerColor;
        const CPen oldPen = dc.SelectObject(CPen{PS_DOT, 1, colour});
        const CBrush oldBrush = dc.SelectObject(CBrush::Hollow());
        dc.Rectangle(view->DocToLogicalRect(m_rect));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    CDrawObj::DrawTracker(view, dc, state);
}

void CDrawText::Draw(CDC& dc, IObjectView* view)
{
    if (view != nullptr && view->GetCurrentToolShape() == SHAPE_TEXT) {
        // The text being typed shows in the editor's own edit box.
        const auto* documentView = dynamic_cast<const IDocumentView*>(view);
        if (documentView != nullptr && documentView->IsPrimarySelection(this))
            return;
    }
    CRect r = m_rect;
    r.NormalizeRect();
    Placement place;
    place.target = Target::View;
    place.rect = view != nullptr ? view->DocToLogicalRect(r) : r;
    place.layoutRect = r;
    place.lineGap = m_nLineGap;
    place.radius = PropertyInt(OBJPROP_ARC_RADIUS);
    place.style = TextStyleOf(*this, view, dc);
    Render(dc, view, place, GetDisplayText());
}

bool CDrawText::NoteTooLongToDraw(const CRect& device, std::string_view text)
{
    const bool arc = m_nTextMode == TEXTMODE_CIRCULAR && Utf8CharCount(text) > static_cast<std::size_t>(kMaxTextExtent);
    m_bTooLongToDraw = arc || device.Width() > kMaxTextExtent || device.Height() > kMaxTextExtent;
    return m_bTooLongToDraw;
}

void CDrawText::DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool /*strokeThinLines*/, int clockMode)
{
    m_bTooLongToDraw = false;
    const std::string text = GetPrintText(label, clockMode);
    if (text.empty())
        return;
    Placement place;
    place.target = Target::Printer;
    place.rect = DeviceRectFor(&dc, text);
    if (NoteTooLongToDraw(place.rect, text))
        return;
    place.rect.OffsetRect(origin);
    place.layoutRect = place.rect;
    place.lineGap = MmToDevice(m_nLineGap, &dc, m_pDocument, (m_nRotation & 1) == 0);
    // In the printer's units, as its device rectangle: at the label's resolution the
    // letters would miss the square of a printer that has another one.
    place.radius = MmToDevice(PropertyInt(OBJPROP_ARC_RADIUS), &dc, m_pDocument, false);
    place.style = TextStyleOf(*this, nullptr, dc);
    Render(dc, nullptr, place, text);
}

CMonoBitmap CDrawText::CreateMonoBitmap(const CLabelNo* label, int clockMode)
{
    m_bTooLongToDraw = false;
    const std::string text = GetPrintText(label, clockMode);
    if (text.empty())
        return {};
    const CRect device = DeviceRectFor(nullptr, text);
    if (NoteTooLongToDraw(device, text))
        return {};
    CDC dc = CDC::CreateMono(device.Width(), device.Height());
    if (!dc.IsValid())
        return {};
    // Fonts take the label's horizontal resolution for their height as well.
    const int dpi = LabelDpi(m_pDocument).cx;
    dc.SetResolution(dpi, dpi);
    Placement place;
    place.target = Target::Bitmap;
    place.rect = CRect(0, 0, device.Width(), device.Height());
    place.layoutRect = place.rect;
    place.lineGap = MmToDevice(m_nLineGap, nullptr, m_pDocument, (m_nRotation & 1) == 0);
    place.radius = MmToDevice(PropertyInt(OBJPROP_ARC_RADIUS), nullptr, m_pDocument, false);
    place.style = TextStyleOf(*this, nullptr, dc);
    Render(dc, nullptr, place, text);
    return dc.GetMonoBitmap();
}

void CDrawText::Render(CDC& dc, IObjectView* view, const Placement& placement, std::string_view text)
{
    const ColourState restore(dc);
    Placement place = placement;
    if (place.target == Target::Bitmap) {
        dc.SetBkMode(OPAQUE);
        const COLORREF block = IsReverse() ? kBlack : kWhite;
        dc.FillRect(place.rect, CBrush::Solid(block));
        dc.SetBkColor(block);
        dc.SetTextColor(IsReverse() ? kWhite : kBlack);
        // The letters of a circle are drawn one by one, each cell overlapping its
        // neighbours on a crowded arc: drawn opaque, each cell would erase part of the
        // letter before it. The square is white already, so they go on transparent,
        // as on screen and on paper.
        if (IsReverse() || m_nTextMode == TEXTMODE_CIRCULAR)
            dc.SetBkMode(TRANSPARENT);
        place.style.reverse = IsReverse();
    } else {
        const COLORREF colour = PrinterHasColours() ? m_crColor : kBlack;
        dc.SetBkMode(m_bTransparent ? TRANSPARENT : OPAQUE);
        dc.SetTextColor(colour);
        // On screen a resident font shows reverse only where the printer prints it so;
        // printers always get it reverse.
        const bool reverse =
            IsReverse() && (place.target == Target::Printer || ResidentFont() == nullptr ||
                            PrinterCapability(PRNCAP_REVERSE_TEXT) != 0);
        if (reverse) {
            dc.FillRect(place.rect, CBrush::Solid(colour));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(kWhite);
        } else {
            dc.SetBkColor(kWhite);
            if (m_nTextMode == TEXTMODE_CIRCULAR && !m_bTransparent) {
                dc.FillRect(place.rect, CBrush::Solid(kWhite));
                dc.SetBkMode(TRANSPARENT);
            }
        }
        place.style.reverse = reverse;
    }

    if (m_nTextMode == TEXTMODE_CIRCULAR) {
        RenderArc(dc, view, place, text);
    } else if (m_nTextMode == TEXTMODE_MULTILINE) {
        if (place.target != Target::View) {
            std::vector<CTextLineData> lines;
            LayoutLines(text, GetObjectFont(), lines);
            RenderLines(dc, view, place, lines);
        } else {
            // The lines of the last fitting, from label dots to 0.01 mm.
            const CSize dpi = LabelDpi(m_pDocument);
            std::vector<CTextLineData> lines = m_lines;
            for (auto& line : lines) {
                line.width = glyph::DotsToMm(line.width, dpi.cx);
                line.height = glyph::DotsToMm(line.height, dpi.cy);
            }
            RenderLines(dc, view, place, lines);
        }
    } else {
        const int fit = m_nAlign == TEXTALIGN_FILL ? TEXTFIT_FILL : TEXTFIT_NATURAL;
        DrawTextLine(place.style, dc, text, GetObjectFont(), place.rect, fit, PropertyInt(OBJPROP_TEXT_DOCK));
    }
}

void CDrawText::RenderLines(CDC& dc, IObjectView* view, const Placement& place,
                            const std::vector<CTextLineData>& lines)
{
    const LOGFONT lf = GetObjectFont();
    const int fit = m_nAlign == TEXTALIGN_FILL ? TEXTFIT_FILL : TEXTFIT_NATURAL;
    int k = 0;
    for (const auto& line : lines) {
        if (!line.text.empty()) {
            const CSize extent{line.width, line.height};
            const int gap = LineGap(m_nLineSpacing, place.lineGap, extent.cy);
            CRect r = PlaceTextLine(place.layoutRect, m_nRotation, m_nAlign, k, extent, gap);
            if (view != nullptr)
                r = view->DocToLogicalRect(r);
            r = MirrorLineRect(place.rect, r, place.style.mirror, m_nRotation);
            DrawTextLine(place.style, dc, line.text, lf, r, fit, TEXTDOCK_SPREAD);
        }
        ++k;
    }
}

void CDrawText::RenderArc(CDC& dc, IObjectView* view, const Placement& place, std::string_view text)
{
    const std::vector<std::string> chars = Characters(text);
    const bool inward = PropertyInt(OBJPROP_ARC_VALIGN) == 1;
    const std::vector<double> angles =
        ArcCharAngles(static_cast<int>(chars.size()), PropertyInt(OBJPROP_ARC_START), PropertyInt(OBJPROP_ARC_SPAN),
                      m_nRotation, PropertyInt(OBJPROP_ARC_HALIGN) != 0);
    const CPoint centre = place.layoutRect.CenterPoint();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const LOGFONT lf = GetObjectFont(ArcCharEscapement(angles[i], inward));
        const CSize extent =
            place.target == Target::View ? MeasureText(chars[i], lf, 0) : MeasureTextRaw(chars[i], lf, 0);
        CPoint p = ArcCharPoint(centre, place.radius, angles[i], extent, inward);
        if (view != nullptr)
            p = view->DocToLogical(p);
        DrawTextAt(place.style, dc, chars[i], lf, p.x, p.y);
    }
}

// ---- stored form and copies ----

void CDrawText::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    int* const head[] = {&m_nTextMode, &m_nReserved1, &m_nAlign, &m_nClipMode,
                         &m_nLineSpacing, &m_nLineGap, &m_nCharSpacing, &m_bUseTemplate};
    int color = static_cast<int>(m_crColor);
    int color2 = static_cast<int>(m_crColor2);
    int* const tail[] = {&m_nFontStyle, &m_nCharSet, &m_nFontSize, &m_nWidthScale, &m_nReserved2,
                         &m_bStrikeOut, &m_bUnderline, &m_nPitchAndFamily, &color, &color2};
    if (ar.IsStoring()) {
        for (const int* v : head)
            WriteInt(ar, *v);
        ar << m_strTemplate << m_strFaceName;
        for (const int* v : tail)
            WriteInt(ar, *v);
        return;
    }
    for (int* v : head)
        *v = ReadInt(ar);
    ar >> m_strTemplate >> m_strFaceName;
    for (int* v : tail)
        *v = ReadInt(ar);
    m_crColor = static_cast<COLORREF>(color);
    m_crColor2 = static_cast<COLORREF>(color2);
}

std::unique_ptr<CDrawObj> CDrawText::Clone() const
{
    auto clone = std::make_unique<CDrawText>(m_rect);
    clone->CopyFrom(*this);
    return clone;
}

void CDrawText::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    const auto* text = dynamic_cast<const CDrawText*>(&source);
    if (text == nullptr || text == this)
        return;
    m_nTextMode = text->m_nTextMode;
    m_nReserved1 = text->m_nReserved1;
    m_nAlign = text->m_nAlign;
    m_nClipMode = text->m_nClipMode;
    m_nLineSpacing = text->m_nLineSpacing;
    m_nLineGap = text->m_nLineGap;
    m_nCharSpacing = text->m_nCharSpacing;
    m_bUseTemplate = text->m_bUseTemplate;
    m_strTemplate = text->m_strTemplate;
    m_strFaceName = text->m_strFaceName;
    m_nFontStyle = text->m_nFontStyle;
    m_nCharSet = text->m_nCharSet;
    m_nFontSize = text->m_nFontSize;
    m_nWidthScale = text->m_nWidthScale;
    m_nReserved2 = text->m_nReserved2;
    m_bStrikeOut = text->m_bStrikeOut;
    m_bUnderline = text->m_bUnderline;
    m_nPitchAndFamily = text->m_nPitchAndFamily;
    m_crColor = text->m_crColor;
    m_crColor2 = text->m_crColor2;
}

bool CDrawText::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* text = dynamic_cast<const CDrawText*>(&other);
    return text != nullptr && CDrawObj::IsEqual(other) && m_nTextMode == text->m_nTextMode &&
           m_nReserved1 == text->m_nReserved1 && m_nAlign == text->m_nAlign && m_nClipMode == text->m_nClipMode &&
           m_nLineSpacing == text->m_nLineSpacing && m_nLineGap == text->m_nLineGap &&
           m_nCharSpacing == text->m_nCharSpacing && m_bUseTemplate == text->m_bUseTemplate &&
           m_strTemplate == text->m_strTemplate && m_strFaceName == text->m_strFaceName &&
           m_nFontStyle == text->m_nFontStyle && m_nCharSet == text->m_nCharSet &&
           m_nFontSize == text->m_nFontSize && m_nWidthScale == text->m_nWidthScale &&
           m_nReserved2 == text->m_nReserved2 && m_bStrikeOut == text->m_bStrikeOut &&
           m_bUnderline == text->m_bUnderline && m_nPitchAndFamily == text->m_nPitchAndFamily &&
           m_crColor == text->m_crColor && m_crColor2 == text->m_crColor2;
}

} // namespace glyph
