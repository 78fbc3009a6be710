// A device context in the manner of GDI over cairo, pango and fontconfig. One class
// draws on every target the program has: a monochrome bitmap (printer graphics,
// 1 bit per pixel, no antialiasing), a colour image, a PDF file (driver-mode
// printing) and a cairo context owned by someone else (the editor's window).
//
// Coordinates are logical units that map to device pixels one to one (MM_TEXT),
// shifted by the window and viewport origins. A shape given by a rectangle covers
// the pixels [left, right) x [top, bottom); a line excludes its last pixel.
// Pens, brushes and fonts are values: SelectObject copies them into the context
// and hands back the previous one for restoring.
#pragma once

#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/MonoSurface.h"

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

struct BlitTarget;

class CDC {
public:
    // The resolution of a memory context "compatible with the screen".
    static constexpr int kScreenDpi = 96;

    // A context without a surface: measures text at the screen's resolution and
    // draws nothing.
    CDC();
    ~CDC();
    CDC(CDC&& other) noexcept;
    CDC& operator=(CDC&& other) noexcept;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A monochrome memory context of width x height pixels, all white.
    static CDC CreateMono(int width, int height);
    // A monochrome memory context holding a copy of the bitmap.
    static CDC FromMonoBitmap(const CMonoBitmap& bitmap);
    // A colour (ARGB32) memory context filled with `fill`.
    static CDC CreateColor(int width, int height, COLORREF fill = kWhite);
    // A colour memory context like CreateColor's, its pixels kept where `target` (a
    // window's surface) can take them from without a copy: for an X window an image
    // shared with the X server. A plain memory image when the target has no such kind.
    static CDC CreateColorFor(cairo_surface_t* target, int width, int height, COLORREF fill = kWhite);
    // A PDF file whose device units are dots at dpiX x dpiY; the first page is
    // widthPt x heightPt points. Check IsValid: a file that cannot be written fails.
    static CDC CreatePdf(const std::string& path, double widthPt, double heightPt, int dpiX, int dpiY);
    // The same PDF written to an open file from its current position; the descriptor
    // stays the caller's (the context writes through a duplicate of it, which Close
    // closes), so the file is read back without opening its name again.
    static CDC CreatePdfOnDescriptor(int fd, double widthPt, double heightPt, int dpiX, int dpiY);
    // Draws on a borrowed cairo context; its current transformation maps the
    // context's device units. The context must outlive this object.
    static CDC AttachCairo(cairo_t* cr, int dpiX = kScreenDpi, int dpiY = kScreenDpi);
    // A memory context of the same kind as this one (monochrome stays monochrome,
    // every other kind becomes colour), at this one's resolution, filled white.
    CDC CreateCompatibleDC(int width, int height) const;

    bool IsValid() const;
    bool IsMono() const;
    bool IsVector() const;   // PDF or a borrowed cairo context: pixels cannot be read back
    // Pixel size of a memory context; 0 for other kinds.
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The pixels of a memory context as a monochrome bitmap: a monochrome context
    // as it stands, a colour one by the colour-to-monochrome rule (pixels of the
    // background colour become white). Empty for vector contexts.
    CMonoBitmap GetMonoBitmap() const;
    // The colour at a device pixel of a memory context; white outside or for vector contexts.
    COLORREF GetPixel(int x, int y) const;
    // The image surface of a memory context (owned by the context), else null.
    cairo_surface_t* GetSurface() const { return m_surface.get(); }

    // PDF pages: EndPage finishes the current page; a later page may take a new size.
    bool EndPage();
    void SetPageSize(double widthPt, double heightPt);
    // Finishes a PDF file; false when it could not be written completely.
    bool Close();
    // Why the PDF file could not be created or written (an errno value); 0 when the
    // system reported no failure.
    int GetWriteError() const;

    // Device capabilities (LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES, PHYSICALWIDTH,
    // PHYSICALHEIGHT, PHYSICALOFFSETX, PHYSICALOFFSETY, BITSPIXEL); 0 for others.
    int GetDeviceCaps(int index) const;
    void SetResolution(int dpiX, int dpiY);
    // The paper and the printable area's offset on it, for printer contexts.
    void SetPhysicalPage(CSize paper, CPoint printableOffset);

    // Logical to device: device = logical - window origin + viewport origin.
    CPoint SetViewportOrg(CPoint org);
    CPoint SetWindowOrg(CPoint org);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    CPoint GetWindowOrg() const { return m_state.windowOrg; }
    void LPtoDP(std::span<CPoint> points) const;
    void DPtoLP(std::span<CPoint> points) const;
    void LPtoDP(CRect& rect) const;
    void DPtoLP(CRect& rect) const;

    // Clipping. Every drawing call draws only inside the clip region, which is kept in
    // device units: origins set later do not move it. A fresh context clips nothing.
    // IntersectClipRect keeps the part of the region inside the rectangle (logical
    // units, normalised first), ExcludeClipRect the part outside it; both answer the
    // kind of region left (NULLREGION, SIMPLEREGION, COMPLEXREGION), or ERROR, leaving
    // the region as it was, when it would need more than kMaxClipRects rectangles.
    // A region begins as the page or the memory context's pixels where the context
    // has a size, else as the whole plane.
    static constexpr std::size_t kMaxClipRects = 1000;
    int IntersectClipRect(const CRect& r);
    int ExcludeClipRect(const CRect& r);
    // Drops the clip region.
    void SelectClipRgn(std::nullptr_t) { ResetClip(); }
    void ResetClip();

    // SaveDC keeps the drawing attributes (pen, brush, font, origins, current
    // position, background mode and colour, text colour and alignment, stretch, fill
    // and mixing modes, brush origin and clip region) and answers their level, 1 for the
    // first save; RestoreDC(n) takes back the ones kept at level n and drops every
    // later level; a negative n counts back from the last (-1: the last save).
    // False, changing nothing, for a level that was not saved.
    int SaveDC();
    bool RestoreDC(int saved);

    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    const CPen& GetCurrentPen() const { return m_state.pen; }
    const CBrush& GetCurrentBrush() const { return m_state.brush; }
    const CFont& GetCurrentFont() const { return m_state.font; }

    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    // The stretch mode (BLACKONWHITE, COLORONCOLOR or HALFTONE; other values are
    // refused with 0) answering the previous one. It only matters where a colour
    // picture drawn by StretchDIBits or TransparentDIBits lands on a monochrome
    // context: in HALFTONE mode its pixels are dithered by their brightness with an
    // 8 x 8 ordered pattern, elsewhere converted as StretchDIBits says.
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }
    // The device pixel where the halftone pattern starts (0, 0 by default). A bitmap
    // made for a place on a larger page sets it to minus that place, so its pattern
    // lines up with the page's.
    CPoint SetBrushOrg(CPoint org);
    CPoint GetBrushOrg() const { return m_state.brushOrg; }
    // Smooth edges; off for monochrome and memory contexts unless asked, on for the others.
    void SetAntialias(bool on) { m_antialias = on; }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    bool Polyline(std::span<const CPoint> points);
    // How the lines and fills of the shape calls (LineTo, Polyline, Polygon,
    // PolyPolygon, Rectangle, RoundRect, Ellipse, Arc, Pie, Chord) mix with the
    // picture: R2_COPYPEN (the default) paints over it; text, FillRect, PatBlt and the
    // transfers never mix. Answers the previous mode; 0 (and no change) for values
    // outside R2_BLACK..R2_WHITE.
    // Exact on memory contexts, colour and monochrome, for all sixteen modes (the
    // shape is drawn into a coverage mask and the pixels under it are mixed bit by
    // bit). On PDF and borrowed contexts R2_BLACK, R2_WHITE, R2_NOP, R2_COPYPEN and
    // R2_NOT are exact and R2_XORPEN is a difference blend, exact where each of the
    // pen's red, green and blue is 0 or 255; the other modes paint as R2_COPYPEN there.
    int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }
    // ALTERNATE (the default) or WINDING: how Polygon and PolyPolygon fill outlines
    // that cross themselves or each other. Answers the previous mode; 0 (and no change)
    // for other values.
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFillMode; }
    // Filled with the brush (by the fill mode) and outlined with the pen.
    bool Polygon(std::span<const CPoint> points);
    // counts.size() polygons whose points follow one another in `points`: filled
    // together as one shape (a polygon inside another makes a hole in ALTERNATE mode)
    // and each outlined with the pen. False, drawing nothing, when a count is below 2
    // or the counts ask for more points than there are.
    bool PolyPolygon(std::span<const CPoint> points, std::span<const int> counts);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    // `corner` is the width and height of the ellipse that rounds the corners.
    bool RoundRect(const CRect& r, CPoint corner);
    bool Ellipse(const CRect& r);
    bool Ellipse(int left, int top, int right, int bottom) { return Ellipse(CRect(left, top, right, bottom)); }
    // Part of the ellipse bounded by r: from where the ray from its centre through
    // `start` meets it, counter-clockwise as seen on the page, to where the ray
    // through `end` does; the whole ellipse when the two rays are one. Arc draws the
    // curve with the pen; Pie closes it with both radii and Chord with the straight
    // line between its ends, both filled with the brush and outlined with the pen.
    bool Arc(const CRect& r, CPoint start, CPoint end);
    bool Pie(const CRect& r, CPoint start, CPoint end);
    bool Chord(const CRect& r, CPoint start, CPoint end);
    // [left, right) x [top, bottom) in the brush; nothing for an empty rectangle.
    void FillRect(const CRect& r, const CBrush& brush);
    void FillSolidRect(const CRect& r, COLORREF color);
    // PATCOPY (the current brush), BLACKNESS, WHITENESS or DSTINVERT.
    bool PatBlt(int x, int y, int width, int height, DWORD rop);

    // Where TextOut and ExtTextOut put the reference point on the text: TA_LEFT (its
    // start), TA_CENTER or TA_RIGHT (its end) along the line, with TA_TOP (the top of
    // the cell), TA_BASELINE or TA_BOTTOM (the cell's bottom) across it. With
    // TA_UPDATECP the text starts at the current position, ignoring the point given,
    // and the current position then moves to the text's far end (TA_LEFT), its start
    // (TA_RIGHT), or stays (TA_CENTER). Answers the previous flags.
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return m_state.textAlign; }

    // Text in the selected font, placed by the text alignment (by default the
    // reference point is the top-left corner of its cell), turned about the reference
    // point by the font's escapement. With OPAQUE the cell is first filled with the
    // background colour.
    bool TextOut(int x, int y, std::string_view text);
    // As TextOut, character i starting dx[0] + ... + dx[i-1] after the reference
    // point (a character per code point; missing entries take natural advances).
    bool ExtTextOut(int x, int y, std::string_view text, std::span<const int> dx);
    // One line in a rectangle (the text's line breaks are not followed): aligned by
    // DT_LEFT, DT_CENTER, DT_RIGHT and DT_TOP, DT_VCENTER, DT_BOTTOM; DT_END_ELLIPSIS
    // ends a text that is too wide with "..."; clipped to the rectangle unless
    // DT_NOCLIP. Answers the text height, 0 when nothing could be drawn.
    int DrawText(std::string_view text, const CRect& rect, unsigned format);
    // Width (sum of the characters' advances) and height (the cell) of a text, unrotated.
    CSize GetTextExtent(std::string_view text) const;
    bool GetTextMetrics(TEXTMETRIC& tm) const;
    // Advance of one character.
    int GetCharWidth(char32_t ch) const;
    // Advance of each character (code point; a stray byte is one) as the whole text
    // is shaped: joined and combined characters take the widths they have in it, so
    // the advances add up to the text's width. A combining mark advances nothing.
    std::vector<int> GetCharAdvances(std::string_view text) const;

    // Transfers with raster operations (SRCCOPY, SRCPAINT, SRCAND, SRCINVERT,
    // NOTSRCCOPY, DSTINVERT). A negative width or height mirrors the transfer along
    // that axis; the rectangle then runs from x + width to x. StretchBlt scales;
    // shrinking keeps black (source pixels falling on one target pixel are ANDed).
    // A source must be a memory context. False for an unknown operation or source.
    bool BitBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw, int sh, DWORD rop);
    bool BitBlt(int x, int y, int width, int height, const CMonoBitmap& src, int sx, int sy, DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, const CMonoBitmap& src, int sx, int sy, int sw, int sh,
                    DWORD rop);
    // A colour image; on a monochrome context, pixels of the background colour become
    // white, unless the stretch mode is HALFTONE (see SetStretchBltMode).
    bool StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const CImagePixels& image,
                       DWORD rop);
    // Copies the image except its pixels of the colour `transparent`.
    bool TransparentDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                           const CImagePixels& image, COLORREF transparent);
    // Copies the source except its pixels of the colour `transparent`.
    bool TransparentBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw, int sh,
                        COLORREF transparent);

private:
    enum class Kind { None, Mono, Color, Pdf, Borrowed };
    struct BlitSourceRef;

    CDC(Kind kind, CairoSurfacePtr surface, CairoPtr cr, cairo_t* borrowed, int width, int height, int dpiX, int dpiY);

    cairo_t* Cr() const;
    // Saves the cairo state and sets the logical transformation; false without a target.
    bool Begin() const;
    void End() const;
    void SetSourceColor(COLORREF color) const;
    CPoint Offset() const;
    // The region a clip begins from before the first clipping call.
    CRect WholeSurface() const;
    int SetClipRegion(std::vector<CRect> region);
    void StrokeCurrentPath(const CPen& pen) const;
    // Fills the current path with the brush (and clears the path), mixed by rop2.
    void FillCurrentPath(const CBrush& brush, int rop2) const;
    // Fills or strokes the current path in `color`, through `mask` when there is one,
    // mixed with the picture by rop2; the path is kept when `preserve`.
    void PaintPath(COLORREF color, cairo_pattern_t* mask, bool stroke, bool preserve, int rop2) const;
    void StrokeSegment(CPoint from, CPoint to) const;
    bool DrawShape(const CRect& r, int shape, CPoint corner);
    enum class ArcKind { Open, Pie, Chord };
    bool DrawArc(const CRect& r, CPoint start, CPoint end, ArcKind kind);
    // Where the outline of a shape lies inside its bounds with the current pen.
    double PenInset() const;
    bool DrawPolygons(std::span<const CPoint> points, std::span<const int> counts);
    // The pixels of a memory context, flushed, for the software transfers and mixes.
    BlitTarget MemoryTarget() const;
    bool Transfer(int x, int y, int width, int height, const BlitSourceRef* src, int sx, int sy, int sw, int sh,
                  DWORD rop, const COLORREF* transparent);
    bool WriteText(int x, int y, std::string_view text, std::span<const int> dx, unsigned align);

    struct PdfFile;
    // A PDF context writing to the descriptor, which it owns; openError is the
    // reason when fd is -1.
    static CDC PdfOnFile(int fd, int openError, double widthPt, double heightPt, int dpiX, int dpiY);

    Kind m_kind = Kind::None;
    // Before the surface: a PDF surface writes into it until the surface goes.
    std::shared_ptr<PdfFile> m_pdfFile;
    CairoSurfacePtr m_surface;
    CairoPtr m_cr;
    cairo_t* m_borrowed = nullptr;
    cairo_matrix_t m_base{1, 0, 0, 1, 0, 0};
    int m_width = 0;
    int m_height = 0;
    int m_dpiX = kScreenDpi;
    int m_dpiY = kScreenDpi;
    CSize m_paper;
    CPoint m_printableOffset;
    bool m_closed = false;
    bool m_antialias = false;
    std::optional<CRect> m_clip;   // logical clip of the drawing in progress

    // The drawing attributes, as SaveDC keeps them.
    struct State {
        CPoint viewportOrg;
        CPoint windowOrg;
        CPoint position;
        CPen pen;
        CBrush brush;
        CFont font;
        int bkMode = OPAQUE;
        COLORREF bkColor = kWhite;
        COLORREF textColor = kBlack;
        int stretchMode = BLACKONWHITE;
        CPoint brushOrg;
        int polyFillMode = ALTERNATE;
        unsigned textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
        int rop2 = R2_COPYPEN;
        // The clip region in device units, as rectangles that do not overlap; none
        // when nothing is clipped.
        std::optional<std::vector<CRect>> clipRegion;
    };
    State m_state;
    std::vector<State> m_saved;
};

} // namespace glyph
