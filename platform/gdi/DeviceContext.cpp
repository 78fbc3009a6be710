/*
 * Implements a GDI-style device context on top of cairo, drawing into a one-bit A1 image, an
 * ARGB32 image, a PDF stream, or a cairo context the caller lends. The selected pen, brush and
 * font, the origins, the clip region and the modes live in one state record, which SaveDC and
 * RestoreDC copy on and off a stack. Drawing calls that go through cairo wrap their work in Begin,
 * which saves cairo's state and applies the clip and the logical-to-device offset, and End, which
 * restores it. On image contexts, raster operations mix pixels directly through MixPen and
 * SoftwareBlit; on vector contexts they become cairo blend operators. PDF output goes through a
 * descriptor held by a shared PdfFile, so a failed write keeps its errno, and Close finishes the
 * stream.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/CodePage.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/RasterOps.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <unistd.h>
#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace glyph {

namespace {

// Dash patterns of the styled pens, in device units.
struct DashPattern {
    // The PS_ pen style this pattern draws.
    int style;
    // On and off lengths in turn, starting with a dash; only the first `count` entries are used.
    double lengths[6];
    int count;
};
// Solid, null and inside-frame pens have no entry here, so they are stroked without dashes.
constexpr DashPattern kDashPatterns[] = {
    {PS_DASH, {18, 6}, 2},
    {PS_DOT, {3, 3}, 2},
    {PS_DASHDOT, {9, 6, 3, 6}, 4},
    {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}, 6},
};

// A linear search of the four patterns; null for any style not in the table.
const DashPattern* DashesFor(int style)
{
    // The loop variable is a reference into the constexpr table, so the returned pointer stays
    // valid for the whole program.
    for (const DashPattern& p : kDashPatterns)
        if (p.style == style)
            return &p;
    return nullptr;
}

// The hatches as 8 x 8 cells repeated from the brush origin, a row a byte, the
// leftmost pixel in the high bit, indexed by the HS_ values.
constexpr std::uint8_t kHatchCells[][8] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},   // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},   // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},   // HS_FDIAGONAL
    {0x80, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40},   // HS_BDIAGONAL
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},   // HS_CROSS
    {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},   // HS_DIAGCROSS
};
// Bounds the brush.hatch values IsHatched accepts; a hatched brush whose index falls outside it is
// filled as a solid colour.
constexpr int kHatchKinds = static_cast<int>(std::size(kHatchCells));

// Decides between the masked and the solid fill in FillCurrentPath.
bool IsHatched(const CBrush& brush)
{
    return brush.style == BS_HATCHED && brush.hatch >= 0 && brush.hatch < kHatchKinds;
}

// The hatch's lines (or with `gaps` the pixels between them) as an alpha mask
// repeated over the plane, its first cell at `origin` in user space.
cairo_pattern_t* CreateHatchMask(int hatch, CPoint origin, bool gaps)
{
    // An 8-bit alpha cell: each pixel is either fully opaque or fully transparent, and cairo may
    // pad rows, so pixels are addressed through the stride.
    cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
    // cairo requires a flush before the pixel data is written directly.
    cairo_surface_flush(cell);
    unsigned char* data = cairo_image_surface_get_data(cell);
    const int stride = cairo_image_surface_get_stride(cell);
    // With `gaps` false a set bit gives 0xFF; with `gaps` true the test is inverted, so the two
    // masks are exact complements and between them cover each pixel once. Bit 0x80 is column 0 and
    // 0x01 is column 7.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            data[y * stride + x] = ((kHatchCells[hatch][y] & (0x80u >> x)) != 0) != gaps ? 0xFF : 0x00;
    // Tells cairo the pixels changed behind its back, so it drops any cached copy.
    cairo_surface_mark_dirty(cell);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
    // The pattern holds its own reference to the cell, so only the local reference is released
    // here.
    cairo_surface_destroy(cell);
    // REPEAT tiles the 8 x 8 cell over the whole plane, and NEAREST keeps the hatch's edges hard
    // when the user space is scaled.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // The pattern matrix maps user space to pattern space, so translating by minus the origin puts
    // cell pixel (0, 0) at `origin`; an origin of (3, 5) puts the cell's top-left corner at user
    // (3, 5).
    cairo_matrix_init_translate(&m, -origin.x, -origin.y);
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

// The shapes DrawShape passes to AddShapePath.
enum Shape { kRectangle, kRoundRect, kEllipse };

// A quarter-turn-free ellipse arc path: centre, radii, start and end angles.
void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
}

void AddShapePath(cairo_t* cr, double x, double y, double w, double h, int shape, double rx, double ry)
{
    // Arc angles in radians.
    constexpr double pi = std::numbers::pi;
    // A box with no width or height is not drawn as an ellipse; it falls through to the rectangle
    // branch below.
    if (shape == kEllipse && w > 0 && h > 0) {
        cairo_new_sub_path(cr);
        EllipseArc(cr, x + w / 2, y + h / 2, w / 2, h / 2, 0, 2 * pi);
        cairo_close_path(cr);
        return;
    }
    // Corner radii are clamped to half the sides so opposite corners meet at most; w = 10 with rx
    // = 8 gives rx = 5.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    // A non-rounded shape, or a rounded one with a zero radius, is drawn as a plain rectangle.
    if (shape != kRoundRect || rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Starts a new sub-path so the first arc is not joined to a point left from an earlier path.
    cairo_new_sub_path(cr);
    // Four quarter arcs at increasing angles, which in cairo's y-down space run clockwise from
    // top-right through bottom-right and bottom-left to top-left. cairo joins each arc to the
    // previous one with a straight line, and those lines are the straight sides.
    EllipseArc(cr, x + w - rx, y + ry, rx, ry, -pi / 2, 0);
    EllipseArc(cr, x + w - rx, y + h - ry, rx, ry, 0, pi / 2);
    EllipseArc(cr, x + rx, y + h - ry, rx, ry, pi / 2, pi);
    EllipseArc(cr, x + rx, y + ry, rx, ry, pi, 3 * pi / 2);
    // Closing the path adds the last side, from the top-left arc back to the start of the
    // top-right one.
    cairo_close_path(cr);
}

// The part of the ellipse in the box (x, y, w, h) between the rays from its centre
// through `from` and `to`, counter-clockwise on the page (y grows downwards, so the
// angles fall), a whole turn when the rays are one. The angles are those of the unit
// circle the ellipse is stretched from, so that each ray meets the ellipse where it
// meets the drawn curve. A pie runs from the centre and back; a chord closes the
// curve; an open arc stays open.
enum class ArcPath { Open, Pie, Chord };
// Built under a translate and scale like EllipseArc, so the angles below are unit-circle angles of
// the stretched ellipse.
void AddArcPath(cairo_t* cr, double x, double y, double w, double h, CPoint from, CPoint to, ArcPath kind)
{
    const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    // Dividing by the radii measures the ray's angle on the unit circle. DrawArc only calls this
    // for non-empty boxes, so both radii are positive.
    const auto angle = [&](CPoint p) { return std::atan2((p.y - cy) / ry, (p.x - cx) / rx); };
    const double a0 = angle(from);
    double a1 = angle(to);
    // cairo_arc_negative needs the end angle below the start. Equal angles become a whole turn, so
    // a0 = a1 = 0 gives a1 = -2π.
    if (a1 >= a0)
        a1 -= 2 * std::numbers::pi;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // A pie begins at the centre, so the arc is joined to it; the other kinds start a fresh
    // sub-path so no line leads into the arc.
    if (kind == ArcPath::Pie)
        cairo_move_to(cr, 0, 0);
    else
        cairo_new_sub_path(cr);
    // Decreasing angles in y-down space run counter-clockwise on the page.
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
    // For a pie, closing adds the line back to the centre; for a chord, it adds the straight line
    // between the arc's ends.
    if (kind != ArcPath::Open)
        cairo_close_path(cr);
    cairo_restore(cr);
}

// Returns a copy with left <= right and top <= bottom, so callers can take mirrored rectangles.
CRect Normalised(CRect r)
{
    r.NormalizeRect();
    return r;
}

// g_unichar_to_utf8 writes at most six bytes and returns how many, so the zeroed eight-byte buffer
// is large enough.
std::string Utf8Of(char32_t ch)
{
    gchar buffer[8] = {};
    const gint n = g_unichar_to_utf8(static_cast<gunichar>(ch), buffer);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// When no font is selected, the stock system font is used, so every text call has a LOGFONT to
// realise.
LOGFONT EffectiveFont(const CFont& font)
{
    return font.IsNull() ? CFont::GetStockFont(SYSTEM_FONT).GetLogFont() : font.GetLogFont();
}

// Appended by DrawText to a head of the text that has been cut short.
constexpr const char* kEllipsis = "...";

// Clip regions as rectangles that do not overlap.

// The plane as far as cairo's coordinates reach (24.8 fixed point) with room to spare.
constexpr int kFar = 1 << 22;

// Pieces that miss `r` are dropped, and the overlaps of non-overlapping pieces with one rectangle
// do not overlap either. An empty result is a null region.
std::vector<CRect> IntersectRegion(const std::vector<CRect>& region, const CRect& r)
{
    std::vector<CRect> out;
    for (const CRect& a : region) {
        CRect both;
        if (both.IntersectRect(a, r))
            out.push_back(both);
    }
    return out;
}

// Each piece that `r` overlaps splits into at most four pieces that overlap neither each other nor
// the rest. For a = (0,0,10,10) and r = (3,3,6,6) the pieces are (0,0,10,3), (0,3,3,6), (6,3,10,6)
// and (0,6,10,10).
std::vector<CRect> SubtractFromRegion(const std::vector<CRect>& region, const CRect& r)
{
    std::vector<CRect> out;
    // Room for one piece splitting into four, which adds three.
    out.reserve(region.size() + 3);
    for (const CRect& a : region) {
        CRect both;
        if (!both.IntersectRect(a, r)) {
            out.push_back(a);
            continue;
        }
        // What is left of `a`: the bands above and below the hole at full width, and
        // beside it the parts to its left and right.
        if (a.top < both.top)
            out.emplace_back(a.left, a.top, a.right, both.top);
        if (a.left < both.left)
            out.emplace_back(a.left, both.top, both.left, both.bottom);
        if (both.right < a.right)
            out.emplace_back(both.right, both.top, a.right, both.bottom);
        if (both.bottom < a.bottom)
            out.emplace_back(a.left, both.bottom, a.right, a.bottom);
    }
    return out;
}

int RegionKind(const std::vector<CRect>& region)
{
    if (region.empty())
        return NULLREGION;
    // The rectangles do not overlap: they make one rectangle exactly when their areas
    // add up to that of the box round them.
    CRect box = region.front();
    // 64-bit sums: a plane rectangle from WholeSurface is 2·kFar on a side, and its area does not
    // fit in an int.
    long long area = 0;
    for (const CRect& r : region) {
        // Grows `box` to the bounding box of all pieces.
        box.UnionRect(box, r);
        area += 1LL * r.Width() * r.Height();
    }
    // (0,0,5,10) and (5,0,10,10) add up to 100, the same as their 10 x 10 box, so the region is
    // simple. (0,0,5,5) and (5,5,10,10) add up to only 50, so it is complex.
    return area == 1LL * box.Width() * box.Height() ? SIMPLEREGION : COMPLEXREGION;
}

// How far inside its dots a PDF image's edges lie, in dots.
constexpr double kDotImageInset = 1.0 / 64;

} // namespace

// A transfer source, together with what Transfer needs beyond the pixels.
struct CDC::BlitSourceRef {
    // The pixels and their format, size, stride and background colour.
    BlitSource source;
    // Added to the source coordinates in Transfer, so callers give source positions in the source
    // context's logical units.
    CPoint offset;   // logical-to-device shift of a source context
    bool halftone = false;   // a picture drawn in HALFTONE mode
};

// The file a PDF surface writes, with the first failure the system reported.
struct CDC::PdfFile {
    // The owned descriptor, or -1 once closed or when opening failed.
    int fd = -1;
    // The first errno seen while opening, writing or closing; 0 while none has been seen.
    int error = 0;
    // Closes the file if Finish was never reached; any error from this close is not recorded.
    ~PdfFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes the file; a failure to close counts as a write failure.
    void Finish()
    {
        // Records a close failure only if no earlier error was recorded, so the first cause is
        // kept.
        if (fd >= 0 && ::close(fd) != 0 && error == 0)
            error = errno;
        fd = -1;
    }
    // cairo's stream callback, given this PdfFile as `closure`. It loops until every byte is
    // written, because write may take only part of the buffer.
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* file = static_cast<PdfFile*>(closure);
        while (length > 0) {
            const ssize_t written = ::write(file->fd, data, length);
            if (written < 0) {
                // A write interrupted by a signal is retried without being counted as a failure.
                if (errno == EINTR)
                    continue;
                if (file->error == 0)
                    file->error = errno;
                // Makes cairo put the surface into an error state, which Close then reports.
                return CAIRO_STATUS_WRITE_ERROR;
            }
            data += written;
            length -= static_cast<unsigned int>(written);
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

CDC::CDC() = default;

// For a borrowed context, m_base captures the caller's current matrix so Begin composes the
// logical offset on top of the caller's transform.
CDC::CDC(Kind kind, CairoSurfacePtr surface, CairoPtr cr, cairo_t* borrowed, int width, int height, int dpiX, int dpiY)
    : m_kind(kind), m_surface(std::move(surface)), m_cr(std::move(cr)), m_borrowed(borrowed), m_width(width),
      m_height(height), m_dpiX(dpiX), m_dpiY(dpiY)
{
    if (m_borrowed)
        cairo_get_matrix(m_borrowed, &m_base);
    // Only vector targets are smoothed by default; image contexts draw hard-edged pixels, which
    // the raster operations need to mix whole pixels.
    m_antialias = kind == Kind::Pdf || kind == Kind::Borrowed;
}

// Destroying a PDF context finishes the stream and closes the file; Close returns false if it has
// already run.
CDC::~CDC()
{
    if (m_kind == Kind::Pdf)
        Close();
}

// Moves by assignment, which relies on the members' default initialisers for the object being
// built.
CDC::CDC(CDC&& other) noexcept { *this = std::move(other); }

CDC& CDC::operator=(CDC&& other) noexcept
{
    if (this == &other)
        return *this;
    // A PDF context being overwritten is finished first, so its file is complete before its
    // surface is replaced.
    if (m_kind == Kind::Pdf)
        Close();
    m_kind = other.m_kind;
    m_pdfFile = std::move(other.m_pdfFile);
    m_surface = std::move(other.m_surface);
    m_cr = std::move(other.m_cr);
    m_borrowed = other.m_borrowed;
    m_base = other.m_base;
    m_width = other.m_width;
    m_height = other.m_height;
    m_dpiX = other.m_dpiX;
    m_dpiY = other.m_dpiY;
    m_paper = other.m_paper;
    m_printableOffset = other.m_printableOffset;
    m_closed = other.m_closed;
    m_antialias = other.m_antialias;
    m_state = std::move(other.m_state);
    m_saved = std::move(other.m_saved);
    // The moved-from context becomes Kind::None, so its destructor never closes a PDF it has
    // handed over.
    other.m_kind = Kind::None;
    other.m_borrowed = nullptr;
    return *this;
}

// A failed context has no cairo context and reports IsValid false; drawing on it returns false or
// does nothing.
CDC CDC::CreateMono(int width, int height)
{
    if (width <= 0 || height <= 0)
        return CDC(Kind::Mono, nullptr, nullptr, nullptr, 0, 0, kScreenDpi, kScreenDpi);
    // One bit per pixel: cairo keeps only coverage, which SetSourceColor relies on.
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A1, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return CDC(Kind::Mono, nullptr, nullptr, nullptr, 0, 0, kScreenDpi, kScreenDpi);
    CairoPtr cr(cairo_create(surface.get()));
    return CDC(Kind::Mono, std::move(surface), std::move(cr), nullptr, width, height, kScreenDpi, kScreenDpi);
}

// Copies the bitmap into an A1 surface, so drawing does not change `bitmap`.
CDC CDC::FromMonoBitmap(const CMonoBitmap& bitmap)
{
    CairoSurfacePtr surface = MonoToA1Surface(bitmap);
    if (!surface)
        return CDC(Kind::Mono, nullptr, nullptr, nullptr, 0, 0, kScreenDpi, kScreenDpi);
    CairoPtr cr(cairo_create(surface.get()));
    return CDC(Kind::Mono, std::move(surface), std::move(cr), nullptr, bitmap.Width(), bitmap.Height(), kScreenDpi,
               kScreenDpi);
}

// The new image is filled with `fill` at once.
CDC CDC::CreateColor(int width, int height, COLORREF fill)
{
    if (width <= 0 || height <= 0)
        return CDC(Kind::Color, nullptr, nullptr, nullptr, 0, 0, kScreenDpi, kScreenDpi);
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return CDC(Kind::Color, nullptr, nullptr, nullptr, 0, 0, kScreenDpi, kScreenDpi);
    CairoPtr cr(cairo_create(surface.get()));
    CDC dc(Kind::Color, std::move(surface), std::move(cr), nullptr, width, height, kScreenDpi, kScreenDpi);
    dc.FillSolidRect(CRect(0, 0, width, height), fill);
    return dc;
}

// Creates the image through `target`'s backend, which can make painting it onto `target` cheaper.
// Any failure falls back to a plain image.
CDC CDC::CreateColorFor(cairo_surface_t* target, int width, int height, COLORREF fill)
{
    if (target == nullptr || width <= 0 || height <= 0)
        return CreateColor(width, height, fill);
    CairoSurfacePtr surface(cairo_surface_create_similar_image(target, CAIRO_FORMAT_ARGB32, width, height));
    // MemoryTarget and the blits read raw pixels, so anything that is not an image surface is
    // rejected.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface.get()) != CAIRO_SURFACE_TYPE_IMAGE)
        return CreateColor(width, height, fill);
    CairoPtr cr(cairo_create(surface.get()));
    CDC dc(Kind::Color, std::move(surface), std::move(cr), nullptr, width, height, kScreenDpi, kScreenDpi);
    dc.FillSolidRect(CRect(0, 0, width, height), fill);
    return dc;
}

// errno is read right after open, before any other call can change it.
CDC CDC::CreatePdf(const std::string& path, double widthPt, double heightPt, int dpiX, int dpiY)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return PdfOnFile(fd, fd < 0 ? errno : 0, widthPt, heightPt, dpiX, dpiY);
}

// Works on a duplicate, so closing the context never closes the caller's descriptor. A negative
// descriptor is reported as EBADF.
CDC CDC::CreatePdfOnDescriptor(int fd, double widthPt, double heightPt, int dpiX, int dpiY)
{
    const int own = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return PdfOnFile(own, own < 0 ? (fd < 0 ? EBADF : errno) : 0, widthPt, heightPt, dpiX, dpiY);
}

CDC CDC::PdfOnFile(int fd, int openError, double widthPt, double heightPt, int dpiX, int dpiY)
{
    // Clamped to at least 1 because the resolutions divide the point sizes below and in
    // SetResolution.
    dpiX = std::max(dpiX, 1);
    dpiY = std::max(dpiY, 1);
    // The file is written here rather than by cairo, which keeps no reason for a
    // failed write (a full disk).
    auto file = std::make_shared<PdfFile>();
    file->fd = fd;
    file->error = openError;
    // A failed context still carries the PdfFile, so GetWriteError reports why the open failed.
    if (file->fd < 0) {
        CDC failed(Kind::Pdf, nullptr, nullptr, nullptr, 0, 0, dpiX, dpiY);
        failed.m_pdfFile = std::move(file);
        return failed;
    }
    CairoSurfacePtr surface(cairo_pdf_surface_create_for_stream(&PdfFile::Write, file.get(), widthPt, heightPt));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        CDC failed(Kind::Pdf, nullptr, nullptr, nullptr, 0, 0, dpiX, dpiY);
        failed.m_pdfFile = std::move(file);
        return failed;
    }
    CairoPtr cr(cairo_create(surface.get()));
    // Device size in dots: a 612-point width at 300 dpi gives 612 · 300 / 72 = 2550.
    const int width = static_cast<int>(std::lround(widthPt * dpiX / 72.0));
    const int height = static_cast<int>(std::lround(heightPt * dpiY / 72.0));
    CDC dc(Kind::Pdf, std::move(surface), std::move(cr), nullptr, width, height, dpiX, dpiY);
    dc.m_pdfFile = std::move(file);
    // Device units to points: at 300 dpi one dot is 72/300 = 0.24 pt.
    cairo_matrix_init_scale(&dc.m_base, 72.0 / dpiX, 72.0 / dpiY);
    dc.m_paper = {width, height};
    return dc;
}

// A null context gives a default-constructed CDC. The size stays 0, so WholeSurface returns the
// wide plane.
CDC CDC::AttachCairo(cairo_t* cr, int dpiX, int dpiY)
{
    if (!cr)
        return CDC();
    return CDC(Kind::Borrowed, nullptr, nullptr, cr, 0, 0, std::max(dpiX, 1), std::max(dpiY, 1));
}

// A monochrome context gets a monochrome partner; every other kind, PDF included, gets a colour
// image. The resolution is copied over.
CDC CDC::CreateCompatibleDC(int width, int height) const
{
    CDC dc = m_kind == Kind::Mono ? CreateMono(width, height) : CreateColor(width, height);
    dc.SetResolution(m_dpiX, m_dpiY);
    return dc;
}

bool CDC::IsValid() const
{
    cairo_t* cr = Cr();
    // A closed PDF is invalid even though its borrowed pointer, if any, is not null.
    return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS && !m_closed;
}

bool CDC::IsMono() const { return m_kind == Kind::Mono; }

// Vector contexts have no pixels to read, so GetPixel, GetMonoBitmap and use as a blit source are
// refused.
bool CDC::IsVector() const { return m_kind == Kind::Pdf || m_kind == Kind::Borrowed; }

// The owned context if there is one, otherwise the borrowed one, which may be null.
cairo_t* CDC::Cr() const { return m_cr ? m_cr.get() : m_borrowed; }

// Device = logical + viewport origin - window origin. A viewport origin of (10, 0) with a window
// origin of (4, 0) maps logical x = 0 to device x = 6.
CPoint CDC::Offset() const
{
    return {m_state.viewportOrg.x - m_state.windowOrg.x, m_state.viewportOrg.y - m_state.windowOrg.y};
}

// Sets up cairo for one drawing call; it must be paired with End. It returns false without saving
// state when there is no context or the PDF is closed.
bool CDC::Begin() const
{
    cairo_t* cr = Cr();
    if (!cr || m_closed)
        return false;
    cairo_save(cr);
    // The clip region is in device units, so it is laid down under m_base alone, before the offset
    // is applied. Its rectangles do not overlap, so a winding fill of their union clips exactly to
    // them.
    if (m_state.clipRegion) {
        cairo_set_matrix(cr, &m_base);
        cairo_new_path(cr);
        for (const CRect& r : *m_state.clipRegion)
            cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    // The drawing matrix: m_base followed by the logical-to-device offset.
    cairo_matrix_t m = m_base;
    const CPoint off = Offset();
    cairo_matrix_translate(&m, off.x, off.y);
    cairo_set_matrix(cr, &m);
    cairo_set_antialias(cr, m_kind != Kind::Mono && m_antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // Fixed defaults on every call, so settings the owner of a borrowed context made, or earlier
    // drawing made, never carry over.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Clears any path left in the context, which would otherwise become part of the clip below or
    // of the next shape.
    cairo_new_path(cr);
    // m_clip (set by DrawText) is in logical units, because it is applied after the offset matrix.
    if (m_clip) {
        cairo_rectangle(cr, m_clip->left, m_clip->top, m_clip->Width(), m_clip->Height());
        cairo_clip(cr);
    }
    return true;
}

// Undoes Begin's save; it may only follow a Begin that returned true.
void CDC::End() const { cairo_restore(Cr()); }

void CDC::SetSourceColor(COLORREF color) const
{
    cairo_t* cr = Cr();
    if (m_kind == Kind::Mono) {
        // A1 keeps coverage only: ink is drawn, white clears the covered pixels.
        cairo_set_operator(cr, IsWhiteOnMono(color) ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 0, 0, 0);
        return;
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Returns an empty bitmap for vector contexts and for contexts without a surface.
CMonoBitmap CDC::GetMonoBitmap() const
{
    if (!m_surface || IsVector())
        return {};
    if (m_kind == Kind::Mono)
        return A1SurfaceToMono(m_surface.get());
    CDC mono = CreateMono(m_width, m_height);
    // The source coordinates -Offset cancel the offset that StretchBlt adds back for the source,
    // so device pixel (0, 0) is copied to (0, 0).
    mono.BitBlt(0, 0, m_width, m_height, *this, -Offset().x, -Offset().y, SRCCOPY);
    return A1SurfaceToMono(mono.m_surface.get());
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const CPoint off = Offset();
    x += off.x;
    y += off.y;
    // Points outside the pixels, and every point on a vector context, read as white.
    if (!m_surface || IsVector() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return kWhite;
    // Makes pending cairo drawing visible in the raw pixel data.
    cairo_surface_flush(m_surface.get());
    const unsigned char* row = cairo_image_surface_get_data(m_surface.get())
        + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(m_surface.get());
    std::uint32_t p;
    if (m_kind == Kind::Mono) {
        // A1 pixels are packed in native-endian 32-bit words. x = 35 reads word 1, bit 3 counted
        // from the first pixel's end.
        std::memcpy(&p, row + (x / 32) * 4, 4);
        // The first pixel sits in the low bit on little-endian machines and in the high bit on
        // big-endian ones.
        const std::uint32_t bit = std::endian::native == std::endian::little ? 1u << (x & 31) : 0x80000000u >> (x & 31);
        return (p & bit) ? kBlack : kWhite;
    }
    std::memcpy(&p, row + x * 4, 4);
    // An ARGB32 pixel is a native 32-bit word with red in bits 16-23, green in 8-15 and blue in
    // 0-7; alpha is not read.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Emits the current page; later drawing goes onto a new page.
bool CDC::EndPage()
{
    if (m_kind != Kind::Pdf || !IsValid())
        return false;
    // Any cairo failure, including a failed write reported by the stream callback, shows up in the
    // status read next.
    cairo_show_page(Cr());
    return cairo_status(Cr()) == CAIRO_STATUS_SUCCESS;
}

// Recomputes the device size at the current resolution: 842 points at 300 dpi gives 3508 dots.
void CDC::SetPageSize(double widthPt, double heightPt)
{
    if (m_kind != Kind::Pdf || !m_surface)
        return;
    cairo_pdf_surface_set_size(m_surface.get(), widthPt, heightPt);
    m_width = static_cast<int>(std::lround(widthPt * m_dpiX / 72.0));
    m_height = static_cast<int>(std::lround(heightPt * m_dpiY / 72.0));
    m_paper = {m_width, m_height};
}

// Returns false without doing anything for non-PDF contexts, already closed ones and failed ones.
bool CDC::Close()
{
    if (m_kind != Kind::Pdf || m_closed || !m_surface)
        return false;
    // Read before the context is destroyed, because an error in it is lost with it.
    const bool drawn = cairo_status(Cr()) == CAIRO_STATUS_SUCCESS;
    // The context is released before the surface is finished.
    m_cr.reset();
    // Finishing flushes the rest of the PDF through PdfFile::Write.
    cairo_surface_finish(m_surface.get());
    m_closed = true;
    if (m_pdfFile)
        m_pdfFile->Finish();
    // Succeeds only if drawing, finishing and every write and close succeeded.
    return drawn && cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS && GetWriteError() == 0;
}

int CDC::GetWriteError() const { return m_pdfFile ? m_pdfFile->error : 0; }

// Reports the values this class tracks; any other index gives 0.
int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case HORZRES: return m_width;
    case VERTRES: return m_height;
    // Without a paper size set, the physical page is the drawable size.
    case PHYSICALWIDTH: return m_paper.cx ? m_paper.cx : m_width;
    case PHYSICALHEIGHT: return m_paper.cy ? m_paper.cy : m_height;
    case PHYSICALOFFSETX: return m_printableOffset.x;
    case PHYSICALOFFSETY: return m_printableOffset.y;
    case BITSPIXEL: return m_kind == Kind::Mono ? 1 : 32;
    default: return 0;
    }
}

// Values below 1 become 1, so later divisions by the resolution are defined.
void CDC::SetResolution(int dpiX, int dpiY)
{
    const int oldX = m_dpiX, oldY = m_dpiY;
    m_dpiX = std::max(dpiX, 1);
    m_dpiY = std::max(dpiY, 1);
    // A PDF page keeps its size in points: its device units change with the resolution.
    if (m_kind == Kind::Pdf) {
        // On a PDF, the point size stays the same and the dot count scales: 2550 dots at 300 dpi
        // become 5100 at 600 dpi.
        cairo_matrix_init_scale(&m_base, 72.0 / m_dpiX, 72.0 / m_dpiY);
        m_width = static_cast<int>(std::lround(double(m_width) * m_dpiX / oldX));
        m_height = static_cast<int>(std::lround(double(m_height) * m_dpiY / oldY));
        m_paper = {m_width, m_height};
    }
}

void CDC::SetPhysicalPage(CSize paper, CPoint printableOffset)
{
    m_paper = paper;
    m_printableOffset = printableOffset;
}

// Returns the previous origin so callers can put it back.
CPoint CDC::SetViewportOrg(CPoint org) { return std::exchange(m_state.viewportOrg, org); }

CPoint CDC::SetWindowOrg(CPoint org) { return std::exchange(m_state.windowOrg, org); }

// The mapping is a pure translation, with no scaling between logical and device units.
void CDC::LPtoDP(std::span<CPoint> points) const
{
    const CPoint off = Offset();
    for (CPoint& p : points)
        p.Offset(off.x, off.y);
}

void CDC::DPtoLP(std::span<CPoint> points) const
{
    const CPoint off = Offset();
    for (CPoint& p : points)
        p.Offset(-off.x, -off.y);
}

void CDC::LPtoDP(CRect& rect) const { rect.OffsetRect(Offset().x, Offset().y); }

void CDC::DPtoLP(CRect& rect) const { rect.OffsetRect(-Offset().x, -Offset().y); }

// A sized context covers its pixels. An unsized one (borrowed or failed) covers a plane wider than
// any coordinate cairo can hold.
CRect CDC::WholeSurface() const
{
    if (m_width > 0 && m_height > 0)
        return {0, 0, m_width, m_height};
    return {-kFar, -kFar, kFar, kFar};
}

// A region with more than kMaxClipRects pieces is refused with ERROR, and the current clip stays
// as it was.
int CDC::SetClipRegion(std::vector<CRect> region)
{
    if (region.size() > kMaxClipRects)
        return ERROR;
    m_state.clipRegion = std::move(region);
    return RegionKind(*m_state.clipRegion);
}

// With no clip set, the whole surface stands in for the region, so the first intersection is just
// the rectangle's part of the surface.
int CDC::IntersectClipRect(const CRect& r)
{
    CRect device = Normalised(r);
    LPtoDP(device);
    return SetClipRegion(IntersectRegion(m_state.clipRegion.value_or(std::vector<CRect>{WholeSurface()}), device));
}

// As with IntersectClipRect, no clip means the whole surface, so the first exclusion punches a
// hole in it.
int CDC::ExcludeClipRect(const CRect& r)
{
    CRect device = Normalised(r);
    LPtoDP(device);
    return SetClipRegion(SubtractFromRegion(m_state.clipRegion.value_or(std::vector<CRect>{WholeSurface()}), device));
}

// With no region at all, Begin adds no clip and Transfer makes one blit instead of one per
// rectangle.
void CDC::ResetClip() { m_state.clipRegion.reset(); }

// Returns the new depth, which RestoreDC accepts as a level.
int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

// A positive level restores the state saved by that SaveDC call and drops it and every later save.
// A negative level counts back from the top: at depth 3, -1 is level 3 and -3 is level 1. Zero, or
// a level outside the stack, fails and changes nothing.
bool CDC::RestoreDC(int saved)
{
    // 64-bit arithmetic, so a very negative `saved` cannot overflow.
    const auto depth = static_cast<long long>(m_saved.size());
    const long long level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth)
        return false;
    m_state = std::move(m_saved[static_cast<std::size_t>(level - 1)]);
    m_saved.resize(static_cast<std::size_t>(level - 1));
    return true;
}

// Returns the previous selection by value; the selected object is stored as a copy.
CPen CDC::SelectObject(const CPen& pen) { return std::exchange(m_state.pen, pen); }

CBrush CDC::SelectObject(const CBrush& brush) { return std::exchange(m_state.brush, brush); }

CFont CDC::SelectObject(const CFont& font) { return std::exchange(m_state.font, font); }

// Any mode other than TRANSPARENT is stored as OPAQUE.
int CDC::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE); }

// Only the RGB bytes are kept; the top byte is dropped.
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color & 0xFFFFFF); }

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color & 0xFFFFFF); }

// An unknown mode returns 0 and leaves the current mode in place.
int CDC::SetStretchBltMode(int mode)
{
    if (mode != BLACKONWHITE && mode != COLORONCOLOR && mode != HALFTONE)
        return 0;
    return std::exchange(m_state.stretchMode, mode);
}

CPoint CDC::SetBrushOrg(CPoint org) { return std::exchange(m_state.brushOrg, org); }

// Same rule as SetStretchBltMode: anything but ALTERNATE or WINDING returns 0 and changes nothing.
int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_state.polyFillMode, mode);
}

// ---- Lines and shapes ----

int CDC::SetROP2(int mode)
{
    // Modes outside R2_BLACK..R2_WHITE are refused with 0.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_state.rop2, mode);
}

// Paints the current path in `color` under the binary mix rop2, filling it or stroking it,
// optionally through an alpha mask. With `preserve` the path is kept for another paint. The four
// cases are no-op, direct drawing, a vector blend, and a per-pixel mix on image contexts.
void CDC::PaintPath(COLORREF color, cairo_pattern_t* mask, bool stroke, bool preserve, int rop2) const
{
    cairo_t* cr = Cr();
    // Covers the path (through the mask) with the source as it is set.
    const auto cover = [cr, mask, stroke](bool keep) {
        if (mask) {
            cairo_save(cr);
            if (keep)
                cairo_clip_preserve(cr);
            else
                cairo_clip(cr);
            cairo_mask(cr, mask);
            cairo_restore(cr);
        } else if (stroke) {
            keep ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
        } else {
            keep ? cairo_fill_preserve(cr) : cairo_fill(cr);
        }
    };
    // Vector targets can invert (R2_NOT) and exclusive-or with the pen (R2_XORPEN), and can draw
    // black, white or nothing. Every other mix is drawn there as a plain copy.
    const bool vectorMix = rop2 == R2_NOT || rop2 == R2_XORPEN;
    if (IsVector() && !vectorMix && rop2 != R2_BLACK && rop2 != R2_WHITE && rop2 != R2_NOP)
        rop2 = R2_COPYPEN;
    // Leaves every pixel alone; the path is discarded unless the caller keeps it.
    if (rop2 == R2_NOP) {
        if (!preserve)
            cairo_new_path(cr);
        return;
    }
    // Direct drawing: the source colour, which on a monochrome context also picks the CLEAR or
    // OVER operator.
    if (rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE) {
        SetSourceColor(rop2 == R2_BLACK ? kBlack : rop2 == R2_WHITE ? kWhite : color);
        cover(preserve);
        return;
    }
    // R2_NOT uses a white pen, so DIFFERENCE inverts the picture under the shape.
    if (IsVector()) {
        // |picture - pen|: the picture inverted under white, unchanged under black.
        const COLORREF pen = rop2 == R2_NOT ? kWhite : color;
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, GetRValue(pen) / 255.0, GetGValue(pen) / 255.0, GetBValue(pen) / 255.0);
        cover(preserve);
        return;
    }
    // A memory context: the shape's coverage is drawn into a mask no larger
    // than the shape (cairo sizes a group by the clip), then the pixels under it are
    // mixed with the pen's bit by bit.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (stroke)
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    else
        cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    // The path is copied because the clip below consumes the current path.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    // The extents rounded outwards plus one pixel, so the group holds every antialiased pixel of
    // the shape. Extents 10.3..20.6 give a clip from 9 to 22.
    cairo_rectangle(cr, std::floor(x1) - 1, std::floor(y1) - 1, std::ceil(x2) - std::floor(x1) + 2,
                    std::ceil(y2) - std::floor(y1) + 2);
    cairo_clip(cr);
    // Puts the shape back inside the clip, to be covered in the group.
    cairo_append_path(cr, path);
    // (A group of colour and alpha: of alpha only, a monochrome context's group would
    // be one bit deep too, and smoothed edges on colour ones need the levels.)
    cairo_push_group_with_content(cr, CAIRO_CONTENT_COLOR_ALPHA);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Opaque black, so each group pixel's alpha is the shape's coverage there.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Also consumes the path, so the group is drawn without a path left over.
    cover(false);
    cairo_pattern_t* coverage = cairo_pop_group(cr);
    cairo_restore(cr);
    // Puts the path back after the restore for a following paint, such as a stroke's second pass.
    if (preserve)
        cairo_append_path(cr, path);
    cairo_path_destroy(path);

    cairo_surface_t* group = nullptr;
    // The mix reads the group's pixels, so it only runs when cairo made the group an ARGB32 image.
    if (cairo_pattern_get_surface(coverage, &group) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(group) == CAIRO_FORMAT_ARGB32) {
        double ox = 0, oy = 0;
        // The group's device offset is minus its top-left corner in the target: a group starting
        // at device (9, 4) has offset (-9, -4). The mask's origin is taken from it.
        cairo_surface_get_device_offset(group, &ox, &oy);
        cairo_surface_flush(group);
        const BlitTarget target = MemoryTarget();
        CoverageMask cover{cairo_image_surface_get_data(group), cairo_image_surface_get_width(group),
                           cairo_image_surface_get_height(group), cairo_image_surface_get_stride(group),
                           {static_cast<int>(std::lround(-ox)), static_cast<int>(std::lround(-oy))}};
        MixPen(target, cover, color, rop2);
        // MixPen wrote to the target's pixels directly, so cairo must drop any cached copy.
        cairo_surface_mark_dirty(m_surface.get());
    }
    cairo_pattern_destroy(coverage);
}

// Flushes pending drawing and describes the context's image pixels; it is only used on contexts
// that have an image surface.
BlitTarget CDC::MemoryTarget() const
{
    cairo_surface_flush(m_surface.get());
    BlitTarget target;
    target.mono = m_kind == Kind::Mono;
    target.data = cairo_image_surface_get_data(m_surface.get());
    target.width = m_width;
    target.height = m_height;
    target.stride = cairo_image_surface_get_stride(m_surface.get());
    return target;
}

void CDC::StrokeCurrentPath(const CPen& pen) const
{
    cairo_t* cr = Cr();
    const int rop2 = m_state.rop2;
    // Width 0 and negative widths draw one unit wide.
    cairo_set_line_width(cr, std::max(1, pen.width));
    const DashPattern* dashes = DashesFor(pen.style);
    if (dashes && m_state.bkMode == OPAQUE) {
        // Styled lines fill their gaps with the background colour in opaque mode. A
        // mode other than copying paints the gaps alone (the dashes turned the other
        // way round), so that no pixel is mixed twice.
        if (rop2 == R2_COPYPEN) {
            SetSourceColor(m_state.bkColor);
            cairo_stroke_preserve(cr);
        } else {
            // The gap pattern is the dash lengths turned by one step, started at the total minus
            // the first dash. For PS_DASH {18, 6} it is "on 6, off 18" started 6 units in, so it
            // is off for the first 18 units and on for the next 6, exactly where the dashes are
            // off.
            double gaps[std::size(DashPattern{}.lengths)];
            double total = 0;
            for (int i = 0; i < dashes->count; ++i) {
                gaps[i] = dashes->lengths[(i + 1) % dashes->count];
                total += dashes->lengths[i];
            }
            cairo_set_dash(cr, gaps, dashes->count, total - dashes->lengths[0]);
            // The path is kept so the dashes can be stroked over it next.
            PaintPath(m_state.bkColor, nullptr, true, true, rop2);
        }
    }
    if (dashes)
        cairo_set_dash(cr, dashes->lengths, dashes->count, 0);
    PaintPath(pen.color, nullptr, true, false, rop2);
    // Turns dashing off, so later strokes in the same Begin are solid.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void CDC::FillCurrentPath(const CBrush& brush, int rop2) const
{
    // Any brush that is not a valid hatch, solid or otherwise, fills with its colour.
    if (!IsHatched(brush)) {
        PaintPath(brush.color, nullptr, false, false, rop2);
        return;
    }
    // The hatch is laid in device pixels from the brush origin, whatever the origins.
    const CPoint off = Offset();
    // brushOrg is in device pixels; subtracting the offset gives the same point in user space.
    // With an offset of (6, 0), origin (0, 0) becomes user (-6, 0), which is device 0.
    const CPoint origin{m_state.brushOrg.x - off.x, m_state.brushOrg.y - off.y};
    cairo_pattern_t* lines = CreateHatchMask(brush.hatch, origin, false);
    if (m_state.bkMode == OPAQUE) {
        // The gaps in the background colour: painted under the lines when copying,
        // beside them otherwise, so that no pixel is mixed twice.
        cairo_pattern_t* gaps = rop2 == R2_COPYPEN ? nullptr : CreateHatchMask(brush.hatch, origin, true);
        // The path is kept for the line pass that follows.
        PaintPath(m_state.bkColor, gaps, false, true, rop2);
        if (gaps)
            cairo_pattern_destroy(gaps);
    }
    PaintPath(brush.color, lines, false, false, rop2);
    cairo_pattern_destroy(lines);
}

void CDC::StrokeSegment(CPoint a, CPoint b) const
{
    // A zero-length segment and a null pen draw nothing.
    if (a == b || m_state.pen.style == PS_NULL)
        return;
    cairo_t* cr = Cr();
    const int w = std::max(1, m_state.pen.width);
    // Straight lines get whole-pixel bands: [start, end) along the line and
    // w pixels across, centred on the line (the extra pixel of an even width
    // below or to the right).
    if (a.y == b.y) {
        // Centre row of the band. For w = 1 at y = 5, the centre is 5.5 and only row 5 is covered.
        // For w = 2 it is 6, covering rows 5 and 6. For w = 3 it is 5.5, covering rows 4-6.
        const double y = a.y - (w - 1) / 2 + w / 2.0;
        // Drawn right to left, both ends shift by one, so the first pixel is drawn and the last is
        // not; 10 to 4 covers pixels 5-10.
        cairo_move_to(cr, a.x < b.x ? a.x : a.x + 1, y);
        cairo_line_to(cr, a.x < b.x ? b.x : b.x + 1, y);
    } else if (a.x == b.x) {
        const double x = a.x - (w - 1) / 2 + w / 2.0;
        cairo_move_to(cr, x, a.y < b.y ? a.y : a.y + 1);
        cairo_line_to(cr, x, a.y < b.y ? b.y : b.y + 1);
    } else {
        // Lines at an angle run between pixel centres.
        cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
        cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
    }
    StrokeCurrentPath(m_state.pen);
}

// Only moves the current position; it draws nothing and returns the previous position.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint{x, y}); }

bool CDC::LineTo(int x, int y)
{
    const CPoint from = m_state.position;
    // Updated before Begin, so the position moves even when nothing can be drawn.
    m_state.position = {x, y};
    if (!Begin())
        return false;
    StrokeSegment(from, m_state.position);
    End();
    return true;
}

// Each segment is stroked on its own, so a dash pattern restarts at every vertex. The current
// position is not used or changed.
bool CDC::Polyline(std::span<const CPoint> points)
{
    if (points.size() < 2 || !Begin())
        return false;
    for (std::size_t i = 1; i < points.size(); ++i)
        StrokeSegment(points[i - 1], points[i]);
    End();
    return true;
}

bool CDC::Polygon(std::span<const CPoint> points)
{
    if (points.size() < 2)
        return false;
    // The count is capped at INT_MAX, since DrawPolygons takes int counts.
    const int count[] = {static_cast<int>(std::min<std::size_t>(points.size(), INT_MAX))};
    return DrawPolygons(points.first(static_cast<std::size_t>(count[0])), count);
}

bool CDC::PolyPolygon(std::span<const CPoint> points, std::span<const int> counts)
{
    std::size_t total = 0;
    for (const int n : counts) {
        // Each polygon needs at least two points, and together they may not use more points than
        // there are. `total` never exceeds the point count, so the subtraction cannot wrap. Points
        // beyond the counted ones are ignored.
        if (n < 2 || static_cast<std::size_t>(n) > points.size() - total)
            return false;
        total += static_cast<std::size_t>(n);
    }
    // An empty count list fails.
    return !counts.empty() && DrawPolygons(points, counts);
}

bool CDC::DrawPolygons(std::span<const CPoint> points, std::span<const int> counts)
{
    if (!Begin())
        return false;
    cairo_t* cr = Cr();
    // Polygon `i` as a closed sub-path; the outline runs through the pixels' centres.
    const auto addPolygon = [&](std::size_t first, int count, double shift) {
        cairo_new_sub_path(cr);
        for (std::size_t i = first; i < first + static_cast<std::size_t>(count); ++i)
            cairo_line_to(cr, points[i].x + shift, points[i].y + shift);
        cairo_close_path(cr);
    };
    if (m_state.brush.style != BS_NULL) {
        // ALTERNATE maps to even-odd, so overlapping parts of the polygons cancel in pairs.
        cairo_set_fill_rule(cr, m_state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        std::size_t first = 0;
        for (const int n : counts) {
            addPolygon(first, n, 0);
            first += static_cast<std::size_t>(n);
        }
        // All polygons are filled as one path, so they interact through the fill rule.
        FillCurrentPath(m_state.brush, m_state.rop2);
    }
    if (m_state.pen.style != PS_NULL) {
        std::size_t first = 0;
        for (const int n : counts) {
            addPolygon(first, n, 0.5);
            first += static_cast<std::size_t>(n);
            // Each outline is stroked on its own, with its own dash start.
            StrokeCurrentPath(m_state.pen);
        }
    }
    End();
    return true;
}

double CDC::PenInset() const
{
    // An inside-frame stroke lies along a path set in by half its width; the others
    // run through the centres of the shape's edge pixels. On a PDF page an even width
    // runs along the shape's edges instead, so that the stroke's edges fall on whole
    // dots there too.
    const int penWidth = std::max(1, m_state.pen.width);
    if (m_state.pen.style == PS_INSIDEFRAME)
        return penWidth / 2.0;
    if (m_kind == Kind::Pdf && penWidth % 2 == 0)
        return 0;
    return 0.5;
}

// Corner sizes are the full width and height of the corner ellipse, so halving them gives the
// radii.
bool CDC::DrawShape(const CRect& rect, int shape, CPoint corner)
{
    const CRect r = Normalised(rect);
    if (!Begin())
        return false;
    cairo_t* cr = Cr();
    const double w = r.Width(), h = r.Height();
    // The signs of the corner size are ignored.
    const double rx = std::abs(corner.x) / 2.0, ry = std::abs(corner.y) / 2.0;
    if (m_state.brush.style != BS_NULL && !r.IsRectEmpty()) {
        AddShapePath(cr, r.left, r.top, w, h, shape, rx, ry);
        FillCurrentPath(m_state.brush, m_state.rop2);
    }
    if (m_state.pen.style != PS_NULL && !r.IsRectEmpty()) {
        const double inset = PenInset();
        const double innerW = w - 2 * inset, innerH = h - 2 * inset;
        // When the set-in path would vanish, for example a 4-unit box with a 5-wide inside-frame
        // pen (inset 2.5, inner width -1), the whole shape is filled in the pen colour instead.
        if (innerW <= 0 || innerH <= 0) {
            AddShapePath(cr, r.left, r.top, w, h, shape, rx, ry);
            PaintPath(m_state.pen.color, nullptr, false, false, m_state.rop2);
        } else {
            // The radii shrink by the inset, so the stroke's outer edge follows the unshrunk
            // corners.
            AddShapePath(cr, r.left + inset, r.top + inset, innerW, innerH, shape, std::max(0.0, rx - inset),
                         std::max(0.0, ry - inset));
            StrokeCurrentPath(m_state.pen);
        }
    }
    End();
    return true;
}

bool CDC::DrawArc(const CRect& rect, CPoint start, CPoint end, ArcKind kind)
{
    const CRect r = Normalised(rect);
    if (!Begin())
        return false;
    cairo_t* cr = Cr();
    const double w = r.Width(), h = r.Height();
    // The closed form a filled shape or a thick-pen fill takes.
    const ArcPath closed = kind == ArcKind::Chord ? ArcPath::Chord : ArcPath::Pie;
    // An open arc has no inside, so it is never filled.
    if (kind != ArcKind::Open && m_state.brush.style != BS_NULL && !r.IsRectEmpty()) {
        AddArcPath(cr, r.left, r.top, w, h, start, end, closed);
        FillCurrentPath(m_state.brush, m_state.rop2);
    }
    if (m_state.pen.style != PS_NULL && !r.IsRectEmpty()) {
        const double inset = PenInset();
        const double innerW = w - 2 * inset, innerH = h - 2 * inset;
        if (innerW <= 0 || innerH <= 0) {
            // A pen as wide as the box: the stroke covers the whole shape.
            AddArcPath(cr, r.left, r.top, w, h, start, end, kind == ArcKind::Open ? ArcPath::Chord : closed);
            PaintPath(m_state.pen.color, nullptr, false, false, m_state.rop2);
        } else {
            AddArcPath(cr, r.left + inset, r.top + inset, innerW, innerH, start, end,
                       kind == ArcKind::Open ? ArcPath::Open : closed);
            StrokeCurrentPath(m_state.pen);
        }
    }
    End();
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    // The rectangle is normalised, so reversed corners draw the same box.
    return DrawShape(CRect(left, top, right, bottom), kRectangle, {});
}

bool CDC::RoundRect(const CRect& r, CPoint corner) { return DrawShape(r, kRoundRect, corner); }

bool CDC::Ellipse(const CRect& r) { return DrawShape(r, kEllipse, {}); }

bool CDC::Arc(const CRect& r, CPoint start, CPoint end) { return DrawArc(r, start, end, ArcKind::Open); }

bool CDC::Pie(const CRect& r, CPoint start, CPoint end) { return DrawArc(r, start, end, ArcKind::Pie); }

bool CDC::Chord(const CRect& r, CPoint start, CPoint end) { return DrawArc(r, start, end, ArcKind::Chord); }

void CDC::FillRect(const CRect& r, const CBrush& brush)
{
    // The selected mix (ROP2) does not apply: the brush is copied.
    if (brush.style == BS_NULL || r.IsRectEmpty() || !Begin())
        return;
    cairo_rectangle(Cr(), r.left, r.top, r.Width(), r.Height());
    FillCurrentPath(brush, R2_COPYPEN);
    End();
}

void CDC::FillSolidRect(const CRect& r, COLORREF color) { FillRect(r, CBrush::Solid(color)); }

bool CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // Normalised, so negative sizes extend to the left and upwards.
    const CRect r = Normalised(CRect(x, y, x + width, y + height));
    switch (rop) {
    // FillRect returns nothing, so success is read from the context's validity.
    case PATCOPY: FillRect(r, m_state.brush); return IsValid();
    case BLACKNESS: FillSolidRect(r, kBlack); return IsValid();
    case WHITENESS: FillSolidRect(r, kWhite); return IsValid();
    // Inverts the rectangle with no source, through the same path as the blits.
    case DSTINVERT: return Transfer(r.left, r.top, r.Width(), r.Height(), nullptr, 0, 0, 0, 0, DSTINVERT, nullptr);
    // Other raster operations are not supported here and return false.
    default: return false;
    }
}

// ---- Text ----

unsigned CDC::SetTextAlign(unsigned flags) { return std::exchange(m_state.textAlign, flags); }

// Draws shaped text with its reference point at (x, y) under the given alignment, with optional
// per-character advances. It paints an opaque background, then the glyphs, then the underline and
// strike-out bars.
bool CDC::WriteText(int x, int y, std::string_view text, std::span<const int> dx, unsigned align)
{
    const LOGFONT lf = EffectiveFont(m_state.font);
    const auto font = RealizeFont(lf);
    const auto shapedText = ShapeText(font, text);
    const ShapedText& shaped = *shapedText;
    const auto count = static_cast<std::size_t>(shaped.CharCount());
    // starts[i] is character i's position along the text, and dx overrides the shaped advances for
    // as many characters as it covers. Advances {7, 8, 9} with dx {10} give starts 0, 10, 18, 27.
    std::vector<double> starts(count + 1);
    double pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        starts[i] = pos;
        pos += i < dx.size() ? dx[i] : shaped.Advances()[i];
    }
    starts[count] = pos;
    const double total = pos;
    const TEXTMETRIC tm = GetRealizedMetrics(*font);

    // The reference point's place on the text, in the text's own (turned) frame.
    const double angle = lf.lfEscapement % 3600 != 0 ? lf.lfEscapement * std::numbers::pi / 1800.0 : 0.0;
    double alongX = 0;
    // TA_CENTER shares a bit with TA_RIGHT, so it is tested for in full first. Centring truncates
    // half the width: 27 gives -13.
    if ((align & TA_CENTER) == TA_CENTER)
        alongX = -std::trunc(total / 2);
    else if (align & TA_RIGHT)
        alongX = -total;
    double acrossY = 0;
    // TA_BASELINE likewise contains TA_BOTTOM's bit; baseline alignment lifts the text by its
    // ascent so the baseline sits at y.
    if ((align & TA_BASELINE) == TA_BASELINE)
        acrossY = -tm.tmAscent;
    else if (align & TA_BOTTOM)
        acrossY = -tm.tmHeight;
    // Draws from the current position instead of (x, y) and moves the position by the text's
    // turned advance: backwards for right alignment, not at all for centred text. At 90° the
    // advance is (0, -total).
    if (align & TA_UPDATECP) {
        x = m_state.position.x;
        y = m_state.position.y;
        // The text's advance on the page; y grows downwards.
        const auto ax = static_cast<int>(std::lround(total * std::cos(angle)));
        const auto ay = static_cast<int>(std::lround(-total * std::sin(angle)));
        if ((align & TA_CENTER) != TA_CENTER) {
            const int sign = (align & TA_RIGHT) ? -1 : 1;
            m_state.position = {x + sign * ax, y + sign * ay};
        }
    }

    // The position has already moved even if drawing fails here.
    if (!Begin())
        return false;
    cairo_t* cr = Cr();
    // Translate to the reference point, turn counter-clockwise on the page (a negative angle in
    // y-down space), then shift to the text's top-left corner.
    cairo_translate(cr, x, y);
    if (angle != 0)
        cairo_rotate(cr, -angle);
    cairo_translate(cr, alongX, acrossY);
    // The box covers the full advance and cell height. min and abs handle a negative total from
    // negative dx values.
    if (m_state.bkMode == OPAQUE && total != 0) {
        cairo_rectangle(cr, std::min(0.0, total), 0, std::abs(total), tm.tmHeight);
        SetSourceColor(m_state.bkColor);
        cairo_fill(cr);
    }
    SetSourceColor(m_state.textColor);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting is off, so glyphs sit exactly at the positions computed above.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, m_kind != Kind::Mono && m_antialias ? CAIRO_ANTIALIAS_GRAY
                                                                                   : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // Draws glyphs as outlines on a PDF when the shaped text asks for it.
    shaped.Draw(cr, starts, tm.tmAscent, m_kind == Kind::Pdf && shaped.NeedsOutlinesInPdf());

    double ulTop = 0, ulThick = 0, stTop = 0, stThick = 0;
    GetDecorationBars(*font, ulTop, ulThick, stTop, stThick);
    const bool raster = !IsVector();
    // Bar offsets are measured from the baseline. On raster contexts they are rounded to whole
    // pixels, at least one thick.
    auto bar = [&](double top, double thickness) {
        if (raster) {
            top = std::round(top);
            thickness = std::max(1.0, std::round(thickness));
        }
        cairo_rectangle(cr, std::min(0.0, total), tm.tmAscent + top, std::abs(total), thickness);
        cairo_fill(cr);
    };
    if (lf.lfUnderline)
        bar(ulTop, ulThick);
    if (lf.lfStrikeOut)
        bar(stTop, stThick);
    End();
    return true;
}

bool CDC::TextOut(int x, int y, std::string_view text) { return WriteText(x, y, text, {}, m_state.textAlign); }

bool CDC::ExtTextOut(int x, int y, std::string_view text, std::span<const int> dx)
{
    return WriteText(x, y, text, dx, m_state.textAlign);
}

// Lays out one line of text in `rect` by the DT_ flags, shortening it with an ellipsis if asked.
// It returns the drawn height, or 0 on failure.
int CDC::DrawText(std::string_view text, const CRect& rect, unsigned format)
{
    std::string shown(text);
    CSize ext = GetTextExtent(shown);
    if ((format & DT_END_ELLIPSIS) && ext.cx > rect.Width()) {
        // The longest head of whole characters that fits with the ellipsis, found by
        // halving: a long text is measured a few dozen times, not once per character.
        std::vector<std::size_t> ends;   // byte offset after each character
        // A character length of zero still moves on one byte, so the loop always ends.
        for (std::size_t pos = 0; pos < shown.size();) {
            pos += std::max<std::size_t>(1, Utf8CharLength(shown, pos));
            ends.push_back(pos);
        }
        const auto fits = [&](std::size_t n) {
            return GetTextExtent(shown.substr(0, n == 0 ? 0 : ends[n - 1]) + kEllipsis).cx <= rect.Width();
        };
        // With ten characters the search measures at most four heads.
        std::size_t lo = 0;            // characters known to fit (none at worst)
        std::size_t hi = ends.size();  // characters known not to fit
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        // When even one character does not fit, only the ellipsis is shown.
        shown = shown.substr(0, lo == 0 ? 0 : ends[lo - 1]) + kEllipsis;
        ext = GetTextExtent(shown);
    }
    // Centring uses integer halves: rect width 100 and text 37 wide put x at left + 31.
    int x = rect.left;
    if (format & DT_CENTER)
        x = rect.left + (rect.Width() - ext.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect.right - ext.cx;
    int y = rect.top;
    if (format & DT_VCENTER)
        y = rect.top + (rect.Height() - ext.cy) / 2;
    else if (format & DT_BOTTOM)
        y = rect.bottom - ext.cy;
    // m_clip is applied by Begin in logical units and cleared again after the call.
    if (!(format & DT_NOCLIP))
        m_clip = Normalised(rect);
    // Always top-left aligned, whatever alignment is selected, so the current position never moves
    // here.
    const bool drawn = WriteText(x, y, shown, {}, TA_LEFT | TA_TOP);
    m_clip.reset();
    return drawn ? ext.cy : 0;
}

CSize CDC::GetTextExtent(std::string_view text) const
{
    // Width from the font engine's TextWidth; height is the font's full cell height.
    const auto font = RealizeFont(EffectiveFont(m_state.font));
    return {TextWidth(font, text), GetRealizedMetrics(*font).tmHeight};
}

bool CDC::GetTextMetrics(TEXTMETRIC& tm) const
{
    // Always succeeds; the metrics of the effective font are copied out.
    tm = GetRealizedMetrics(*RealizeFont(EffectiveFont(m_state.font)));
    return true;
}

std::vector<int> CDC::GetCharAdvances(std::string_view text) const
{
    // One advance per character, as WriteText uses them when no dx is given.
    return ShapeText(RealizeFont(EffectiveFont(m_state.font)), text)->Advances();
}

int CDC::GetCharWidth(char32_t ch) const
{
    const auto font = RealizeFont(EffectiveFont(m_state.font));
    // The character is shaped on its own, so nothing from neighbouring characters affects its
    // width.
    return ShapeText(font, Utf8Of(ch))->Width();
}

// ---- Transfers ----

bool CDC::Transfer(int x, int y, int width, int height, const BlitSourceRef* src, int sx, int sy, int sw, int sh,
                   DWORD rop, const COLORREF* transparent)
{
    // Shared path of every blit: it either mixes pixels in software on image contexts or paints a
    // converted image with a blend operator on vector ones. A null `src` is only valid for
    // DSTINVERT, and `transparent`, when set, makes that colour in the source see-through.
    if (!IsValid())
        return false;
    if (src) {
        // Turns the source context's logical coordinates into its pixel coordinates.
        sx += src->offset.x;
        sy += src->offset.y;
    }
    const std::optional<COLORREF> clear = transparent ? std::optional<COLORREF>(*transparent) : std::nullopt;

    if (!IsVector()) {
        BlitTarget target = MemoryTarget();
        target.text = m_state.textColor;
        target.background = m_state.bkColor;
        // Halftoning applies only when a colour source drawn in HALFTONE mode goes onto a
        // monochrome image.
        target.halftone = target.mono && src && src->halftone && !src->source.IsMono();
        target.patternOrg = {m_state.brushOrg.x, m_state.brushOrg.y};
        const CPoint off = Offset();
        // The destination rectangle in device pixels.
        const BlitRect to{x + off.x, y + off.y, width, height};
        const BlitSource* from = src ? &src->source : nullptr;
        bool ok = true;
        if (!m_state.clipRegion) {
            ok = SoftwareBlit(target, to, from, {sx, sy, sw, sh}, rop, clear);
        } else {
            // Each rectangle of the clip region in turn: they do not overlap, so no
            // pixel is written twice.
            for (const CRect& r : *m_state.clipRegion) {
                target.clip = r;
                // `ok` comes last so that every rectangle is blitted even after one fails; the
                // result is false if any failed.
                ok = SoftwareBlit(target, to, from, {sx, sy, sw, sh}, rop, clear) && ok;
            }
        }
        // The blits wrote pixels directly, so cairo must drop any cached copy.
        cairo_surface_mark_dirty(m_surface.get());
        return ok;
    }

    // PDF and borrowed contexts: the raster operations become blend modes, which
    // give the same result on black and white and the nearest one on colours.
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    // With a transparent colour, the raster operation is not used and the image is drawn over the
    // page.
    if (!transparent) {
        switch (rop) {
        case SRCCOPY:
        case NOTSRCCOPY: op = CAIRO_OPERATOR_OVER; break;
        case SRCAND: op = CAIRO_OPERATOR_MULTIPLY; break;
        case SRCPAINT: op = CAIRO_OPERATOR_SCREEN; break;
        case SRCINVERT:
        case DSTINVERT: op = CAIRO_OPERATOR_DIFFERENCE; break;
        // Raster operations with no blend mode here are refused.
        default: return false;
        }
    }
    const CRect r = Normalised(CRect(x, y, x + width, y + height));
    // An empty rectangle is a successful no-op.
    if (r.IsRectEmpty())
        return true;
    if (rop == DSTINVERT && !transparent) {
        if (!Begin())
            return false;
        cairo_rectangle(Cr(), r.left, r.top, r.Width(), r.Height());
        cairo_set_operator(Cr(), op);
        // Difference with white inverts the rectangle.
        cairo_set_source_rgb(Cr(), 1, 1, 1);
        cairo_fill(Cr());
        End();
        return true;
    }
    // Every other operation needs a source with a non-zero size.
    if (!src || sw == 0 || sh == 0)
        return false;
    // Never more image pixels than the rectangle has units: a huge picture drawn small
    // is shrunk first instead of being copied whole. On a PDF page every image has
    // exactly one pixel per device dot, so that it prints dot for dot on the printer
    // whose resolution the page was drawn at.
    const bool dotImage = m_kind == Kind::Pdf;
    // The picture is inverted only for NOTSRCCOPY without a transparent colour.
    CairoSurfacePtr image = SourceToArgb(src->source, {sx, sy, sw, sh}, m_state.textColor, m_state.bkColor,
                                         rop == NOTSRCCOPY && !transparent, clear, r.Width(), r.Height(), dotImage);
    if (!image)
        return false;
    const int imageWidth = cairo_image_surface_get_width(image.get());
    const int imageHeight = cairo_image_surface_get_height(image.get());
    if (!Begin())
        return false;
    cairo_t* cr = Cr();
    // The box the image fills. A PDF image's edges lie a small fraction of a dot inside
    // its dots: a rasteriser that widens an image whose far edge falls on a pixel
    // boundary (poppler adds a pixel there, and resamples) then covers just the dots'
    // centres, and every rasteriser copies the image pixel for pixel. Such an image
    // needs no clip: it paints nothing outside its box.
    double bx = r.left, by = r.top, bw = r.Width(), bh = r.Height();
    if (dotImage) {
        bx += kDotImageInset;
        by += kDotImageInset;
        bw -= 2 * kDotImageInset;
        bh -= 2 * kDotImageInset;
    } else {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_clip(cr);
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.get());
    // Image pixels per user unit along each axis.
    const double kx = imageWidth / bw, ky = imageHeight / bh;
    // The picture is mirrored along an axis when exactly one of the destination and source sizes
    // is negative.
    const bool mirrorX = (width < 0) != (sw < 0), mirrorY = (height < 0) != (sh < 0);
    cairo_matrix_t m;
    // Maps user space to image pixels. A 100-pixel image in a box at x = 50, 200 wide, gives kx =
    // 0.5, so user x 50 maps to pixel 0 and 250 to pixel 100. Mirrored, the map is -0.5·x + 125,
    // so 50 maps to 100 and 250 to 0.
    cairo_matrix_init(&m, mirrorX ? -kx : kx, 0, 0, mirrorY ? -ky : ky, mirrorX ? imageWidth + bx * kx : -bx * kx,
                      mirrorY ? imageHeight + by * ky : -by * ky);
    cairo_pattern_set_matrix(pattern, &m);
    // Pixels are copied as they are, unless a smoothed context shows the image smaller
    // than its pixels (a preview of a page of printer dots): there they are averaged,
    // so that fine bars show as the shade they make instead of some of them.
    double xx = 1, xy = 0, yx = 0, yy = 1;
    // The device length of a user unit along each axis, including any scale a borrowed context
    // brings.
    cairo_user_to_device_distance(cr, &xx, &xy);
    cairo_user_to_device_distance(cr, &yx, &yy);
    // Shrunk when the box is more than half a pixel smaller on the device than the image is in
    // pixels.
    const bool shrunk = std::hypot(xx, xy) * bw < imageWidth - 0.5 || std::hypot(yx, yy) * bh < imageHeight - 0.5;
    cairo_pattern_set_filter(pattern, m_antialias && !dotImage && shrunk ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, op);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    End();
    return true;
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, DWORD rop)
{
    // A blit is a stretch with the same size at both ends.
    return StretchBlt(x, y, width, height, src, sx, sy, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw, int sh, DWORD rop)
{
    // Vector, failed and closed contexts cannot be read as sources.
    if (src.IsVector() || !src.m_surface || src.m_closed)
        return false;
    // Makes pending cairo drawing visible in the pixels read below.
    cairo_surface_flush(src.m_surface.get());
    BlitSourceRef ref;
    ref.source.format = src.m_kind == Kind::Mono ? BlitSource::Format::A1 : BlitSource::Format::Argb;
    ref.source.data = cairo_image_surface_get_data(src.m_surface.get());
    ref.source.width = src.m_width;
    ref.source.height = src.m_height;
    ref.source.stride = cairo_image_surface_get_stride(src.m_surface.get());
    ref.source.background = src.m_state.bkColor;
    ref.offset = src.Offset();
    // The snapshot is the whole device surface at the same origin, so source coordinates keep
    // addressing the same pixels.
    if (&src == this) {
        // Reading and writing one image: work from a snapshot of the source.
        CDC copy = CreateCompatibleDC(m_width, m_height);
        copy.SetBkColor(m_state.bkColor);
        // If the snapshot cannot be made, nothing is drawn.
        if (!copy.IsValid())
            return false;
        copy.StretchBlt(0, 0, m_width, m_height, *this, -Offset().x, -Offset().y, m_width, m_height, SRCCOPY);
        copy.SetViewportOrg(Offset());
        return StretchBlt(x, y, width, height, copy, sx, sy, sw, sh, rop);
    }
    return Transfer(x, y, width, height, &ref, sx, sy, sw, sh, rop, nullptr);
}

bool CDC::BitBlt(int x, int y, int width, int height, const CMonoBitmap& src, int sx, int sy, DWORD rop)
{
    return StretchBlt(x, y, width, height, src, sx, sy, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CMonoBitmap& src, int sx, int sy, int sw, int sh,
                     DWORD rop)
{
    BlitSourceRef ref;
    ref.source.format = BlitSource::Format::MonoBitmap;
    ref.source.data = src.Bits().data();
    ref.source.width = src.Width();
    ref.source.height = src.Height();
    ref.source.stride = src.Stride();
    // An empty bitmap is refused before any transfer.
    if (src.IsEmpty())
        return false;
    return Transfer(x, y, width, height, &ref, sx, sy, sw, sh, rop, nullptr);
}

namespace {

// The image as a transfer source; false when its fields do not describe one.
bool ImageSource(const CImagePixels& image, BlitSource& source)
{
    // Refuses missing data and non-positive sizes.
    if (!image.data || image.width <= 0 || image.height <= 0)
        return false;
    // Bytes a row needs: 10 pixels at 4 bits give (40 + 7) / 8 = 5.
    const long long rowBytes = image.bitCount == 32 ? 4LL * image.width : (1LL * image.width * image.bitCount + 7) / 8;
    // Compared by magnitude, so a negative stride (rows stored bottom-up) is accepted.
    if (std::llabs(image.stride) < rowBytes)
        return false;
    if (image.bitCount == 32) {
        source.format = BlitSource::Format::Argb;
    } else if ((image.bitCount == 1 || image.bitCount == 4 || image.bitCount == 8) && image.palette) {
        source.format = BlitSource::Format::Indexed;
        source.bitCount = image.bitCount;
        source.palette = image.palette;
    } else {
        return false;
    }
    source.data = image.data;
    source.width = image.width;
    source.height = image.height;
    source.stride = image.stride;
    return true;
}

} // namespace

bool CDC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const CImagePixels& image,
                        DWORD rop)
{
    BlitSourceRef ref;
    if (!ImageSource(image, ref.source))
        return false;
    // The context's background colour, not the image's, goes with the source for the transfer.
    ref.source.background = m_state.bkColor;
    // The halftone flag follows the context's stretch mode.
    ref.halftone = m_state.stretchMode == HALFTONE;
    return Transfer(x, y, width, height, &ref, sx, sy, sw, sh, rop, nullptr);
}

bool CDC::TransparentDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                            const CImagePixels& image, COLORREF transparent)
{
    BlitSourceRef ref;
    if (!ImageSource(image, ref.source))
        return false;
    ref.source.background = m_state.bkColor;
    ref.halftone = m_state.stretchMode == HALFTONE;
    // Only the RGB bytes are compared; the top byte is dropped.
    const COLORREF key = transparent & 0xFFFFFF;
    return Transfer(x, y, width, height, &ref, sx, sy, sw, sh, SRCCOPY, &key);
}

bool CDC::TransparentBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw, int sh,
                         COLORREF transparent)
{
    // Unlike StretchBlt, this makes no snapshot, so a context cannot be its own source here.
    if (src.IsVector() || !src.m_surface || &src == this)
        return false;
    cairo_surface_flush(src.m_surface.get());
    BlitSourceRef ref;
    ref.source.format = src.m_kind == Kind::Mono ? BlitSource::Format::A1 : BlitSource::Format::Argb;
    ref.source.data = cairo_image_surface_get_data(src.m_surface.get());
    ref.source.width = src.m_width;
    ref.source.height = src.m_height;
    ref.source.stride = cairo_image_surface_get_stride(src.m_surface.get());
    ref.source.background = src.m_state.bkColor;
    ref.offset = src.Offset();
    const COLORREF key = transparent & 0xFFFFFF;
    return Transfer(x, y, width, height, &ref, sx, sy, sw, sh, SRCCOPY, &key);
}

} // namespace glyph
