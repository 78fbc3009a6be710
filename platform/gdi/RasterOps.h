// Pixel transfers with raster operations between monochrome and colour images,
// following the GDI rules: a monochrome source on a colour target takes the
// target's text colour for 0 bits and its background colour for 1 bits; a colour
// source on a monochrome target gives 1 (white) where a pixel equals the source's
// background colour and 0 elsewhere. Shrinking ANDs the source pixels that fall
// on one target pixel, so thin black lines survive. A halftoned transfer of a
// colour source onto a monochrome target dithers instead: each target pixel takes
// the darkest brightness of the source pixels falling on it and is white where
// that brightness exceeds its place in an 8 x 8 ordered (Bayer) pattern.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/MonoSurface.h"

#include <cstdint>
#include <optional>

namespace glyph {

struct BlitSource {
    enum class Format {
        MonoBitmap,   // 16-bit rows, MSB leftmost, 1 = white
        A1,           // cairo A1: native 32-bit words, 1 = ink
        Argb,         // cairo ARGB32 words, alpha ignored
        Indexed,      // 1, 4 or 8-bit indexes into `palette`, leftmost in the high bits
    };
    Format format = Format::Argb;
    const std::uint8_t* data = nullptr; // the top row
    int width = 0;
    int height = 0;
    int stride = 0;                     // negative for rows stored bottom-up
    int bitCount = 0;                   // Indexed: 1, 4 or 8
    const std::uint32_t* palette = nullptr; // Indexed: 2^bitCount 0x00RRGGBB words
    // Colour sources on a monochrome target: this colour becomes white.
    COLORREF background = kWhite;

    bool IsMono() const { return format == Format::MonoBitmap || format == Format::A1; }
};

struct BlitTarget {
    bool mono = false;   // cairo A1, else ARGB32
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    // Monochrome sources on a colour target: 0 bits take `text`, 1 bits `background`.
    COLORREF text = kBlack;
    COLORREF background = kWhite;
    // Colour sources on a monochrome target: dither by brightness instead of the
    // background rule, the pattern's first cell at target pixel `patternOrg`.
    bool halftone = false;
    CPoint patternOrg;
    // Pixels outside this rectangle are left as they are.
    std::optional<CRect> clip;
};

// A rectangle whose negative width or height mirrors the transfer along that axis;
// it covers [min(x, x + w), max(x, x + w)) and the same for y.
struct BlitRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Transfers src (or nothing, for the operations without a source: DSTINVERT,
// BLACKNESS, WHITENESS) onto the target image, clipped to both. With `transparent`
// the operation is a copy that skips source pixels of that colour (black or white
// for monochrome sources). False for an unknown raster operation.
bool SoftwareBlit(const BlitTarget& target, BlitRect dst, const BlitSource* src, BlitRect from, DWORD rop,
                  std::optional<COLORREF> transparent = std::nullopt);

// The source rectangle `from` (normalised, clipped; outside pixels white) as an
// opaque ARGB32 image in colours: monochrome pixels take `text` (0) and
// `background` (1). With `transparent`, pixels of that colour get alpha 0;
// with `invert`, every colour is inverted. An image of at most maxWidth x maxHeight
// pixels: a larger rectangle is shrunk as SoftwareBlit shrinks (the pixels falling on
// one image pixel are ANDed), so a huge source never becomes a huge image. With
// `exact` the image has exactly that size: a smaller rectangle is enlarged, each
// image pixel taking the source pixel it falls on.
CairoSurfacePtr SourceToArgb(const BlitSource& src, BlitRect from, COLORREF text, COLORREF background,
                             bool invert, std::optional<COLORREF> transparent, int maxWidth, int maxHeight,
                             bool exact = false);

// A coverage mask, the alpha of a cairo ARGB32 image (0 uncovered to 255 covered),
// whose pixel (0, 0) lies on target pixel `at`.
struct CoverageMask {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    CPoint at;
};

// Mixes the pen's colour into the target pixels the mask covers by the binary raster
// operation rop2 (R2_BLACK to R2_WHITE), bit by bit over the pixel value: on a
// monochrome target 1 is white and the pen is the nearer of black and white; on a
// colour one the bits are those of 0x00RRGGBB. A partly covered colour pixel (a
// smoothed edge) becomes the mix of before and after in the measure of its coverage;
// a monochrome one counts as covered from half on.
void MixPen(const BlitTarget& target, const CoverageMask& mask, COLORREF pen, int rop2);

// The colour a monochrome target gives to a drawing colour: the nearer of black and white.
bool IsWhiteOnMono(COLORREF color);

// Brightness 0 (black) to 255 (white, and only white) of a 0x00RRGGBB pixel.
unsigned PixelLuminance(std::uint32_t pixel);
// Whether a pixel of that brightness is white at target pixel (x, y) of a halftoned
// transfer whose pattern starts at `org`: black stays black and white white, and a
// brightness b whitens about b / 255 of every 8 x 8 block.
bool IsWhiteInHalftone(unsigned luminance, int x, int y, CPoint org);

} // namespace glyph
