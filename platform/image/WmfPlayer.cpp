#include "platform/image/WmfPlayer.h"

#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/PictureStop.h"
#include "platform/image/WmfBitmap.h"
#include "platform/image/WmfText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <variant>

namespace glyph {
namespace {

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2; // then MM_HIMETRIC, MM_LOENGLISH and MM_HIENGLISH
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Logical units per inch of the fixed mapping modes, MM_LOMETRIC to MM_TWIPS in turn.
constexpr double kFixedUnitsPerInch[] = {254, 2540, 100, 1000, 1440};

// ExtTextOut options.
constexpr unsigned kEtoOpaque = 2;
constexpr unsigned kEtoClipped = 4;

// Pattern brushes are drawn in this grey.
constexpr COLORREF kPatternGrey = RGB(128, 128, 128);

// Colour usage of a bitmap record: its table holds palette indexes.
constexpr unsigned kDibPalColors = 1;

// What a line and a stretched bitmap count against the painted pixels, beside a
// fill: a pixel of a line as ten, each segment as 4096 more, a pixel of a bitmap's
// destination as four.
constexpr double kLineWeight = 10;
constexpr double kSegmentCost = 4096;
constexpr double kBitmapWeight = 4;

// Records played between two questions whether the run was asked to stop, and the
// characters of one text drawn at a time.
constexpr int kRecordsBetweenStops = 64;
constexpr std::size_t kTextPiece = 256;
// States SaveDC keeps; later ones are not kept (a picture nests a few).
constexpr std::size_t kMaxSavedStates = 1024;
// Farthest device coordinate handed to the context: cairo holds coordinates in 24.8
// fixed point, and nothing this far out reaches the picture.
constexpr double kFar = 1 << 22;

struct Pen {
    int style = PS_SOLID;
    int width = 0; // logical units; 0: one pixel
    COLORREF color = kBlack;
};

struct Brush {
    int style = BS_SOLID;
    COLORREF color = kWhite;
    int hatch = 0;
};

struct Font {
    LOGFONT lf; // height and width in logical units; the face name decoded
};

// An object a record created that the player does not draw with (a palette, a
// region): it takes its slot of the table all the same.
struct OtherObject {};

using Object = std::variant<std::monostate, Pen, Brush, Font, OtherObject>;

struct Mapping {
    int mode = MM_ANISOTROPIC;
    double windowX = 0, windowY = 0, windowWidth = 1, windowHeight = 1;
    double viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1; // device pixels
};

// What SaveDC keeps.
struct State {
    Mapping map;
    Pen pen;
    Brush brush;
    Font font;
    int bkMode = OPAQUE;
    COLORREF bkColor = kWhite;
    COLORREF textColor = kBlack;
    unsigned textAlign = 0;
    int polyFillMode = ALTERNATE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    double x = 0, y = 0; // the current position, logical
};

COLORREF ColorOf(const WmfRecord& r, std::size_t at) { return r.Dword(at) & 0xFFFFFF; }

class CWmfPlayer {
public:
    CWmfPlayer(CDC& dc, const WmfFile& file, double unitsToPixels, double frameX, double frameY, double frameWidth,
               double frameHeight)
        : m_dc(dc), m_unit(unitsToPixels), m_objects(static_cast<std::size_t>(std::max(file.objects, 0)))
    {
        for (int i = 0; i < file.objects; ++i)
            m_free.insert(i);
        // The metafile is played as into a frame: the window (the picture's box in
        // logical units, until the records set their own) onto the whole bitmap.
        m_state.map.windowX = frameX, m_state.map.windowY = frameY;
        m_state.map.windowWidth = frameWidth, m_state.map.windowHeight = frameHeight;
        m_state.map.viewportWidth = dc.Width(), m_state.map.viewportHeight = dc.Height();
        UpdateScale();
        m_dc.SetBkMode(OPAQUE);
    }

    // Plays the records; false with why in `failure`.
    bool Play(std::span<const std::uint8_t> records, WmfFailure& failure)
    {
        CWmfRecordReader reader(records);
        WmfRecord record;
        for (int count = 0; reader.Next(record); ++count) {
            if (count % kRecordsBetweenStops == 0 && PictureStopRequested())
                m_stopped = true;
            if (!m_stopped)
                PlayRecord(record);
            if (m_stopped) {
                failure = {std::string(kPictureStopped), false};
                return false;
            }
            if (m_painted > static_cast<double>(picture_budget::kMaxWmfPaintedPixels)) {
                failure = {"the WMF file's drawing records paint more than " +
                               std::to_string(picture_budget::kMaxWmfPaintedPixels) + " pixels at " +
                               std::to_string(m_dc.GetDeviceCaps(LOGPIXELSX)) + " dpi, the most drawn",
                           false};
                return false;
            }
        }
        return true;
    }

private:
    // ---- Mapping ----

    void UpdateScale()
    {
        Mapping& m = m_state.map;
        if (m.mode == MM_TEXT) {
            m_scaleX = m_scaleY = m_unit;
        } else if (m.mode >= MM_LOMETRIC && m.mode <= MM_TWIPS) {
            const double dpi = m_dc.GetDeviceCaps(LOGPIXELSX);
            m_scaleX = dpi / kFixedUnitsPerInch[m.mode - MM_LOMETRIC];
            m_scaleY = -m_scaleX;
        } else {
            m_scaleX = m.windowWidth != 0 ? m.viewportWidth / m.windowWidth : 0;
            m_scaleY = m.windowHeight != 0 ? m.viewportHeight / m.windowHeight : 0;
            if (m.mode == MM_ISOTROPIC) {
                const double least = std::min(std::abs(m_scaleX), std::abs(m_scaleY));
                m_scaleX = std::copysign(least, m_scaleX);
                m_scaleY = std::copysign(least, m_scaleY);
            }
        }
    }

    double DeviceX(double x) const
    {
        return std::clamp((x - m_state.map.windowX) * m_scaleX + m_state.map.viewportX, -kFar, kFar);
    }
    double DeviceY(double y) const
    {
        return std::clamp((y - m_state.map.windowY) * m_scaleY + m_state.map.viewportY, -kFar, kFar);
    }
    CPoint Device(double x, double y) const
    {
        return {static_cast<int>(std::lround(DeviceX(x))), static_cast<int>(std::lround(DeviceY(y)))};
    }
    // A rectangle from its logical corners, normalised.
    CRect DeviceRect(double left, double top, double right, double bottom) const
    {
        const CPoint a = Device(left, top), b = Device(right, bottom);
        return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    bool Flipped() const { return (m_scaleX < 0) != (m_scaleY < 0); }

    // A length in logical units along x (y) as device pixels, at most the bound given.
    int DeviceLength(double length, double scale, double most) const
    {
        return static_cast<int>(std::lround(std::min(std::abs(length * scale), most)));
    }

    // ---- Cost ----

    // The share of the box that lies on the picture, counted as painted.
    void Paint(const CRect& box, double weight = 1)
    {
        const double w = std::clamp<double>(box.right, 0, m_dc.Width()) - std::clamp<double>(box.left, 0, m_dc.Width());
        const double h =
            std::clamp<double>(box.bottom, 0, m_dc.Height()) - std::clamp<double>(box.top, 0, m_dc.Height());
        m_painted += weight * std::max(w, 0.0) * std::max(h, 0.0) + 1;
    }
    // A line costs more a pixel than a fill, and something however short it is
    // (measured: a segment across a 4800-pixel picture takes about 40 us).
    void PaintLine(CPoint a, CPoint b)
    {
        m_painted += kLineWeight * std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)) *
                         std::max(1, m_dc.GetCurrentPen().width) +
                     kSegmentCost;
    }
    void PaintOutline(std::span<const CPoint> points, bool closed)
    {
        if (m_dc.GetCurrentPen().style == PS_NULL || points.empty())
            return;
        for (std::size_t i = 1; i < points.size(); ++i)
            PaintLine(points[i - 1], points[i]);
        if (closed)
            PaintLine(points.back(), points.front());
    }
    bool PaintCostLeft() const { return m_painted <= static_cast<double>(picture_budget::kMaxWmfPaintedPixels); }

    // ---- Objects ----

    void Create(Object object)
    {
        if (m_free.empty())
            return; // the table is full: the object is not made
        const int slot = *m_free.begin();
        m_free.erase(m_free.begin());
        m_objects[static_cast<std::size_t>(slot)] = std::move(object);
    }

    void Select(unsigned slot)
    {
        if (slot >= m_objects.size())
            return;
        const Object& object = m_objects[slot];
        if (const Pen* pen = std::get_if<Pen>(&object))
            m_state.pen = *pen;
        else if (const Brush* brush = std::get_if<Brush>(&object))
            m_state.brush = *brush;
        else if (const Font* font = std::get_if<Font>(&object))
            m_state.font = *font;
    }

    void Delete(unsigned slot)
    {
        if (slot >= m_objects.size() || std::holds_alternative<std::monostate>(m_objects[slot]))
            return;
        m_objects[slot] = std::monostate{};
        m_free.insert(static_cast<int>(slot));
    }

    Font ReadFont(const WmfRecord& r)
    {
        Font font;
        LOGFONT& lf = font.lf;
        lf.lfHeight = r.Short(0);
        lf.lfWidth = r.Short(1);
        lf.lfEscapement = r.Short(2);
        lf.lfOrientation = r.Short(3);
        lf.lfWeight = std::clamp(r.Short(4), 0, 1000);
        lf.lfItalic = static_cast<std::uint8_t>(r.Word(5) & 0xFF);
        lf.lfUnderline = static_cast<std::uint8_t>(r.Word(5) >> 8);
        lf.lfStrikeOut = static_cast<std::uint8_t>(r.Word(6) & 0xFF);
        lf.lfCharSet = static_cast<std::uint8_t>(r.Word(6) >> 8);
        lf.lfOutPrecision = static_cast<std::uint8_t>(r.Word(7) & 0xFF);
        lf.lfClipPrecision = static_cast<std::uint8_t>(r.Word(7) >> 8);
        lf.lfQuality = static_cast<std::uint8_t>(r.Word(8) & 0xFF);
        lf.lfPitchAndFamily = static_cast<std::uint8_t>(r.Word(8) >> 8);
        // The face name: up to 32 bytes ending at the first zero, in the font's set.
        std::span<const std::uint8_t> face = r.BytesFrom(9);
        face = face.first(std::min<std::size_t>(face.size(), 32));
        const auto end = std::find(face.begin(), face.end(), std::uint8_t{0});
        face = face.first(static_cast<std::size_t>(end - face.begin()));
        lf.lfFaceName = m_text.Decode(face, lf.lfCharSet).utf8;
        return font;
    }

    // ---- Drawing state handed to the context ----

    // The pen, brush and font of the state as the context takes them, in pixels.
    void UsePen()
    {
        const Pen& pen = m_state.pen;
        CPen device;
        device.style = pen.style & 0x0F;
        if (device.style > PS_INSIDEFRAME)
            device.style = PS_SOLID;
        device.width = DeviceLength(pen.width, m_scaleX, MostPixels());
        device.color = pen.color;
        m_dc.SelectObject(device);
        m_dc.SetROP2(m_state.rop2 >= R2_BLACK && m_state.rop2 <= R2_WHITE ? m_state.rop2 : R2_COPYPEN);
    }
    void UseBrush()
    {
        const Brush& brush = m_state.brush;
        if (brush.style == BS_SOLID || brush.style == BS_NULL)
            m_dc.SelectObject(CBrush{brush.style, brush.color});
        else if (brush.style == BS_HATCHED)
            m_dc.SelectObject(CBrush::Hatched(std::clamp(brush.hatch, HS_HORIZONTAL, HS_DIAGCROSS), brush.color));
        else
            m_dc.SelectObject(CBrush::Solid(kPatternGrey)); // pattern brushes
    }
    void UseFont()
    {
        LOGFONT lf = m_state.font.lf;
        lf.lfHeight = static_cast<int>(std::copysign(DeviceLength(lf.lfHeight, m_scaleY, MostFontPixels()),
                                                     lf.lfHeight));
        lf.lfWidth = DeviceLength(lf.lfWidth, m_scaleX, MostFontPixels());
        if (Flipped())
            lf.lfEscapement = -lf.lfEscapement;
        CFont font;
        if (!font.CreateFontIndirect(lf))
            font = CFont();
        m_dc.SelectObject(font);
        m_dc.SetTextColor(m_state.textColor);
        m_dc.SetBkColor(m_state.bkColor);
        m_dc.SetBkMode(m_state.bkMode);
    }
    // The widest pen and the tallest font: the picture's longer side.
    double MostPixels() const { return std::max(m_dc.Width(), m_dc.Height()); }
    double MostFontPixels() const { return std::min(MostPixels(), 16384.0); }

    void UseShapeState()
    {
        UsePen();
        UseBrush();
        m_dc.SetPolyFillMode(m_state.polyFillMode == WINDING ? WINDING : ALTERNATE);
        m_dc.SetBkColor(m_state.bkColor);
        m_dc.SetBkMode(m_state.bkMode);
    }

    // ---- Records ----

    void PlayRecord(const WmfRecord& r)
    {
        Mapping& map = m_state.map;
        switch (r.function) {
        case wmf::kSetWindowOrg: map.windowX = r.Short(1), map.windowY = r.Short(0); break;
        case wmf::kSetWindowExt:
            if (r.Short(0) != 0 && r.Short(1) != 0)
                map.windowWidth = r.Short(1), map.windowHeight = r.Short(0);
            break;
        case wmf::kSetViewportOrg: map.viewportX = r.Short(1) * m_unit, map.viewportY = r.Short(0) * m_unit; break;
        case wmf::kSetViewportExt:
            if (r.Short(0) != 0 && r.Short(1) != 0)
                map.viewportWidth = r.Short(1) * m_unit, map.viewportHeight = r.Short(0) * m_unit;
            break;
        case wmf::kOffsetWindowOrg: map.windowX += r.Short(1), map.windowY += r.Short(0); break;
        case wmf::kOffsetViewportOrg:
            map.viewportX += r.Short(1) * m_unit, map.viewportY += r.Short(0) * m_unit;
            break;
        case wmf::kScaleWindowExt:
            if (r.Short(0) != 0 && r.Short(2) != 0 && r.Short(1) != 0 && r.Short(3) != 0) {
                map.windowWidth = map.windowWidth * r.Short(3) / r.Short(2);
                map.windowHeight = map.windowHeight * r.Short(1) / r.Short(0);
            }
            break;
        case wmf::kScaleViewportExt:
            if (r.Short(0) != 0 && r.Short(2) != 0 && r.Short(1) != 0 && r.Short(3) != 0) {
                map.viewportWidth = map.viewportWidth * r.Short(3) / r.Short(2);
                map.viewportHeight = map.viewportHeight * r.Short(1) / r.Short(0);
            }
            break;
        case wmf::kSetMapMode:
            if (r.Short(0) >= MM_TEXT && r.Short(0) <= MM_ANISOTROPIC)
                map.mode = r.Short(0);
            break;
        case wmf::kCreatePenIndirect: Create(Pen{r.Short(0), r.Short(1), ColorOf(r, 3)}); break;
        case wmf::kCreateBrushIndirect: Create(Brush{r.Short(0), ColorOf(r, 1), r.Short(3)}); break;
        case wmf::kCreateFontIndirect: Create(ReadFont(r)); break;
        case wmf::kDibCreatePatternBrush:
        case wmf::kCreatePatternBrush: Create(Brush{3, kPatternGrey, 0}); break;
        case wmf::kCreatePalette:
        case wmf::kCreateRegion: Create(OtherObject{}); break;
        case wmf::kSelectObject: Select(r.Word(0)); break;
        case wmf::kDeleteObject: Delete(r.Word(0)); break;
        case wmf::kSetBkMode: m_state.bkMode = r.Short(0) == TRANSPARENT ? TRANSPARENT : OPAQUE; break;
        case wmf::kSetBkColor: m_state.bkColor = ColorOf(r, 0); break;
        case wmf::kSetTextColor: m_state.textColor = ColorOf(r, 0); break;
        case wmf::kSetTextAlign: m_state.textAlign = r.Word(0); break;
        case wmf::kSetPolyFillMode: m_state.polyFillMode = r.Short(0); break;
        case wmf::kSetRop2: m_state.rop2 = r.Short(0); break;
        case wmf::kSetStretchBltMode: m_state.stretchMode = r.Short(0); break;
        case wmf::kSaveDc: SaveDc(); break;
        case wmf::kRestoreDc: RestoreDc(r.Short(0)); break;
        case wmf::kIntersectClipRect:
            m_dc.IntersectClipRect(DeviceRect(r.Short(3), r.Short(2), r.Short(1), r.Short(0)));
            break;
        case wmf::kExcludeClipRect:
            m_dc.ExcludeClipRect(DeviceRect(r.Short(3), r.Short(2), r.Short(1), r.Short(0)));
            break;
        case wmf::kMoveTo: m_state.x = r.Short(1), m_state.y = r.Short(0); break;
        case wmf::kLineTo: LineTo(r.Short(1), r.Short(0)); break;
        case wmf::kPolyline:
        case wmf::kPolygon: Poly(r, r.function == wmf::kPolygon); break;
        case wmf::kPolyPolygon: PolyPolygon(r); break;
        case wmf::kRectangle:
        case wmf::kEllipse:
        case wmf::kRoundRect: Shape(r); break;
        case wmf::kArc:
        case wmf::kPie:
        case wmf::kChord: ArcShape(r); break;
        case wmf::kTextOut: TextOut(r); break;
        case wmf::kExtTextOut: ExtTextOut(r); break;
        case wmf::kSetPixel: {
            const CRect pixel = DeviceRect(r.Short(3), r.Short(2), r.Short(3) + 1.0, r.Short(2) + 1.0);
            Paint(pixel);
            if (PaintCostLeft())
                m_dc.FillSolidRect(pixel, ColorOf(r, 0));
            break;
        }
        case wmf::kPatBlt: PatBlt(r.Dword(0), r.Short(5), r.Short(4), r.Short(3), r.Short(2)); break;
        case wmf::kStretchDib:
            Bitmap(r, 11, r.Dword(0), r.Word(2) == kDibPalColors, {r.Short(6), r.Short(5), r.Short(4), r.Short(3)},
                   {r.Short(10), r.Short(9), r.Short(8), r.Short(7)});
            break;
        case wmf::kDibStretchBlt:
            if (r.Words() > (r.function >> 8))
                Bitmap(r, 10, r.Dword(0), false, {r.Short(5), r.Short(4), r.Short(3), r.Short(2)},
                       {r.Short(9), r.Short(8), r.Short(7), r.Short(6)});
            else
                PatBlt(r.Dword(0), r.Short(10), r.Short(9), r.Short(8), r.Short(7));
            break;
        case wmf::kDibBitBlt:
            if (r.Words() > (r.function >> 8))
                Bitmap(r, 8, r.Dword(0), false, {r.Short(3), r.Short(2), r.Short(5), r.Short(4)},
                       {r.Short(7), r.Short(6), r.Short(5), r.Short(4)});
            else
                PatBlt(r.Dword(0), r.Short(8), r.Short(7), r.Short(6), r.Short(5));
            break;
        case wmf::kSetDibToDev:
            Bitmap(r, 9, SRCCOPY, r.Word(0) == kDibPalColors, {r.Short(4), r.Short(3), r.Short(6), r.Short(5)},
                   {r.Short(8), r.Short(7), r.Short(6), r.Short(5)});
            break;
        default: return; // records the player does not draw
        }
        switch (r.function) {
        case wmf::kSetWindowOrg:
        case wmf::kSetWindowExt:
        case wmf::kSetViewportOrg:
        case wmf::kSetViewportExt:
        case wmf::kOffsetWindowOrg:
        case wmf::kOffsetViewportOrg:
        case wmf::kScaleWindowExt:
        case wmf::kScaleViewportExt:
        case wmf::kSetMapMode:
        case wmf::kRestoreDc: UpdateScale(); break;
        default: break;
        }
    }

    // The player keeps its own state (logical values, the mapping); the context
    // keeps the clipping region beside it, level for level.
    void SaveDc()
    {
        if (m_saved.size() >= kMaxSavedStates)
            return;
        m_saved.push_back(m_state);
        m_dc.SaveDC();
    }

    void RestoreDc(int which)
    {
        // Negative: that many states back; positive: the state of that number.
        std::size_t keep = 0;
        if (which < 0) {
            if (static_cast<std::size_t>(-which) > m_saved.size())
                return;
            keep = m_saved.size() + static_cast<std::size_t>(which);
        } else if (which > 0 && static_cast<std::size_t>(which) <= m_saved.size()) {
            keep = static_cast<std::size_t>(which) - 1;
        } else {
            return;
        }
        m_state = m_saved[keep];
        m_saved.resize(keep);
        m_dc.RestoreDC(static_cast<int>(keep) + 1);
    }

    void LineTo(int x, int y)
    {
        const CPoint from = Device(m_state.x, m_state.y), to = Device(x, y);
        m_state.x = x, m_state.y = y;
        UsePen();
        PaintLine(from, to);
        if (!PaintCostLeft())
            return;
        m_dc.MoveTo(from);
        m_dc.LineTo(to);
    }

    std::vector<CPoint> Points(const WmfRecord& r, std::size_t at, std::size_t count) const
    {
        std::vector<CPoint> points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            points.push_back(Device(r.Short(at + 2 * i), r.Short(at + 2 * i + 1)));
        return points;
    }

    static CRect Bounds(std::span<const CPoint> points)
    {
        CRect box(points[0].x, points[0].y, points[0].x, points[0].y);
        for (const CPoint& p : points) {
            box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
            box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
        }
        return box;
    }

    void Poly(const WmfRecord& r, bool filled)
    {
        const std::size_t count = std::min<std::size_t>(r.Word(0), (r.Words() - std::min<std::size_t>(r.Words(), 1)) / 2);
        if (count < 2)
            return;
        const std::vector<CPoint> points = Points(r, 1, count);
        UseShapeState();
        if (filled && m_state.brush.style != BS_NULL)
            Paint(Bounds(points));
        PaintOutline(points, filled);
        if (!PaintCostLeft() || Stopped())
            return;
        if (filled)
            m_dc.Polygon(points);
        else
            m_dc.Polyline(points);
    }

    void PolyPolygon(const WmfRecord& r)
    {
        const std::size_t polygons = std::min<std::size_t>(r.Word(0), r.Words());
        std::size_t at = 1 + polygons;
        std::vector<CPoint> points;
        std::vector<int> counts;
        UseShapeState();
        for (std::size_t i = 0; i < polygons; ++i) {
            const std::size_t held = r.Words() > at ? (r.Words() - at) / 2 : 0;
            const std::size_t count = std::min<std::size_t>(r.Word(1 + i), held);
            if (count == 0)
                break;
            const std::vector<CPoint> polygon = Points(r, at, count);
            at += 2 * count;
            PaintOutline(polygon, true);
            points.insert(points.end(), polygon.begin(), polygon.end());
            counts.push_back(static_cast<int>(count));
        }
        if (points.empty())
            return;
        if (m_state.brush.style != BS_NULL)
            Paint(Bounds(points));
        if (!PaintCostLeft() || Stopped())
            return;
        m_dc.PolyPolygon(points, counts);
    }

    void Shape(const WmfRecord& r)
    {
        const std::size_t at = r.function == wmf::kRoundRect ? 2 : 0;
        const CRect box = DeviceRect(r.Short(at + 3), r.Short(at + 2), r.Short(at + 1), r.Short(at));
        UseShapeState();
        Paint(box);
        if (!PaintCostLeft())
            return;
        if (r.function == wmf::kRectangle)
            m_dc.Rectangle(box);
        else if (r.function == wmf::kEllipse)
            m_dc.Ellipse(box);
        else
            m_dc.RoundRect(box, CPoint{DeviceLength(r.Short(1), m_scaleX, kFar), DeviceLength(r.Short(0), m_scaleY, kFar)});
    }

    // Arc, Pie and Chord: the part of the ellipse in the box from the start radial to
    // the end radial, counter-clockwise as the picture shows them (clockwise in the
    // bitmap when the mapping turns one axis over).
    void ArcShape(const WmfRecord& r)
    {
        const CRect box = DeviceRect(r.Short(7), r.Short(6), r.Short(5), r.Short(4));
        CPoint end = Device(r.Short(1), r.Short(0)), start = Device(r.Short(3), r.Short(2));
        if (Flipped())
            std::swap(start, end);
        UseShapeState();
        Paint(box);
        if (!PaintCostLeft())
            return;
        if (r.function == wmf::kArc)
            m_dc.Arc(box, start, end);
        else if (r.function == wmf::kPie)
            m_dc.Pie(box, start, end);
        else
            m_dc.Chord(box, start, end);
    }

    void TextOut(const WmfRecord& r)
    {
        const std::size_t count = std::min<std::size_t>(r.Word(0), 2 * (r.Words() - std::min<std::size_t>(r.Words(), 1)));
        const std::size_t after = 1 + (count + 1) / 2;
        DrawText(r.Short(after + 1), r.Short(after), r.BytesFrom(1).first(count), {}, 0, nullptr);
    }

    void ExtTextOut(const WmfRecord& r)
    {
        const unsigned options = r.Word(3);
        std::size_t at = 4;
        std::optional<CRect> box;
        if (options & (kEtoOpaque | kEtoClipped)) {
            box = DeviceRect(r.Short(4), r.Short(5), r.Short(6), r.Short(7));
            at = 8;
        }
        const std::size_t held = r.Words() > at ? 2 * (r.Words() - at) : 0;
        const std::size_t count = std::min<std::size_t>(r.Word(2), held);
        const std::span<const std::uint8_t> text = r.BytesFrom(at).first(count);
        // The advances follow the text, padded to a whole word, one a byte.
        const std::size_t dxAt = at + (count + 1) / 2;
        std::vector<int> dx;
        if (r.Words() >= dxAt + count) {
            dx.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                dx.push_back(r.Short(dxAt + i));
        }
        DrawText(r.Short(1), r.Short(0), text, dx, options, box ? &*box : nullptr);
    }

    // Text at (x, y), logical, aligned by the state's text alignment; `dx` the
    // logical advance of each byte (empty: the font's own advances).
    void DrawText(int x, int y, std::span<const std::uint8_t> bytes, std::span<const int> dx, unsigned options,
                  const CRect* box)
    {
        UseFont();
        if (box && (options & kEtoOpaque)) {
            Paint(*box);
            m_dc.FillSolidRect(*box, m_state.bkColor);
        }
        if (bytes.empty())
            return;
        // ETO_CLIPPED: the text is clipped to the box, within the clipping region.
        const bool clipped = box && (options & kEtoClipped);
        if (clipped) {
            m_dc.SaveDC();
            m_dc.IntersectClipRect(*box);
        }
        WriteText(x, y, bytes, dx);
        if (clipped)
            m_dc.RestoreDC(-1);
    }

    void WriteText(int x, int y, std::span<const std::uint8_t> bytes, std::span<const int> dx)
    {
        const WmfText text = m_text.Decode(bytes, m_state.font.lf.lfCharSet);
        // Each character's start from the reference point in pixels, rounded from the
        // logical sum of the advances before it.
        const std::size_t characters = text.bytes.size();
        std::vector<int> starts(characters + 1, 0);
        if (dx.size() >= bytes.size()) {
            double sum = 0;
            std::size_t byte = 0;
            for (std::size_t i = 0; i < characters; ++i) {
                starts[i] = static_cast<int>(std::lround(std::clamp(sum * std::abs(m_scaleX), -kFar, kFar)));
                for (int b = 0; b < text.bytes[i]; ++b)
                    sum += dx[byte++];
            }
            starts[characters] = static_cast<int>(std::lround(std::clamp(sum * std::abs(m_scaleX), -kFar, kFar)));
        } else {
            const std::vector<int> advances = m_dc.GetCharAdvances(text.utf8);
            for (std::size_t i = 0; i < characters; ++i)
                starts[i + 1] = starts[i] + (i < advances.size() ? advances[i] : 0);
        }
        const double total = starts[characters];
        TEXTMETRIC tm;
        m_dc.GetTextMetrics(tm);

        const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
        double refX = updateCp ? DeviceX(m_state.x) : DeviceX(x);
        double refY = updateCp ? DeviceY(m_state.y) : DeviceY(y);
        // The top left of the text from the reference point, along and across the baseline.
        double along = 0, across = 0;
        if ((m_state.textAlign & TA_CENTER) == TA_CENTER)
            along = -total / 2;
        else if (m_state.textAlign & TA_RIGHT)
            along = -total;
        if ((m_state.textAlign & TA_BASELINE) == TA_BASELINE)
            across = -tm.tmAscent;
        else if (m_state.textAlign & TA_BOTTOM)
            across = -tm.tmHeight;
        const double angle = m_dc.GetCurrentFont().GetLogFont().lfEscapement * std::numbers::pi / 1800.0;
        const double cosA = std::cos(angle), sinA = std::sin(angle);
        const auto place = [&](double a, double c) {
            return CPoint{static_cast<int>(std::lround(std::clamp(refX + a * cosA + c * sinA, -kFar, kFar))),
                          static_cast<int>(std::lround(std::clamp(refY - a * sinA + c * cosA, -kFar, kFar)))};
        };
        if (updateCp && (m_state.textAlign & TA_CENTER) != TA_CENTER) {
            // The current position moves along the baseline to the text's far end
            // (TA_LEFT) or its start (TA_RIGHT), back in logical units.
            const double moved = (m_state.textAlign & TA_RIGHT) ? -total : total;
            if (m_scaleX != 0)
                m_state.x += moved * cosA / m_scaleX;
            if (m_scaleY != 0)
                m_state.y -= moved * sinA / m_scaleY;
        }
        // The text in pieces, each its own call, so that a long text can be stopped.
        std::size_t byteAt = 0;
        for (std::size_t first = 0; first < characters; first += kTextPiece) {
            const std::size_t last = std::min(characters, first + kTextPiece);
            std::size_t byteEnd = byteAt;
            for (std::size_t i = first; i < last; ++i)
                byteEnd += Utf8CharLength(text.utf8, byteEnd);
            const std::string_view piece(text.utf8.data() + byteAt, byteEnd - byteAt);
            std::vector<int> pieceDx;
            pieceDx.reserve(last - first);
            for (std::size_t i = first; i < last; ++i)
                pieceDx.push_back(starts[i + 1] - starts[i]);
            const CPoint at = place(along + starts[first], across);
            const int width = starts[last] - starts[first];
            const CRect cell(std::min(at.x, at.x + width) - tm.tmHeight, at.y - tm.tmHeight,
                             std::max(at.x, at.x + width) + tm.tmHeight, at.y + 2 * tm.tmHeight);
            Paint(CRect(at.x, at.y, at.x + std::abs(width), at.y + tm.tmHeight));
            if (!PaintCostLeft() || Stopped())
                return;
            // A piece wholly off an unturned picture is not drawn.
            const bool off = angle == 0 && (cell.right < 0 || cell.left > m_dc.Width() || cell.bottom < 0 ||
                                            cell.top > m_dc.Height());
            if (!off)
                m_dc.ExtTextOut(at.x, at.y, piece, pieceDx);
            byteAt = byteEnd;
        }
    }

    void PatBlt(DWORD rop, int x, int y, int width, int height)
    {
        const CRect box = DeviceRect(x, y, static_cast<double>(x) + width, static_cast<double>(y) + height);
        UseBrush();
        Paint(box);
        if (PaintCostLeft())
            m_dc.PatBlt(box.left, box.top, box.Width(), box.Height(), rop);
    }

    struct Area {
        int x, y, width, height; // logical for the destination, bitmap pixels for the source
    };

    // A bitmap record: the bitmap at word `at`, its `source` part drawn onto the
    // logical `dest` box.
    void Bitmap(const WmfRecord& r, std::size_t at, DWORD rop, bool paletteIndexes, Area source, Area dest)
    {
        if (Stopped())
            return;
        const std::optional<CWmfBitmap> bitmap = CWmfBitmap::Read(r.BytesFrom(at), paletteIndexes);
        if (!bitmap)
            return;
        const CPoint a = Device(dest.x, dest.y);
        const CPoint b = Device(static_cast<double>(dest.x) + dest.width, static_cast<double>(dest.y) + dest.height);
        Paint(CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), kBitmapWeight);
        if (!PaintCostLeft() || Stopped())
            return;
        // The source's y counts from the bottom row of a bitmap stored from the bottom.
        int sy = source.y;
        if (!bitmap->TopDown())
            sy = bitmap->Height() - source.y - source.height;
        m_dc.SetStretchBltMode(m_state.stretchMode == HALFTONE ? HALFTONE : COLORONCOLOR);
        m_dc.StretchDIBits(a.x, a.y, b.x - a.x, b.y - a.y, source.x, sy, source.width, source.height,
                           bitmap->Pixels(), rop);
    }

    bool Stopped()
    {
        if (!m_stopped && PictureStopRequested())
            m_stopped = true;
        return m_stopped;
    }

    CDC& m_dc;
    double m_unit; // pixels a logical unit of MM_TEXT (and a device unit of the records)
    std::vector<Object> m_objects;
    std::set<int> m_free; // free slots of the object table
    State m_state;
    std::vector<State> m_saved;
    double m_scaleX = 1, m_scaleY = 1;
    double m_painted = 0;
    bool m_stopped = false;
    CWmfTextDecoder m_text;
};

// Units per inch of a metafile without a placeable header: a small one is taken to
// be in a screen's pixels (96 to the inch, as pictures without a resolution are
// taken), a large one (a million units square and more) in twips.
double UnitsPerInchWithoutHeader(double width, double height)
{
    return std::abs(width * height) < 1024.0 * 1024.0 ? 96 : 1440;
}

} // namespace

std::optional<WmfPixels> PlayWmf(std::span<const std::uint8_t> bytes, WmfFailure& failure)
{
    using namespace picture_budget;
    const std::optional<WmfFile> file = ReadWmfFile(bytes, failure);
    if (!file)
        return std::nullopt;
    WmfCost cost;
    if (!CountWmfCost(*file, cost, failure.reason)) {
        failure.damaged = false;
        return std::nullopt;
    }
    // The picture's box in logical units and the units an inch: the placeable
    // header's, else the window the records set before they draw, else the box of
    // what they draw.
    double x = 0, y = 0, width = 0, height = 0, unitsPerInch = 0;
    if (file->placeable && file->right != file->left && file->bottom != file->top) {
        x = std::min(file->left, file->right), y = std::min(file->top, file->bottom);
        width = std::abs(file->right - file->left), height = std::abs(file->bottom - file->top);
        unitsPerInch = file->unitsPerInch > 0 ? file->unitsPerInch : 1440;
    } else if (cost.windowExtent) {
        x = cost.windowX, y = cost.windowY, width = cost.windowWidth, height = cost.windowHeight;
        unitsPerInch = UnitsPerInchWithoutHeader(std::abs(width), std::abs(height));
    } else if (cost.drawings > 0 && cost.drawn && cost.maxX > cost.minX && cost.maxY > cost.minY) {
        x = cost.minX, y = cost.minY, width = cost.maxX - cost.minX, height = cost.maxY - cost.minY;
        unitsPerInch = UnitsPerInchWithoutHeader(width, height);
    } else {
        failure = {"the WMF file draws nothing: it has no drawing records and states no size", false};
        return std::nullopt;
    }
    const double inchesWide = std::abs(width) / unitsPerInch, inchesHigh = std::abs(height) / unitsPerInch;
    // The picture's own resolution within the bounds, coarser when its pixels would
    // pass the most pixels or the widest side.
    double dpi = std::clamp(unitsPerInch, static_cast<double>(kMinEmfDpi), static_cast<double>(kMaxEmfDpi));
    dpi = std::min({dpi, (kMaxEmfSide - 0.5) / inchesWide, (kMaxEmfSide - 0.5) / inchesHigh,
                    std::sqrt(static_cast<double>(kMaxWmfPixels) / (inchesWide * inchesHigh)) * 0.999});
    const int drawnDpi = static_cast<int>(std::floor(dpi));
    if (drawnDpi < kMinWmfDpi) {
        failure = {PictureTooLarge(static_cast<std::int64_t>(std::lround(inchesWide * kMinWmfDpi)),
                                   static_cast<std::int64_t>(std::lround(inchesHigh * kMinWmfDpi))) +
                       " (the WMF drawn at " + std::to_string(kMinWmfDpi) + " dpi)",
                   false};
        return std::nullopt;
    }
    WmfPixels picture;
    picture.dpi = drawnDpi;
    picture.width = std::max(1, static_cast<int>(std::lround(inchesWide * drawnDpi)));
    picture.height = std::max(1, static_cast<int>(std::lround(inchesHigh * drawnDpi)));
    CDC dc = CDC::CreateColor(picture.width, picture.height, kWhite);
    if (!dc.IsValid()) {
        failure = {"the WMF picture cannot be drawn", false};
        return std::nullopt;
    }
    dc.SetResolution(drawnDpi, drawnDpi);
    if (cost.drawings > 0) {
        // A window of a negative extent maps onto the bitmap turned over, as it does
        // onto a device.
        CWmfPlayer player(dc, *file, drawnDpi / unitsPerInch, x, y, width, height);
        if (!player.Play(file->records, failure))
            return std::nullopt;
    }
    // Handing the bitmap on costs as much again as drawing it.
    if (PictureStopRequested()) {
        failure = {std::string(kPictureStopped), false};
        return std::nullopt;
    }
    cairo_surface_t* surface = dc.GetSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
    std::uint8_t* to = picture.rgb.data();
    for (int row = 0; row < picture.height; ++row) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < picture.width; ++column) {
            const std::uint32_t pixel = pixels[column];
            *to++ = static_cast<std::uint8_t>(pixel >> 16);
            *to++ = static_cast<std::uint8_t>(pixel >> 8);
            *to++ = static_cast<std::uint8_t>(pixel);
        }
    }
    return picture;
}

} // namespace glyph
