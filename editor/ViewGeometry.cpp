#include "editor/ViewGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace glyph {

namespace {

// Ruler cadence by unit and zoom: the step between ticks and which steps get a
// full-length numbered tick or a medium one.
struct RulerCadence {
    bool inch;
    int minZoom;        // the row holds from this zoom up to the next row's
    int step;           // 0.01 mm
    int fullEvery;      // full-length, numbered ticks
    int mediumEvery;    // medium ticks (0: none)
    bool mediumNumbered;
};

constexpr RulerCadence kRulerCadences[] = {
    {false, 0, 1000, 10, 5, false},   // 10 mm steps, numbered every 100 mm
    {false, 50, 500, 4, 2, false},    // 5 mm steps, numbered every 20 mm
    {false, 67, 200, 10, 5, false},   // 2 mm steps, numbered every 20 mm
    {false, 200, 100, 10, 5, false},  // 1 mm steps, numbered every 10 mm
    {true, 0, 2540, 10, 5, true},     // inches, numbered every 5 inches
    {true, 50, 1270, 2, 0, false},    // half inches
    {true, 67, 508, 5, 0, false},     // fifths of an inch
    {true, 200, 254, 10, 5, false},   // tenths of an inch
    {true, 400, 127, 20, 2, false},   // twentieths of an inch
};

constexpr int kMediumTick = 6;
constexpr int kShortTickLeft = 9;
constexpr int kShortTickTop = 10;
constexpr int kHundredthsPerInch = 2540;

const RulerCadence& CadenceFor(bool inch, int zoom)
{
    const RulerCadence* found = nullptr;
    for (const RulerCadence& row : kRulerCadences) {
        if (row.inch == inch && zoom >= row.minZoom)
            found = &row;
    }
    return *found; // every unit has a row from zoom 0
}

int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// 0.01 mm at 100 % to pixels at dpi, rounded as the document's device conversion.
int MmToPixel(int value, int dpi) { return MulDiv(value, dpi * 10, kDocToPixelDivisor / 10); }

} // namespace

CSize CViewGeometry::GetDisplayLabelSize() const
{
    if (m_rotation == 1 || m_rotation == 3)
        return {m_label.cy, m_label.cx};
    return m_label;
}

// ---- conversions

CPoint CViewGeometry::ClientToDoc(CPoint client) const
{
    const int x = client.x + m_scroll.x - m_ptOrigin.x;
    const int y = client.y + m_scroll.y - m_ptOrigin.y;
    return {MulDiv(x, kDocToPixelDivisor, m_dpiX * m_nZoom), MulDiv(y, kDocToPixelDivisor, m_dpiY * m_nZoom)};
}

CSize CViewGeometry::ClientToDocSize(CSize pixels) const
{
    return {MulDiv(pixels.cx, kDocToPixelDivisor, m_dpiX * m_nZoom),
            MulDiv(pixels.cy, kDocToPixelDivisor, m_dpiY * m_nZoom)};
}

CSize CViewGeometry::DocToLogicalSize(CSize size) const
{
    // The product dpi x zoom stays far inside the int range, and MulDiv multiplies in
    // 64 bits, so any coordinate converts without overflow.
    return {MulDiv(size.cx, m_dpiX * m_nZoom, kDocToPixelDivisor), MulDiv(size.cy, m_dpiY * m_nZoom, kDocToPixelDivisor)};
}

CPoint CViewGeometry::DocToLogical(CPoint point) const
{
    const CSize s = DocToLogicalSize({point.x, point.y});
    return {s.cx + m_ptOrigin.x, s.cy + m_ptOrigin.y};
}

CRect CViewGeometry::DocToLogicalRect(const CRect& rect) const
{
    return CRect(DocToLogical(rect.TopLeft()), DocToLogical(rect.BottomRight())).Normalized();
}

CRect CViewGeometry::DocToClientRect(const CRect& rect) const
{
    CRect r = DocToLogicalRect(rect);
    r.OffsetRect(-m_scroll.x, -m_scroll.y);
    return r.Normalized();
}

CSize CViewGeometry::MmToPixels(CSize size) const { return {MmToPixel(size.cx, m_dpiX), MmToPixel(size.cy, m_dpiY)}; }

// ---- zoom and scroll area

int CViewGeometry::ComputeZoom(int mode, const CRect* rect, int percent) const
{
    int zoom = m_nZoom;
    // The zoom at which an extent in 0.01 mm fills the client area right of and
    // below the rulers; the largest zoom for an extent without pixels.
    const auto fitting = [this](CSize extent) {
        const CSize px = MmToPixels(extent);
        if (px.cx == 0 || px.cy == 0)
            return kZoomMax;
        return std::min((m_client.cx - kRulerBand) * 100 / px.cx, (m_client.cy - kRulerBand) * 100 / px.cy);
    };
    switch (mode) {
    case ZOOM_PERCENT:
        zoom = percent;
        break;
    case ZOOM_OUT:
        if (zoom < kZoomLevels[1]) {
            zoom = kZoomLevels[0];
            break;
        }
        for (std::size_t i = kZoomLevels.size() - 1; i >= 1; --i) {
            if (zoom >= kZoomLevels[i]) {
                zoom = zoom > kZoomLevels[i] ? kZoomLevels[i] : kZoomLevels[i - 1];
                break;
            }
        }
        break;
    case ZOOM_IN:
        if (zoom > kZoomLevels[kZoomLevels.size() - 2]) {
            zoom = kZoomMax;
            break;
        }
        for (std::size_t i = 0; i + 1 < kZoomLevels.size(); ++i) {
            if (zoom <= kZoomLevels[i]) {
                zoom = zoom < kZoomLevels[i] ? kZoomLevels[i] : kZoomLevels[i + 1];
                break;
            }
        }
        break;
    case ZOOM_RECT:
        if (rect)
            zoom = fitting({std::abs(rect->right - rect->left), std::abs(rect->bottom - rect->top)});
        break;
    case ZOOM_FIT: {
        const CSize label = GetDisplayLabelSize();
        // A label without width or height fits at the largest zoom, as an empty rectangle does.
        zoom = (label.cx == 0 || label.cy == 0) ? kZoomMax : fitting(label) - 4;
        break;
    }
    default:
        break;
    }
    return std::clamp(zoom, kZoomMin, kZoomMax);
}

void CViewGeometry::ZoomTo(int mode, const CRect* rect, int percent)
{
    const CPoint centre = ClientToDoc({m_client.cx / 2, m_client.cy / 2});
    m_nZoom = ComputeZoom(mode, rect, percent);
    UpdateScrollSizes();

    CPoint pos = m_scroll;
    switch (mode) {
    case ZOOM_RECT:
        if (rect) {
            const CPoint c = DocToLogical({(rect->right - rect->left) / 2 + rect->left,
                                           (rect->bottom - rect->top) / 2 + rect->top});
            pos = {c.x - m_client.cx / 2, c.y - m_client.cy / 2};
        }
        break;
    case ZOOM_FIT: {
        const CSize label = DocToLogicalSize(GetDisplayLabelSize());
        // The label's left edge lands half the free width right of the ruler.
        const auto lead = [](int e) { return e % 2 != 0 ? e / 2 : e / 2 - 1; };
        pos = {m_ptOrigin.x - lead(m_client.cx - label.cx + kRulerBand),
               m_ptOrigin.y - lead(m_client.cy - label.cy + kRulerBand)};
        m_bFitWindow = true;
        break;
    }
    default: {
        const CPoint c = DocToLogical(centre);
        pos = {c.x - m_client.cx / 2, c.y - m_client.cy / 2};
        m_bFitWindow = false;
        break;
    }
    }
    SetScrollPos(pos);
}

void CViewGeometry::UpdateScrollSizes()
{
    const int minimum = MulDiv(kMinScrollExtent, m_nZoom, 100);
    const CSize minPx = MmToPixels({minimum, minimum});
    const CSize display = GetDisplayLabelSize();
    const CSize label = MmToPixels({MulDiv(display.cx, m_nZoom, 100), MulDiv(display.cy, m_nZoom, 100)});

    // The larger of the client (with room for both scroll bars) and 350 mm; a label
    // longer than 350 mm gets the area it needs with a ruler band's margin at both
    // ends, so that every part of it can be scrolled into view.
    const auto extent = [](int client, int bar, int minPx, int labelPx) {
        int total = std::max(client + 2 * bar, minPx);
        if (labelPx > minPx)
            total = std::max(total, labelPx + 2 * kRulerBand);
        return total;
    };
    m_total = {extent(m_client.cx, m_scrollBar.cx, minPx.cx, label.cx),
               extent(m_client.cy, m_scrollBar.cy, minPx.cy, label.cy)};
    m_ptOrigin = {(m_total.cx - label.cx) / 2, (m_total.cy - label.cy) / 2};
    SetScrollPos(m_scroll);
}

CPoint CViewGeometry::GetScrollLimit() const
{
    return {std::max(0, m_total.cx - m_client.cx), std::max(0, m_total.cy - m_client.cy)};
}

void CViewGeometry::SetScrollPos(CPoint pos)
{
    const CPoint limit = GetScrollLimit();
    m_scroll = {std::clamp(pos.x, 0, limit.x), std::clamp(pos.y, 0, limit.y)};
}

bool CViewGeometry::ScrollBy(int dx, int dy, bool horzBar, bool vertBar)
{
    const CPoint old = m_scroll;
    SetScrollPos({old.x + (horzBar ? dx : 0), old.y + (vertBar ? dy : 0)});
    return m_scroll != old;
}

// ---- rulers

std::vector<RulerTick> CViewGeometry::RulerTicks(bool topRuler, int unit) const
{
    const bool inch = unit == 1;
    const RulerCadence& cadence = CadenceFor(inch, m_nZoom);
    const auto along = [topRuler](CSize s) { return topRuler ? s.cx : s.cy; };
    const auto pixels = [&](int v) { return topRuler ? CSize{v, 0} : CSize{0, v}; };

    const int scroll = along(ClientToDocSize(pixels(topRuler ? m_scroll.x : m_scroll.y)));
    const int origin = along(ClientToDocSize(pixels(topRuler ? m_ptOrigin.x : m_ptOrigin.y)));
    const int total = along(ClientToDocSize(pixels(topRuler ? m_total.cx : m_total.cy)));
    const int originPx = topRuler ? m_ptOrigin.x : m_ptOrigin.y;
    // Rounded down, so that the window's edge gets its tick also left of the label.
    const int first = FloorDiv(scroll - origin, cadence.step);
    const int last = (total + scroll - origin) / cadence.step;

    std::vector<RulerTick> ticks;
    ticks.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i) {
        RulerTick tick;
        const int length = i * cadence.step;
        tick.offset = length;
        tick.pos = originPx + along(DocToLogicalSize(pixels(length)));
        bool numbered = false;
        if (i % cadence.fullEvery == 0) {
            tick.start = 0;
            numbered = true;
        } else if (cadence.mediumEvery != 0 && i % cadence.mediumEvery == 0) {
            tick.start = kMediumTick;
            numbered = cadence.mediumNumbered;
        } else {
            tick.start = topRuler ? kShortTickTop : kShortTickLeft;
        }
        if (numbered)
            tick.number = std::to_string(std::abs(length) / (inch ? kHundredthsPerInch : 100));
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

} // namespace glyph
