// Picture objects in print tests: pattern.png (tests/fixtures/pictures) as the ink
// a label shows, turned and stretched as a frame asks.
#pragma once

#include "document/Document.h"
#include "objects/DrawPicture.h"
#include "platform/MonoBitmap.h"
#include "support/PictureJudge.h"

#include <cmath>
#include <memory>

#include <string>
#include <utility>

namespace glyph::test {

inline const std::string kPictureFixtures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

// pattern.png in ink: the black square and the red one print, white and light grey
// stay paper.
inline CMonoBitmap PatternInk()
{
    CMonoBitmap ink(32, 16);
    ink.FillRect(8, 0, 16, 8);
    ink.FillRect(24, 8, 32, 16);
    return ink;
}

// pattern.png's shaded squares, which a one-bit output halftones from its 24 bits
// per pixel: the light grey one (brightness 220) and the red one (brightness 76).
inline CMonoBitmap PatternLightGrey()
{
    CMonoBitmap square(32, 16);
    square.FillRect(0, 8, 8, 16);
    return square;
}

inline CMonoBitmap PatternRed()
{
    CMonoBitmap square(32, 16);
    square.FillRect(24, 8, 32, 16);
    return square;
}

// The bitmap turned a quarter counter-clockwise `turns` times, as objects turn.
inline CMonoBitmap Turned(const CMonoBitmap& source, int turns)
{
    CMonoBitmap out = source.Clone();
    for (int t = 0; t < turns; ++t) {
        CMonoBitmap next(out.Height(), out.Width());
        for (int y = 0; y < next.Height(); ++y)
            for (int x = 0; x < next.Width(); ++x)
                next.SetBlack(x, y, out.IsBlack(out.Width() - 1 - y, x));
        out = std::move(next);
    }
    return out;
}

// Stretched to the size by taking the source pixel under each pixel's centre.
inline CMonoBitmap Stretched(const CMonoBitmap& source, int width, int height)
{
    CMonoBitmap out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.SetBlack(x, y, source.IsBlack((2 * x + 1) * source.Width() / (2 * width),
                                              (2 * y + 1) * source.Height() / (2 * height)));
    return out;
}

// A picture object linked to the file, turned by `rotation` quarters and stretched
// over a frame of 10.8 x 5 mm (86 x 40 dots at 203 dpi, a row width that is no
// multiple of 8), across or along as it turns.
inline CDrawPicture& AddFittedPicture(CGMDoc& doc, const std::string& file, int rotation, int mirror = 0)
{
    const bool odd = (rotation & 1) != 0;
    const CRect frame = odd ? CRect(1000, 500, 1480, 1600) : CRect(1000, 500, 2080, 1000);
    auto* picture = static_cast<CDrawPicture*>(doc.AddObject(std::make_unique<CDrawPicture>(frame)));
    picture->m_nSource = PICSOURCE_LINKED;
    picture->m_strFileName = file;
    picture->m_nScaling = PICSCALE_FIT;
    picture->m_bKeepAspect = 0;
    picture->m_nRotation = rotation;
    picture->m_dwFlags |= static_cast<DWORD>(mirror) << OBJFLAG_MIRROR_SHIFT;
    picture->RecalcRect();
    return *picture;
}

// What is wrong with `drawn` as pattern.png halftoned, turned by `rotation` quarters
// and stretched to its size; empty when nothing is. The black square and the paper
// must be exact up to a dot at their edges; each shaded square must hold about the
// share of ink its darkness asks (the red one about 70 %, the light grey one 14 %).
inline std::string HalftonedPatternFault(const CMonoBitmap& drawn, int rotation)
{
    const int w = drawn.Width(), h = drawn.Height();
    CMonoBitmap solid(32, 16);
    solid.FillRect(8, 0, 16, 8);
    solid = Stretched(Turned(solid, rotation), w, h);
    const CMonoBitmap grey = Stretched(Turned(PatternLightGrey(), rotation), w, h);
    const CMonoBitmap red = Stretched(Turned(PatternRed(), rotation), w, h);
    // Outside the shaded squares (and a dot around them) the drawing is the black square.
    CMonoBitmap rest = drawn.Clone();
    int greyInk = 0, greyDots = 0, redInk = 0, redDots = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool nearShade = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && (grey.IsBlack(nx, ny) || red.IsBlack(nx, ny)))
                        nearShade = true;
                }
            if (nearShade)
                rest.SetBlack(x, y, solid.IsBlack(x, y));
            greyDots += grey.IsBlack(x, y) ? 1 : 0;
            greyInk += grey.IsBlack(x, y) && drawn.IsBlack(x, y) ? 1 : 0;
            redDots += red.IsBlack(x, y) ? 1 : 0;
            redInk += red.IsBlack(x, y) && drawn.IsBlack(x, y) ? 1 : 0;
        }
    if (!DiffersOnlyAtEdges(rest, solid))
        return "the black square or the paper differ";
    if (greyDots == 0 || redDots == 0)
        return "a shaded square is missing";
    const double greyShare = static_cast<double>(greyInk) / greyDots;
    const double redShare = static_cast<double>(redInk) / redDots;
    if (std::abs(greyShare - (255 - 220) / 255.0) > 0.06 || std::abs(redShare - (255 - 76) / 255.0) > 0.08)
        return "ink shares: light grey " + std::to_string(greyShare) + ", red " + std::to_string(redShare);
    return {};
}

// The bitmap mirrored left to right.
inline CMonoBitmap Mirrored(const CMonoBitmap& source)
{
    CMonoBitmap out(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            out.SetBlack(x, y, source.IsBlack(source.Width() - 1 - x, y));
    return out;
}

} // namespace glyph::test
