// The drawing records that label code hands to a device context: pens, brushes,
// fonts in LOGFONT form, text metrics, and the constants for modes, raster
// operations and device capabilities. Values follow the Windows numbering, so
// that numbers kept in documents and tables keep their meaning.
#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>

namespace glyph {

using DWORD = std::uint32_t;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
// The stroke stays inside the shape's bounding rectangle.
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;
// Lines one pixel wide and 8 device pixels apart, in the brush's colour over the
// background colour (OPAQUE) or over what lies below (TRANSPARENT).
constexpr int BS_HATCHED = 2;

// Hatches of a BS_HATCHED brush.
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;   // falling from left to right
constexpr int HS_BDIAGONAL = 3;   // rising from left to right
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mixing modes (ROP2) of the pen and brush with the picture below, as a truth table:
// bit (2 * pen + picture) of (mode - 1) is the result for those bits.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Polygon fill modes: which parts of a self-crossing outline are inside. ALTERNATE
// fills a part that a ray from it leaves across an odd number of edges; WINDING
// fills every part the outline winds round.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Kinds of clip region, as the clipping calls answer them.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;      // empty: nothing is drawn
constexpr int SIMPLEREGION = 2;    // one rectangle
constexpr int COMPLEXREGION = 3;   // more than one rectangle

// Stretch modes: how a colour picture drawn by StretchDIBits becomes one bit per
// pixel on a monochrome context. BLACKONWHITE and COLORONCOLOR keep the plain
// conversion; HALFTONE dithers the pixels' brightness.
constexpr int BLACKONWHITE = 1;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Raster operations of BitBlt, StretchBlt, PatBlt and StretchDIBits.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Text alignment: where TextOut's reference point lies on the text, one flag of each
// group; with TA_UPDATECP the reference point is the current position, which the
// text then moves past.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// Stock fonts.
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct CPen {
    int style = PS_SOLID;
    // Device units; 0 and 1 both give a one-pixel line.
    int width = 1;
    COLORREF color = kBlack;

    static CPen Null() { return {PS_NULL, 0, kBlack}; }
    friend bool operator==(const CPen&, const CPen&) = default;
};

// A brush: solid, hollow, or hatched (a hatch of another kind paints as a solid brush).
struct CBrush {
    int style = BS_SOLID;
    COLORREF color = kWhite;
    int hatch = HS_HORIZONTAL;   // BS_HATCHED only

    static CBrush Solid(COLORREF color) { return {BS_SOLID, color}; }
    static CBrush Hollow() { return {BS_NULL, kWhite}; }
    static CBrush Hatched(int hatch, COLORREF color) { return {BS_HATCHED, color, hatch}; }
    friend bool operator==(const CBrush&, const CBrush&) = default;
};

// A font request. lfHeight < 0: the character height (em) in logical units;
// lfHeight > 0: the cell height (ascent + descent); 0: a default size.
// lfWidth: the average character width (sign ignored; 0 = the face's natural
// width), which scales the glyphs horizontally. lfEscapement: the angle of the
// baseline in tenths of a degree, counter-clockwise. The face name is UTF-8.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_DONTCARE;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;

    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

// A font object: a LOGFONT that was accepted. A default-constructed CFont holds
// no font; selected into a device context it stands for the context's default font.
class CFont {
public:
    CFont() = default;
    // SYSTEM_FONT (the font of a fresh context) or DEFAULT_GUI_FONT (small
    // interface text); a null font for other ids.
    static CFont GetStockFont(int id);
    // False (and no font) for sizes no device can use: |lfHeight| or |lfWidth|
    // above 16384 units.
    bool CreateFontIndirect(const LOGFONT& lf);
    void DeleteObject() { m_created = false; m_lf = LOGFONT{}; }
    bool IsNull() const { return !m_created; }
    const LOGFONT& GetLogFont() const { return m_lf; }

    friend bool operator==(const CFont&, const CFont&) = default;

private:
    bool m_created = false;
    LOGFONT m_lf;
};

struct TEXTMETRIC {
    int tmHeight = 0;            // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;   // height - character height
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    int tmOverhang = 0;          // always 0: outline fonts need no overhang
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
};

// Read-only view of a picture's pixels, as a picture holder hands them over: opaque
// 32-bit pixels in cairo's ARGB32 layout (one native 0xAARRGGBB word per pixel;
// alpha is ignored), or colour indexes of 1, 4 or 8 bits (the leftmost pixel in the
// most significant bits) into a palette of 0x00RRGGBB words with 2^bitCount entries,
// so that a picture is drawn at its own depth.
struct CImagePixels {
    const std::uint8_t* data = nullptr; // the top row
    int width = 0;
    int height = 0;
    int stride = 0;   // bytes from one row to the next below; negative for bottom-up rows
    int bitCount = 32;
    const std::uint32_t* palette = nullptr;
};

} // namespace glyph
