// The arithmetic of the editing view, free of any window: the mapping between label
// coordinates (0.01 mm) and the view's pixels at a zoom of 10-1600 %, the zoom
// steps and fits, the scroll area with the label centred in it, the scroll-position
// clamps and the ruler ticks.
//
// Coordinates: "client" pixels are those of the window, "logical" pixels those of
// the scroll area (client + scroll position). m_ptOrigin is the logical position of
// the label's top-left corner. The conversion is
//     logical = value x dots per inch x zoom / 254020
// (25.402 mm per inch, 0.01 mm, percent), rounded to the nearest pixel.
#pragma once

#include "platform/Geometry.h"

#include <array>
#include <string>
#include <vector>

namespace glyph {

// Zoom levels in percent, in order; the first and last are the limits of every zoom.
inline constexpr std::array<int, 16> kZoomLevels = {10,  25,  50,  67,  100, 200,  300,  400,
                                                    500, 600, 700, 800, 900, 1000, 1200, 1600};
inline constexpr int kZoomMin = 10;
inline constexpr int kZoomMax = 1600;
// Width of the ruler bands along the top and left edges, in pixels.
inline constexpr int kRulerBand = 14;
// 25.402 mm per inch x 100 (0.01 mm) x 100 (percent).
inline constexpr int kDocToPixelDivisor = 254020;
// The smallest scroll area at 100 %: 350 mm.
inline constexpr int kMinScrollExtent = 35000;

// ZoomTo modes.
inline constexpr int ZOOM_PERCENT = 0;
inline constexpr int ZOOM_OUT = 1;
inline constexpr int ZOOM_IN = 2;
inline constexpr int ZOOM_RECT = 3;
inline constexpr int ZOOM_FIT = 4;

// One tick of a ruler: its distance from the label's edge (0.01 mm, negative before
// it), its logical position along the ruler, where it starts across the band (0 full
// length, 6 medium, 9 or 10 short) and its number ("" for none).
struct RulerTick {
    int offset = 0;
    int pos = 0;
    int start = 0;
    std::string number;
    friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

class CViewGeometry {
public:
    // ---- state the view sets ----
    void SetResolution(int dpiX, int dpiY) { m_dpiX = dpiX; m_dpiY = dpiY; }
    // The client area's size in pixels.
    void SetClientSize(CSize size) { m_client = size; }
    // The scroll bars' thickness (the vertical bar's width, the horizontal bar's height).
    void SetScrollBarSize(CSize size) { m_scrollBar = size; }
    // The label size in 0.01 mm as stored, and the display rotation 0-3 (1 and 3 lay
    // the label out with width and height swapped).
    void SetLabel(CSize size, int rotation) { m_label = size; m_rotation = rotation; }

    int GetZoom() const { return m_nZoom; }
    // Sets the zoom as it stands (ZoomTo clamps; this does not).
    void SetZoom(int zoom) { m_nZoom = zoom; }
    CPoint GetOrigin() const { return m_ptOrigin; }
    CPoint GetScrollPos() const { return m_scroll; }
    CSize GetTotalSize() const { return m_total; }
    CSize GetClientSize() const { return m_client; }
    CPoint GetDpi() const { return {m_dpiX, m_dpiY}; }
    bool IsFitWindow() const { return m_bFitWindow; }
    void SetFitWindow(bool fit) { m_bFitWindow = fit; }
    // The label's size as laid out: width and height swapped for rotations 1 and 3.
    CSize GetDisplayLabelSize() const;

    // ---- conversions ----
    // Client pixels to label coordinates (scroll position and origin applied).
    CPoint ClientToDoc(CPoint client) const;
    CSize ClientToDocSize(CSize pixels) const;
    // Label coordinates to logical pixels, with and without the origin.
    CPoint DocToLogical(CPoint point) const;
    CSize DocToLogicalSize(CSize size) const;
    // Both corners converted, then normalised.
    CRect DocToLogicalRect(const CRect& rect) const;
    // As DocToLogicalRect, then moved by the scroll position into client pixels.
    CRect DocToClientRect(const CRect& rect) const;
    // Lengths of 0.01 mm at 100 % as pixels of the view's resolution.
    CSize MmToPixels(CSize size) const;

    // ---- zoom and scroll area ----
    // Zooms by mode (ZOOM_PERCENT with `percent`, ZOOM_OUT, ZOOM_IN, ZOOM_RECT with
    // `rect` in 0.01 mm, ZOOM_FIT), recomputes the scroll area and sets the scroll
    // position that keeps the centre (modes 0-2), shows the rectangle's centre
    // (mode 3) or centres the label right of and below the rulers (mode 4).
    void ZoomTo(int mode, const CRect* rect = nullptr, int percent = 0);
    // The zoom that mode would give, without changing anything.
    int ComputeZoom(int mode, const CRect* rect, int percent) const;
    // Recomputes the scroll area and the label's origin in it for the current zoom,
    // client size, label size and rotation; the scroll position stays in range.
    void UpdateScrollSizes();
    // The largest scroll position.
    CPoint GetScrollLimit() const;
    // Sets the scroll position, held inside 0..limit.
    void SetScrollPos(CPoint pos);
    // Scrolls by dx, dy (an axis without a usable scroll bar does not move); false
    // when neither position changes.
    bool ScrollBy(int dx, int dy, bool horzBar = true, bool vertBar = true);

    // ---- rulers ----
    // The ticks of the top ruler (x positions) or the left ruler (y positions) for
    // the unit (1 inch, any other millimetres), in logical pixels.
    std::vector<RulerTick> RulerTicks(bool topRuler, int unit) const;

private:
    int m_dpiX = 96;
    int m_dpiY = 96;
    int m_nZoom = 400;
    CSize m_client;
    CSize m_scrollBar;
    CSize m_label;
    int m_rotation = 0;
    CSize m_total;
    CPoint m_ptOrigin;
    CPoint m_scroll;
    bool m_bFitWindow = false;
};

} // namespace glyph
