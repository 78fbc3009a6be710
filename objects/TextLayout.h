// The arithmetic of text objects, free of any object: breaking a text into lines
// for a line length, fitting an object's rectangle to its text, placing the lines
// of a multi-line text and the characters of a circular one. Lengths are in
// whatever unit the caller measures in (0.01 mm in the editor, dots on printers).
// Rotations are quarter turns counter-clockwise; the reading direction turns with
// them (0 left to right, 1 bottom to top, 2 right to left, 3 top to bottom).
#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Text modes.
inline constexpr int TEXTMODE_MULTILINE = 0;
inline constexpr int TEXTMODE_SINGLELINE = 1;
inline constexpr int TEXTMODE_CIRCULAR = 2;

// Horizontal alignments.
inline constexpr int TEXTALIGN_LEFT = 0;
inline constexpr int TEXTALIGN_RIGHT = 1;
inline constexpr int TEXTALIGN_CENTER = 2;
inline constexpr int TEXTALIGN_FILL = 3;

// Line spacings.
inline constexpr int LINESPACING_SINGLE = 0;
inline constexpr int LINESPACING_ONE_AND_HALF = 1;
inline constexpr int LINESPACING_DOUBLE = 2;
inline constexpr int LINESPACING_CUSTOM = 3;

// Vertical alignments of a multi-line text (which edge stays when it is fitted).
inline constexpr int TEXTVALIGN_TOP = 0;
inline constexpr int TEXTVALIGN_MIDDLE = 1;
inline constexpr int TEXTVALIGN_BOTTOM = 2;

// One laid-out line: its characters (no line feed or carriage return) and its
// extent along and across the line.
struct CTextLineData {
    std::string text;
    int width = 0;
    int height = 0;
    friend bool operator==(const CTextLineData&, const CTextLineData&) = default;
};

// The extent of a text in the font being laid out.
using TextMeasure = std::function<CSize(std::string_view)>;

// Breaks the text into lines no longer than `limit`, character by character (no
// word wrapping; a character is never split, nor a letter from its combining marks). Carriage returns are dropped; a line
// feed ends a line. A line that reaches the limit exactly ends there, and a line
// feed right after it is skipped. A character wider than the limit goes alone on
// its line. A text ending in a line feed has no empty last line. Layout stops once
// it has made more than `maxLines` lines: a text that needs more answers the first
// `maxLines` + 1.
std::vector<CTextLineData> LayoutTextLines(std::string_view text, int limit, const TextMeasure& measure,
                                           std::size_t maxLines = SIZE_MAX);

// The gap between lines of height `lineHeight` for a spacing (any other spacing: 0).
int LineGap(int spacing, int customGap, int lineHeight);

// The extent across `count` lines of that height with that gap between them.
int LinesExtent(int count, int lineHeight, int gap);
// The square that a circular text occupies: the radius plus one letter height on
// every side of the centre.
CRect SquareAround(CPoint centre, int radius, int letterHeight);

// The length of the side along the lines.
int LineLength(const CRect& r, int rotation);
// Single-line text: the side along the text takes `extent.cx` by the alignment (fill
// leaves it), the side across takes `extent.cy`. The rectangle is normalised.
void FitSingleLine(CRect& r, int rotation, int align, CSize extent);
// Multi-line text: raises the line length to at least `length`, keeping the edge
// where the lines start.
void RaiseLineLength(CRect& r, int rotation, int length);
// Multi-line text: the side across the lines becomes `extent`, keeping the edge where
// the first line starts (top), the opposite one (bottom) or the middle; any other
// vertical alignment leaves the rectangle.
void FitAcrossLines(CRect& r, int rotation, int valign, int extent);

// The rectangle of line k (from 0) of extent (cx, cy) in the drawing rectangle.
CRect PlaceTextLine(const CRect& area, int rotation, int align, int k, CSize extent, int gap);
// Moves a line's rectangle inside the object's rectangle for a mirror mode: mode 1
// swaps a line docked at one end to the other end, mode 2 reflects it across the
// lines; modes 0 and 3 leave it.
CRect MirrorLineRect(const CRect& object, const CRect& line, int mirror, int rotation);

// Circular text: the angle in degrees (counter-clockwise from the x axis) of each of
// `count` characters from a start angle over a span (0 = 360), clockwise unless
// `counterClockwise`. Whole multiples of 90 are nudged by 0.1 degree.
std::vector<double> ArcCharAngles(int count, int startAngle, int span, int rotation, bool counterClockwise);
// The escapement (tenths of a degree) of a character at that angle: its foot on the
// arc for outward letters, its head on the arc for inward ones.
int ArcCharEscapement(double angle, bool inward);
// Where the cell of a character of extent (w, h) at that angle on a circle of radius
// `radius` has its reference corner.
CPoint ArcCharPoint(CPoint centre, int radius, double angle, CSize extent, bool inward);

} // namespace glyph
