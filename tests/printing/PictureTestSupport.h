// Picture objects in print tests: pattern.png (tests/fixtures/pictures) as the ink
// a label shows, turned and stretched as a frame asks.
#pragma once

#include "document/Document.h"
#include "objects/DrawPicture.h"
#include "platform/MonoBitmap.h"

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
