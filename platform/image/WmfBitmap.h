// A bitmap a WMF record holds (a BITMAPINFO and its bits, without a file header),
// read for drawing: every size and offset checked against the record's bytes. A
// bitmap that cannot be read is skipped by the player, as a device skips it.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyph {

class CWmfBitmap {
public:
    // The bitmap at the start of `bytes`; nullopt for one that is damaged, cut short,
    // compressed or of a depth not drawn. `paletteIndexes`: the colour table holds
    // 16-bit indexes into a palette (DIB_PAL_COLORS), read as grey levels.
    static std::optional<CWmfBitmap> Read(std::span<const std::uint8_t> bytes, bool paletteIndexes);

    int Width() const { return m_pixels.width; }
    int Height() const { return m_pixels.height; }
    // Whether the file stored the rows from the top (a record's source y then counts
    // from the top; else from the bottom).
    bool TopDown() const { return m_topDown; }
    // The pixels as the device context draws them, the top row first; valid while
    // this object and the record's bytes live.
    const CImagePixels& Pixels() const { return m_pixels; }

    CWmfBitmap(CWmfBitmap&&) noexcept = default;
    CWmfBitmap& operator=(CWmfBitmap&&) noexcept = default;

private:
    CWmfBitmap() = default;

    CImagePixels m_pixels;
    bool m_topDown = false;
    std::vector<std::uint32_t> m_palette;   // 2^bits entries for 1, 4 and 8 bits a pixel
    std::vector<std::uint32_t> m_converted; // 16- and 24-bit pixels as 32-bit ones
};

} // namespace glyph
