// Encoding, the object's rectangle, the device layout of symbol and readable line,
// drawing one label on a printer or preview, the printer bitmaps and the image
// export of CDrawBarcode.
#include "objects/BarcodeLayout.h"

#include "services/AppOptions.h"
#include "services/StringUtil.h"
#include "barcode/SymbolRender.h"
#include "barcode/SymbologyTable.h"
#include "objects/DrawBarcode.h"
#include "objects/ObjectText.h"
#include "objects/ObjectUnits.h"
#include "objects/PrintForm.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace glyph {

namespace {

// Character height of the export's text line, in module widths.
constexpr int kExportTextModules = 12;

// Odd quarter turns (1 and 3) run the reading direction vertically, so the symbol's width and
// height trade roles.
bool IsTurned(int rotation) { return (rotation & 1) != 0; }

// The symbologies whose own symbol is the whole export picture: the library draws
// the EAN/UPC digits, and 2D symbols carry no readable line.
bool ExportsSymbolAlone(int symbology)
{
    switch (symbology) {
    case SYM_EAN13: case SYM_UPCA: case SYM_EAN8: case SYM_UPCE:
    case SYM_PDF417: case SYM_QRCODE: case SYM_DATAMATRIX: case SYM_HANXIN:
        return true;
    default:
        return false;
    }
}

// Depends on the order of the symbology codes: every code from SYM_CODE39 to SYM_DATABAR has a
// renderer except the run from SYM_CODE39_FULL to SYM_ADDON5, so placing a new code in either
// range changes the answer.
bool HasRenderer(int symbology)
{
    return symbology >= SYM_CODE39 && symbology <= SYM_DATABAR &&
           !(symbology >= SYM_CODE39_FULL && symbology <= SYM_ADDON5);
}

// The library request of an encoding; false when nothing can be encoded.
bool BuildRequest(const CDrawBarcode& b, std::string_view prepared, int dpi, int rotation, int height, int module,
                  std::string& bytes, SymbolRequest& r)
{
    // An empty text or a symbology without a renderer fails before bytes or r are touched, so
    // EncodeBitmap and EncodeGeometry return an empty result.
    if (prepared.empty() || !HasRenderer(b.m_nSymbology))
        return false;
    const CSize label = LabelDpi(b.m_pDocument);
    // A dpi of 0 means the label's own resolution, taken per axis; an explicit dpi is used for
    // both axes.
    const int xDpi = dpi == 0 ? label.cx : dpi;
    const int yDpi = dpi == 0 ? label.cy : dpi;
    // Negative rotation, height or module stand for the object's stored values, which is what the
    // display and print paths ask for by passing -1.
    if (rotation < 0)
        rotation = b.m_nRotation;
    if (height < 0)
        height = b.m_nHeight;
    if (module < 0)
        module = b.m_nModuleWidth;
    // Narrow bar in dots is module units times dots per inch over kModuleUnitsPerInch, so a module
    // of one hundredth of kModuleUnitsPerInch at 300 dpi gives 3 dots; m_nRatio is the wide bar as
    // a percentage of that, so 250 turns 4 narrow dots into 10.
    const int narrow = MulDiv(module, xDpi, kModuleUnitsPerInch);
    const int wide = MulDiv(narrow, b.m_nRatio, 100);

    // r.data points into bytes, so the caller's string has to outlive every library call made with
    // r, which is why bytes is an out-parameter.
    bytes = b.GetSymbolBytes(prepared, AppOptions().m_n2DBarcodeCode != 0);
    r.data = bytes.c_str();
    r.length = static_cast<int>(bytes.size());
    r.narrow = narrow;
    r.wide = wide;
    r.height = MmToDots(height, yDpi);
    // Only the low two bits count: rotation 5 gives 90 degrees and 3 gives 270.
    r.rotation = 90 * (rotation & 3);
    // Mirror mode 3 draws unmirrored, as the object's text does.
    const int mirror = b.GetMirrorMode();
    r.mirror = mirror == 3 ? 0 : mirror;
    const bool eanUpc = b.m_nSymbology == SYM_EAN13 || b.m_nSymbology == SYM_UPCA || b.m_nSymbology == SYM_EAN8 ||
                        b.m_nSymbology == SYM_UPCE;
    // Only EAN/UPC ask the library to draw its own digits, and only when the object shows a text
    // line; every other symbology's readable line is laid out and drawn separately.
    r.flags = eanUpc && b.m_nTextPosition != BCTEXT_NONE ? SYM_TEXT_DIGITS : SYM_TEXT_NONE;
    r.code128Mode = b.GetCode128Mode();
    r.addOn = b.m_nAddOn;
    r.bearerKind = b.m_nItf14Bearer;
    r.bearerWidth = b.m_nItf14BearerWidth;
    r.bearerQuiet = b.m_nItf14Option3;
    r.rows = b.m_nPdfRows;
    r.columns = b.m_nPdfColumns;
    r.compact = b.m_bPdfCompact;
    r.version = b.m_nHanXinVersion;
    r.dataBarOptions = b.GetDataBarOptions();
    // PDF417 reuses the wide bar width as its row height, so m_nHeight has no effect on it, and
    // its stored error level is one above the library's; Han Xin's stored level is one below; QR
    // passes through unchanged.
    switch (b.m_nSymbology) {
    case SYM_PDF417:
        r.height = wide; // row height
        r.level = WrappingAdd(b.m_nPdfEcc, -1);
        break;
    case SYM_QRCODE:
        r.level = b.m_nQrEcc;
        break;
    case SYM_HANXIN:
        r.level = WrappingAdd(b.m_nHanXinEcc, 1);
        break;
    default:
        break;
    }
    return true;
}

// Saturates a 64-bit coordinate into the int range, so INT_MAX + 10 becomes INT_MAX.
int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

CSize SizeOf(const CMonoBitmap& bitmap) { return {bitmap.Width(), bitmap.Height()}; }

// Rescales each axis by its own resolution ratio: 300 label dots at 300 dpi become 96 on a 96 dpi
// preview. Equal resolutions return the size untouched.
CSize ScaleToDevice(CSize size, CSize from, CSize to)
{
    if (from == to)
        return size;
    return {MulDiv(size.cx, to.cx, from.cx), MulDiv(size.cy, to.cy, from.cy)};
}

} // namespace

// ---- layout arithmetic ----

BarcodeRects LayoutBarcode(const BarcodeLayoutInput& in)
{
    const CRect& r = in.bounds;
    const int rotation = in.rotation & 3;
    const bool turned = IsTurned(rotation);
    // Length and thickness are the symbol's extent along and across the reading direction; quarter
    // turns take them from height and width. The text size already arrives as length, then height.
    const int length = turned ? in.symbol.cy : in.symbol.cx;    // L
    const int thickness = turned ? in.symbol.cx : in.symbol.cy; // T
    const int a = in.text.cx;
    const int j = in.text.cy;
    // P is the span the centring works in: the longer of text and symbol, except under spread,
    // where the text is stretched to the symbol's length.
    const int total = in.align != BCALIGN_SPREAD && a > length ? a : length; // P

    // Along the reading direction: the text span and where the symbol starts.
    int textStart = 0;
    int textLength = a;
    int symbolStart = 0;
    const int first = turned ? r.top : r.left;
    const int last = turned ? r.bottom : r.right;
    // Rotations 0 and 3 read from the first coordinate, 1 and 2 from the last.
    const bool fromFirst = rotation == 0 || rotation == 3;
    // Start and end put both items at the reading edge or at its opposite. Rotations 1 and 2 read
    // from the last coordinate, so their starts are last minus the item's length.
    switch (in.align) {
    case BCALIGN_START:
        textStart = fromFirst ? first : last - a;
        symbolStart = fromFirst ? first : last - length;
        break;
    case BCALIGN_END:
        textStart = fromFirst ? last - a : first;
        symbolStart = fromFirst ? last - length : first;
        break;
    case BCALIGN_SPREAD:
        textLength = length;
        textStart = rotation == 1 ? last - length : first;
        symbolStart = first;
        break;
    default: // centred
        // Example: a text of 100 and a symbol of 60 give P 100, with the text at first and the
        // symbol at first + 20.
        textStart = first + (total - a) / 2;
        symbolStart = first + (total - length) / 2;
        break;
    }

    // Across it: the text span and where the symbol starts. The text sits at the
    // first coordinate when it is above in rotations 0 and 1, or below in 2 and 3.
    const int near = turned ? r.left : r.top;
    const int far = turned ? r.right : r.bottom;
    // Example: rotation 0 with the text above, top 0, bottom 100, text height 20 and symbol
    // thickness 70 puts the text at 0 to 20 and the symbol at 30 to 100, flush with the far edge.
    // A text on the far side runs from the symbol plus the gap to the far edge.
    const bool textNear = in.above == (rotation == 0 || rotation == 1);
    const int crossStart = textNear ? near : near + in.gap + thickness;
    const int crossEnd = textNear ? near + j : far;
    const int symbolCross = textNear ? far - thickness : near;

    BarcodeRects out;
    // CRect takes left, top, right and bottom, so turned layouts put the cross coordinates on x
    // and the reading ones on y.
    if (turned) {
        out.symbol = CRect(symbolCross, symbolStart, symbolCross + in.symbol.cx, symbolStart + in.symbol.cy);
        out.text = CRect(crossStart, textStart, crossEnd, textStart + textLength);
    } else {
        out.symbol = CRect(symbolStart, symbolCross, symbolStart + in.symbol.cx, symbolCross + in.symbol.cy);
        out.text = CRect(textStart, crossStart, textStart + textLength, crossEnd);
    }

    CRect u;
    u.UnionRect(out.symbol, out.text);
    // The anchor moves symbol and text together. Horizontal 1 puts the union's right edge on the
    // bounds' right edge, and 2 shifts it by half the difference of the widths. Vertically the
    // codes differ: 1 shifts by half the height difference and 2 puts the union on the bottom
    // edge. Any other value leaves it in place.
    const int dx = in.anchorH == 1   ? r.right - u.right
                   : in.anchorH == 2 ? (r.right + u.left - r.left - u.right) / 2
                                     : 0;
    const int dy = in.anchorV == 1   ? (u.top + r.bottom - r.top - u.bottom) / 2
                   : in.anchorV == 2 ? r.bottom - u.bottom
                                     : 0;
    out.symbol.OffsetRect(dx, dy);
    out.text.OffsetRect(dx, dy);
    out.whole.UnionRect(out.symbol, out.text);
    return out;
}

// Reflects each rectangle about the middle of whole across the reading direction. With whole from
// 0 to 100, a text at 0 to 20 and a symbol at 30 to 100 become 80 to 100 and 0 to 70, keeping the
// gap of 10.
void SwapAcrossReading(BarcodeRects& rects, int rotation)
{
    const CRect& w = rects.whole;
    for (CRect* r : {&rects.symbol, &rects.text}) {
        if (IsTurned(rotation))
            r->SetRect(w.left + w.right - r->right, r->top, w.left + w.right - r->left, r->bottom);
        else
            r->SetRect(r->left, w.top + w.bottom - r->bottom, r->right, w.top + w.bottom - r->top);
    }
}

void DrawSymbolBitmap(CDC& dc, const CMonoBitmap& symbol, const CRect& r, COLORREF ink, bool transparent)
{
    const int w = r.Width();
    const int h = r.Height();
    const int sw = symbol.Width();
    const int sh = symbol.Height();
    // Opaque: a single copy, where the usual GDI mapping of a mono source turns 0 bits into the
    // text colour and 1 bits into the background colour.
    if (!transparent) {
        dc.StretchBlt(r.left, r.top, w, h, symbol, 0, 0, sw, sh, SRCCOPY);
        return;
    }
    // Black ink on a transparent object: the AND leaves the ground under the white bits and
    // blackens it under the bars.
    if (ink == kBlack) {
        dc.StretchBlt(r.left, r.top, w, h, symbol, 0, 0, sw, sh, SRCAND);
        return;
    }
    // Other inks take three passes with the same stretch, so their pixels line up. The gaps are
    // XORed twice with the same background colour and come back unchanged. The bars are cleared to
    // black by the mask and then XORed with ink, ending in ink. On return the text colour is ink
    // and the background colour is the one found on entry.
    const COLORREF background = dc.GetBkColor();
    dc.StretchBlt(r.left, r.top, w, h, symbol, 0, 0, sw, sh, SRCINVERT);
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
    dc.StretchBlt(r.left, r.top, w, h, symbol, 0, 0, sw, sh, SRCAND);
    dc.SetBkColor(background);
    dc.SetTextColor(ink);
    dc.StretchBlt(r.left, r.top, w, h, symbol, 0, 0, sw, sh, SRCINVERT);
}

// ---- encoding ----

CMonoBitmap CDrawBarcode::EncodeBitmap(std::string_view prepared, int dpi, int rotation, int height, int module) const
{
    std::string bytes;
    SymbolRequest request;
    if (!BuildRequest(*this, prepared, dpi, rotation, height, module, bytes, request))
        return {};
    // A failed render gives an empty bitmap, just as a request that could not be built does.
    SymbolBitmap symbol = RenderSymbol(m_nSymbology, request);
    return symbol ? std::move(*symbol) : CMonoBitmap();
}

CSize CDrawBarcode::EncodeGeometry(std::string_view prepared, int dpi, int rotation, int height, int module) const
{
    std::string bytes;
    SymbolRequest request;
    CSize size;
    // Measures without rendering; a zero from MeasureSymbol means failure and gives an empty size.
    if (!BuildRequest(*this, prepared, dpi, rotation, height, module, bytes, request) ||
        MeasureSymbol(&size, m_nSymbology, request) == 0)
        return {};
    return size;
}

void CDrawBarcode::RebuildSymbolBitmap()
{
    std::string text = GetDisplayText();
    const SymbologyEntry* entry = FindSymbology(m_nSymbology);
    // Symbologies whose table entry has a linear routine are only measured here, and their text
    // waits in m_pendingDisplay until the first GetDisplayBitmap. Others are encoded at once, and
    // their size is taken from the bitmap.
    if (entry != nullptr && entry->linear != nullptr) {
        // The old bitmap is dropped so that a symbol for earlier data is never returned.
        m_hDisplayBitmap = CMonoBitmap();
        m_sizeDisplay = EncodeGeometry(text, 0, -1, -1, -1);
        m_pendingDisplay.reset();
        // A symbol that measures empty leaves nothing pending, so the display bitmap stays empty.
        // text is moved only after EncodeGeometry has used it.
        if (m_sizeDisplay.cx > 0 && m_sizeDisplay.cy > 0)
            m_pendingDisplay = std::move(text);
        return;
    }
    m_pendingDisplay.reset();
    m_hDisplayBitmap = EncodeBitmap(text, 0, -1, -1, -1);
    m_sizeDisplay = SizeOf(m_hDisplayBitmap);
}

const CMonoBitmap& CDrawBarcode::GetDisplayBitmap() const
{
    // Encodes the pending text once and then clears it, so later calls reuse the bitmap; this
    // const method therefore changes both members.
    if (m_pendingDisplay) {
        m_hDisplayBitmap = EncodeBitmap(*m_pendingDisplay, 0, -1, -1, -1);
        m_pendingDisplay.reset();
    }
    return m_hDisplayBitmap;
}

// ---- the object's rectangle ----

void CDrawBarcode::RecalcRect()
{
    int tw = 0;
    int th = 0;
    if (HasTextLine()) {
        LOGFONT font = GetObjectFont();
        // Escapement and orientation are cleared so that the extent is the line's unrotated length
        // and height.
        font.lfEscapement = font.lfOrientation = 0;
        const CSize extent = MeasureText(GetDisplayReadableText(), font, m_nCharSpacing);
        // A spread line is stretched to the symbol, so its length never widens the object.
        tw = m_nTextAlign == BCALIGN_SPREAD ? 0 : extent.cx;
        th = extent.cy;
    }
    RebuildSymbolBitmap();
    m_nSymbolOffset = 0;
    // Without a symbol the rectangle is left as it was.
    if (m_sizeDisplay.cx <= 0 || m_sizeDisplay.cy <= 0)
        return;

    const CSize bitmap = DotsToMm(m_sizeDisplay);
    const bool turned = IsTurned(m_nRotation);
    int length = turned ? bitmap.cy : bitmap.cx;
    const int symbolThickness = turned ? bitmap.cx : bitmap.cy;
    // A line longer than the symbol sets the object's length and offsets the symbol by the
    // alignment: a symbol of 30 under a line of 50 is offset 20 for end, 10 for centre and 0
    // otherwise.
    if (tw > length) {
        m_nSymbolOffset = m_nTextAlign == BCALIGN_END ? tw - length : m_nTextAlign == BCALIGN_CENTER ? (tw - length) / 2 : 0;
        length = tw;
    }
    // A 2D symbol's height is its own thickness, which is written back to m_nHeight; linear
    // symbols keep the stored height.
    if (IsTwoDimensional())
        m_nHeight = symbolThickness;
    std::int64_t thickness = IsTwoDimensional() ? symbolThickness : m_nHeight;
    // A text line adds its height plus the gap across the reading direction, and quarter turns
    // then swap width and height.
    if (th > 0)
        thickness += std::int64_t{th} + m_nTextGap;
    const std::int64_t width = turned ? thickness : length;
    const std::int64_t height = turned ? length : thickness;

    // In 64 bits, then held within the int range: a gap or position read from a file
    // can be anything.
    const CRect r = m_rect.Normalized();
    std::int64_t left = r.left;
    std::int64_t top = r.top;
    // Horizontal anchor 1 keeps the right edge and 2 keeps the centre; vertical anchor 1 keeps the
    // middle and 2 keeps the bottom. Any other value keeps the left or top edge.
    switch (AtoI(GetProperty(OBJPROP_ANCHOR_H))) {
    case 1:
        left = std::int64_t{r.right} - width;
        break;
    case 2:
        left = (std::int64_t{r.left} + r.right) / 2 - width / 2;
        break;
    default:
        break;
    }
    switch (AtoI(GetProperty(OBJPROP_ANCHOR_V))) {
    case 1:
        top = (std::int64_t{r.top} + r.bottom) / 2 - height / 2;
        break;
    case 2:
        top = std::int64_t{r.bottom} - height;
        break;
    default:
        break;
    }
    m_rect = CRect(ClampToInt(left), ClampToInt(top), ClampToInt(left + width), ClampToInt(top + height));
}

// ---- device layout ----

BarcodeRects CDrawBarcode::CalcLayout(const CDC* dc, const CLabelNo* label, int clockMode)
{
    const std::string prepared = GetPrintText(label, clockMode);
    // Lays out with the measured symbol size only, so no bitmap is rendered.
    return LayoutTexts(dc, EncodeGeometry(prepared, 0, -1, -1, -1), MakeReadableText(prepared));
}

BarcodeRects CDrawBarcode::LayoutTexts(const CDC* dc, CSize symbolDots, std::string_view readable,
                                       bool deviceSymbol)
{
    const CSize labelDpi = SafeLabelDpi();
    // Without a context the layout is in label dots, which is what the printer bitmaps need.
    const CSize deviceDpi = dc != nullptr ? DeviceDpi(dc, m_pDocument) : labelDpi;
    BarcodeLayoutInput in;
    in.bounds = MmToDeviceRect(m_rect.Normalized(), deviceDpi);
    in.gap = MmToDots(m_nTextGap, deviceDpi.cy);
    // Symbol and text are measured in label dots; a device of another resolution
    // (a preview) gets them at its own scale.
    in.symbol = deviceSymbol ? symbolDots : ScaleToDevice(symbolDots, labelDpi, deviceDpi);
    if (HasTextLine() && !readable.empty()) {
        LOGFONT font = GetObjectFont();
        font.lfEscapement = font.lfOrientation = 0;
        const CSize text = MeasureTextRaw(readable, font, m_nCharSpacing);
        // The line is measured unrotated. On a quarter turn its length runs along y, so the length
        // is scaled by the vertical ratio and the height by the horizontal one, keeping the
        // length-then-height order LayoutBarcode expects.
        in.text = IsTurned(m_nRotation) ? ScaleToDevice(text, {labelDpi.cy, labelDpi.cx}, {deviceDpi.cy, deviceDpi.cx})
                                        : ScaleToDevice(text, labelDpi, deviceDpi);
    }
    in.rotation = m_nRotation;
    in.align = m_nTextAlign;
    in.above = m_nTextPosition == BCTEXT_ABOVE;
    in.anchorH = AtoI(GetProperty(OBJPROP_ANCHOR_H));
    in.anchorV = AtoI(GetProperty(OBJPROP_ANCHOR_V));
    return LayoutBarcode(in);
}

// ---- one label on a printer or preview ----

void CDrawBarcode::DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool /*strokeThinLines*/,
                                int clockMode)
{
    const std::string prepared = GetPrintText(label, clockMode);
    if (prepared.empty())
        return;
    const std::string readable = MakeReadableText(prepared);
    // Colour reaches the output only on colour printers; otherwise everything is drawn in black.
    const COLORREF colour = PrinterHasColours() ? m_crColor : kBlack;
    const int oldMode = dc.SetBkMode(m_bTransparent != 0 ? TRANSPARENT : OPAQUE);
    const COLORREF oldText = dc.SetTextColor(colour);
    const COLORREF oldBackground = dc.GetBkColor();

    // One encoding per label gives both the symbol and its size for the layout. A
    // device of another resolution than the label's (a printer's dot grid) gets the
    // symbol encoded in its own dots, whole dots per module and at least one, never
    // a symbol of label dots stretched onto it.
    const CSize deviceDpi = DeviceDpi(&dc, m_pDocument);
    // Own dots are used only for a square device resolution that differs from the label's.
    const bool ownDots = deviceDpi != SafeLabelDpi() && deviceDpi.cx == deviceDpi.cy && deviceDpi.cx > 0;
    // Ceiling division gives the smallest module in units whose MulDiv by dpi over
    // kModuleUnitsPerInch still reaches one dot.
    const int smallestModule = ownDots ? (kModuleUnitsPerInch + deviceDpi.cx - 1) / deviceDpi.cx : 0;
    const CMonoBitmap symbol =
        ownDots ? EncodeBitmap(prepared, deviceDpi.cx, -1, -1, std::max(m_nModuleWidth, smallestModule))
                : EncodeBitmap(prepared, 0, -1, -1, -1);
    // The layout takes the real bitmap's size, and ownDots tells it that this size is already in
    // device dots.
    BarcodeRects rects = LayoutTexts(&dc, SizeOf(symbol), readable, ownDots);
    // origin places the label on the page; all three rectangles move together, so whole stays
    // their union.
    for (CRect* r : {&rects.whole, &rects.symbol, &rects.text})
        r->OffsetRect(origin);

    const bool reverse = (m_nFontStyle & BCSTYLE_REVERSE) != 0;
    COLORREF ink = colour;
    // Reverse fills the whole block and draws both symbol and line on it in white; transparent
    // mode keeps the fill behind the glyphs.
    if (reverse) {
        // The block takes the drawing colour: black unless the printer prints colour.
        dc.FillSolidRect(rects.whole, colour);
        dc.SetBkColor(colour);
        dc.SetBkMode(TRANSPARENT);
        ink = kWhite;
        dc.SetTextColor(ink);
    } else {
        dc.SetBkColor(kWhite);
    }
    // The swap happens after layout and the origin shift, so it stays inside the placed whole
    // rectangle.
    if (GetMirrorMode() == 2)
        SwapAcrossReading(rects, m_nRotation);
    if (!symbol.IsEmpty())
        DrawSymbolBitmap(dc, symbol, rects.symbol, ink, m_bTransparent != 0);
    if (HasTextLine()) {
        ObjectTextStyle style = TextStyleOf(*this, nullptr, dc);
        style.reverse = reverse;
        DrawTextLine(style, dc, readable, GetObjectFont(), rects.text,
                     m_nTextAlign == BCALIGN_SPREAD ? TEXTFIT_FILL : TEXTFIT_NATURAL, TEXTDOCK_SPREAD);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBackground);
}

// ---- printer bitmaps ----

CMonoBitmap CDrawBarcode::CreateMonoBitmap(const CLabelNo* label, int clockMode)
{
    // Only the whole, text-only and symbol-only print forms produce a bitmap; any other form, or
    // an empty print text, gives an empty one.
    if (m_nPrintForm != PRINTFORM_WHOLE && m_nPrintForm != PRINTFORM_TEXT_GRAPHIC &&
        m_nPrintForm != PRINTFORM_SYMBOL_GRAPHIC)
        return {};
    const std::string prepared = GetPrintText(label, clockMode);
    if (prepared.empty())
        return {};
    if (m_nPrintForm == PRINTFORM_SYMBOL_GRAPHIC)
        return EncodeBitmap(prepared, 0, -1, -1, -1);

    const std::string readable = MakeReadableText(prepared);
    if (m_nPrintForm == PRINTFORM_TEXT_GRAPHIC) {
        if (!HasTextLine())
            return {};
        // The text-only form needs the layout only for the line's rectangle, so the symbol is
        // measured rather than rendered.
        const BarcodeRects rects = LayoutTexts(nullptr, EncodeGeometry(prepared, 0, -1, -1, -1), readable);
        return CreateTextBitmap(readable, GetObjectFont(), rects.text);
    }

    const CMonoBitmap symbol = EncodeBitmap(prepared, 0, -1, -1, -1);
    // A null context lays out in label dots, the resolution the symbol was encoded in, so each
    // part is blitted unscaled at its own size.
    BarcodeRects rects = LayoutTexts(nullptr, SizeOf(symbol), readable);

    const CRect& whole = rects.whole;
    if (whole.IsRectEmpty())
        return {};
    const bool reverse = (m_nFontStyle & BCSTYLE_REVERSE) != 0;
    CDC dc = CDC::CreateMono(whole.Width(), whole.Height());
    // Reverse starts from an all-black block.
    if (reverse)
        dc.PatBlt(0, 0, whole.Width(), whole.Height(), BLACKNESS);
    if (GetMirrorMode() == 2)
        SwapAcrossReading(rects, m_nRotation);
    // NOTSRCCOPY inverts each part, so bars and glyphs come out white and their white ground turns
    // black to match the block; transparent objects AND, which keeps what is already there under
    // the white.
    const DWORD rop = reverse ? NOTSRCCOPY : m_bTransparent != 0 ? SRCAND : SRCCOPY;
    // Offsets are taken from whole's top-left corner, which is the bitmap's origin.
    const auto place = [&](const CMonoBitmap& part, const CRect& at) {
        if (!part.IsEmpty())
            dc.BitBlt(at.left - whole.left, at.top - whole.top, part.Width(), part.Height(), part, 0, 0, rop);
    };
    place(symbol, rects.symbol);
    if (HasTextLine())
        place(CreateTextBitmap(readable, GetObjectFont(), rects.text), rects.text);
    return dc.GetMonoBitmap();
}

CMonoBitmap CDrawBarcode::CreateTextBitmap(std::string_view text, const LOGFONT& objectFont, const CRect& rect,
                                           int dpi) const
{
    const CRect r = rect.Normalized();
    // Empty text or an empty rectangle gives an empty bitmap; a dpi of 0 means the label's
    // horizontal resolution.
    if (text.empty() || r.IsRectEmpty())
        return {};
    if (dpi == 0)
        dpi = SafeLabelDpi().cx;
    // The context takes the printer's resolution, so that the font has the
    // printer's size in pixels.
    CDC dc = CDC::CreateMono(r.Width(), r.Height());
    dc.SetResolution(dpi, dpi);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kWhite);
    dc.SetTextColor(kBlack);
    const ObjectTextStyle style = TextStyleOf(*this, nullptr, dc);
    // The line is drawn at the bitmap's origin in a rectangle of the same size, and spread
    // alignment fills the width.
    DrawTextLine(style, dc, text, objectFont, CRect(0, 0, r.Width(), r.Height()),
                 m_nTextAlign == BCALIGN_SPREAD ? TEXTFIT_FILL : TEXTFIT_NATURAL, TEXTDOCK_SPREAD);
    return dc.GetMonoBitmap();
}

// ---- image export ----

CMonoBitmap CDrawBarcode::CreateSymbolBitmap(int dpi, int module, int height, int rotation)
{
    // The print text comes from a default-constructed label number.
    const CLabelNo label;
    const std::string prepared = GetPrintText(&label);
    if (prepared.empty())
        return {};
    CMonoBitmap symbol = EncodeBitmap(prepared, dpi, rotation, height, module);
    // For an empty encoding, or a symbology that exports alone, the symbol is the whole result.
    if (symbol.IsEmpty() || ExportsSymbolAlone(m_nSymbology))
        return symbol;

    // The line's height follows the module in dots at the export resolution: a 3-dot module gives
    // 12 × 3 = 36, which is passed negated.
    const int moduleDots = MulDiv(module < 0 ? m_nModuleWidth : module, dpi == 0 ? SafeLabelDpi().cx : dpi,
                                  kModuleUnitsPerInch);
    const SymbolBitmap text = SymRenderText(MakeReadableText(prepared).c_str(), m_strFaceName.c_str(),
                                            -kExportTextModules * moduleDots, 0, FW_NORMAL, 0);
    // If the line cannot be rendered, the symbol is returned without it.
    if (!text)
        return symbol;
    // The picture is as wide as the wider part, with the symbol on top and the line below, each
    // centred: a 200-dot symbol over a 150-dot line puts the line at x 25.
    const int width = std::max(symbol.Width(), text->Width());
    CDC dc = CDC::CreateMono(width, symbol.Height() + text->Height());
    dc.BitBlt((width - symbol.Width()) / 2, 0, symbol.Width(), symbol.Height(), symbol, 0, 0, SRCCOPY);
    dc.BitBlt((width - text->Width()) / 2, symbol.Height(), text->Width(), text->Height(), *text, 0, 0, SRCCOPY);
    return dc.GetMonoBitmap();
}

CSize CDrawBarcode::GetSymbolSize(int dpi, int module, int height, int rotation)
{
    const CLabelNo label;
    const std::string prepared = GetPrintText(&label);
    if (prepared.empty())
        return {};
    // Measures only the encoded symbol; the line that CreateSymbolBitmap adds below it for the
    // other symbologies is not counted.
    return EncodeGeometry(prepared, dpi, rotation, height, module);
}

} // namespace glyph
