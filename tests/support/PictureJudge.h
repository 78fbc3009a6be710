// Reads picture files the program wrote with tools other than its own code: a file
// through GraphicsMagick (its coder, size, resolution and pixels), an old-style
// metafile through libwmf's wmf2gd, JPEG 2000 and PGX files through OpenJPEG's tools. Both give the picture as black and white dots,
// ready for DecodeWithZXing.
#pragma once

#include "platform/MonoBitmap.h"

#include <optional>
#include <string>

namespace glyph::test {

struct ReadPicture {
    std::string coder;   // GraphicsMagick's name of the file's type ("PNG", "TGA", ...)
    int width = 0;
    int height = 0;
    double xDpi = 0;     // 0 when the file states no resolution
    double yDpi = 0;
    CMonoBitmap bitmap;  // dark pixels black
};

// Nothing when GraphicsMagick cannot read the file.
std::optional<ReadPicture> ReadWithGraphicsMagick(const std::string& path);

// The metafile drawn by wmf2gd into a PNG beside it and read back; nothing when
// wmf2gd refuses it or is not installed. Without a size libwmf draws it at 72 dots
// per inch from its stated size; with one it is stretched to that many pixels.
std::optional<ReadPicture> RenderWmfWithLibwmf(const std::string& path, int width = 0, int height = 0);

// A JPEG 2000 file (.jp2, .j2k) decoded by OpenJPEG's own opj_decompress, or a PGX
// file (.pgx) read by OpenJPEG's own PGX reader in opj_compress (written losslessly
// as a codestream, then decoded as the other two), into a PGM file beside it that is
// read back; nothing when a tool refuses the file or is not installed
// (libopenjp2-tools).
std::optional<ReadPicture> ReadWithOpenJpeg(const std::string& path);

// The shortest run of equal dots along row y between two changes of colour: the
// narrow element of a linear symbol.
int ShortestRun(const CMonoBitmap& bitmap, int y);

// The drawn picture has the source's size and differs from it only in pixels next
// to an edge of the source, diagonals included (a rasteriser rounding an edge by a
// pixel across and down).
bool DiffersOnlyAtEdges(const CMonoBitmap& drawn, const CMonoBitmap& source);

} // namespace glyph::test
