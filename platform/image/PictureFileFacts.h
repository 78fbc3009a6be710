// What a picture file's own headers say about it, read without the picture library:
// its type by signature, its size in pixels, its depth as stored, and whether it
// carries a given comment (a PNG text chunk, a JPEG comment segment, a GIF comment
// extension, a TIFF image description or software tag). Types read: bmp, gif, jpg,
// png, tif and pcx; anything else, or a file cut short, is of unknown type.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace glyph {

struct PictureFileFacts {
    int type = 0;   // IMAGE_FORMAT_ id; IMAGE_FORMAT_UNKNOWN when not recognised
    int width = 0;  // pixels
    int height = 0;
    int depth = 0;  // bits per pixel as stored: bits per sample x samples (palette index bits for gif)
    bool commented = false; // carries the comment asked for

    // Same type, size and depth.
    bool SameLayout(const PictureFileFacts& other) const
    {
        return type == other.type && width == other.width && height == other.height && depth == other.depth;
    }
};

// The facts of the file's bytes; `comment` is the comment looked for (empty: none).
PictureFileFacts ReadPictureFileFacts(std::span<const std::uint8_t> bytes, std::string_view comment);

} // namespace glyph
