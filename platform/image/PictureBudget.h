// The memory bounds for pictures, in one place. Documents and picture files come
// from outside, and a few kilobytes of them can describe gigabytes of pixels, so
// every stage that turns bytes into pixels has a bound here.
//
// The yardstick: the largest label a label printer takes is about 8.5 x 14 inches;
// a picture covering it at 600 dpi has 5100 x 8400 = 43 million pixels (2^25.4), and
// a common 4 x 6 inch label at 600 dpi has 8.6 million (2^23). Each bound is many
// such pictures over, and still far below what would exhaust a desktop's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyph::picture_budget {

// Largest picture file read: picture files of labels are rarely above a few
// megabytes; 64 MiB holds an uncompressed 24-bit picture of 22 million pixels.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Most pixels of one picture, whichever reader decodes it (the picture library's
// own, OpenJPEG, the EMF and PGX readers): 2^25, four 4 x 6 inch labels at 600 dpi.
// The readers check it before decoding, and it is the library's own pixel limit.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 25;
// What the picture library (GraphicsMagick of 16 bits a channel) holds for each
// pixel of a picture: red, green, blue and opacity of 2 bytes each and a 2-byte
// colour index, 10 bytes whatever the file's type (measured: its pixel cache takes
// 320 MiB for 2^25 pixels, a grey PNG as an RGBA TIFF).
inline constexpr std::int64_t kLibraryBytesPerPixel = 10;
// Heap memory the picture library may take for its pixels: one picture of the most
// pixels, 320 MiB, so that every picture within the pixel and side limits reads on
// its own; the pictures it holds at once share it. It may not spill to
// memory-mapped or disk files: a picture beyond this fails to load.
inline constexpr std::int64_t kLibraryMemoryBytes = kMaxDecodedPixels * kLibraryBytesPerPixel;
inline constexpr std::int64_t kLibraryMapBytes = 0;
inline constexpr std::int64_t kLibraryDiskBytes = 0;
// Widest and highest picture the library decodes: 2^16, over two metres at 600 dpi.
inline constexpr std::int64_t kMaxSide = std::int64_t{1} << 16;

// Most tiles of a JPEG 2000 picture: OpenJPEG sets up each tile's coding state
// while it reads the header, so a few bytes stating millions of tiles would take
// gigabytes. 16384 tiles cover 8192 x 8192 pixels in tiles of 64 x 64, smaller
// than any encoder uses by default.
inline constexpr std::int64_t kMaxJpeg2000Tiles = 16384;

// Largest EMF file read: its records become an SVG document several times their
// size before it is drawn; an EMF of a label is rarely above a megabyte.
inline constexpr std::size_t kMaxEmfBytes = std::size_t{16} << 20;
// Most records of one EMF file: each becomes SVG elements the drawing library holds.
inline constexpr std::int64_t kMaxEmfRecords = std::int64_t{1} << 20;
// What an EMF file may ask librsvg to draw. libemf2svg turns it into an SVG document
// that librsvg holds whole, with its own structures for each element, point and
// character. Measured (the process's peak memory over files of one kind of record),
// a drawing record takes up to 5 KiB (a text record; a rectangle 3.5 KiB), a point
// of a poly record 200 bytes and a character of text 0.6 KiB, so the largest
// drawing within all three bounds takes about 200 MiB, within the picture library's
// memory (kLibraryMemoryBytes). Stroking a poly record also takes time growing
// faster than its points: 100000 of them take seconds, 500000 a minute.
inline constexpr std::int64_t kMaxEmfDrawings = 30000;
inline constexpr std::int64_t kMaxEmfPoints = 100000;
inline constexpr std::int64_t kMaxEmfCharacters = 50000;
// The resolution an EMF picture is drawn at: its reference device's, but no coarser
// than 300 dpi, so that a drawing made on a 96-dpi screen prints sharp on a label
// printer, and no finer than 1200 dpi.
inline constexpr int kMinEmfDpi = 300;
inline constexpr int kMaxEmfDpi = 1200;
// Widest and highest EMF picture drawn, in pixels: the drawing surface's own limit.
// Its pixels are bounded by kMaxDecodedPixels as well.
inline constexpr std::int64_t kMaxEmfSide = 32767;

// What a WMF file may ask the program's own metafile player to draw (WmfPlayer.h).
// The player draws on a colour bitmap of the picture's size; what a record costs is
// the pixels it paints and, for text, the characters it shapes. The bounds are
// chosen so that a picture at any one of them draws in about a second. Measured
// (bench/WmfPictureBench.cpp, CPU time, on 8 cores at a load of 8), a 2.4 inch
// square picture at 1200 dpi (the most pixels, kMaxWmfPixels) just within each:
// 0.02 s for 2^20 records, 0.65 s for 20,000 ellipses (27 of them filling the
// picture), 0.27 s for 100,000 points and a polygon of 4096, 0.06 s for 50,000
// characters, 0.54 s for a bitmap of 2^24 pixels stretched over it, 0.04 s for 2^28
// painted pixels; and 0.43 s to draw, hold and turn the largest picture with
// nothing on it. Past a bound the picture is refused, naming it.
inline constexpr std::int64_t kMaxWmfRecords = std::int64_t{1} << 20;
inline constexpr std::int64_t kMaxWmfDrawings = 20000;
inline constexpr std::int64_t kMaxWmfPoints = 100000;
// A filled polygon's time grows with the crossings of its edges, up to the square
// of its points: a polygon record of n points (a PolyPolygon record of n points in
// all) counts n^2 here. Two polygons of 50,000 points crossing the picture to and
// fro took 43 s; 2^24 allows one of 4096 points, or many small ones.
inline constexpr std::int64_t kMaxWmfEdgePairs = std::int64_t{1} << 24;
inline constexpr std::int64_t kMaxWmfCharacters = 50000;
// Pixels of the bitmaps the records hold (each decoded and stretched as it is drawn):
// 2^24, a picture of 4096 x 4096.
inline constexpr std::int64_t kMaxWmfBitmapPixels = std::int64_t{1} << 24;
// Device pixels the drawing records may paint together: each counts the box it
// covers on the picture (a line ten times its length times the pen's width and 4096
// a segment, a bitmap four times its box), so that 30000 fills of the whole picture
// cannot each cost a full picture's pixels. 2^28 is 32 fills of the largest
// picture (kMaxWmfPixels).
inline constexpr std::int64_t kMaxWmfPaintedPixels = std::int64_t{1} << 28;
// Most pixels of the bitmap a WMF is drawn on. A metafile states its size in a few
// bytes, and everything after the drawing takes time growing with the bitmap alone:
// filling it, handing it to the picture library, the BMP image the label holds,
// turning it. Measured (release build, 8 cores at a load of 4), a WMF of a few
// kilobytes stating 17 million pixels took 2 s to load, and a stop asked for then
// waited as long; 2^23 pixels (a 4 x 6 inch label at 590 dpi, 2.4 inches square at
// 1200 dpi) load in 0.4 s, turned and drawn on a label included.
inline constexpr std::int64_t kMaxWmfPixels = std::int64_t{1} << 23;
// A WMF is drawn at its own units per inch (the placeable header's; without one
// 96, or 1440 for a window of a million units square and more), but no coarser than
// kMinEmfDpi and no finer than kMaxEmfDpi; a picture whose pixels would pass
// kMaxWmfPixels or kMaxEmfSide is drawn coarser, down to this resolution, below
// which it is refused.
inline constexpr int kMinWmfDpi = 72;

// Largest picture held as a BMP image (a picture embedded in a document or read
// from a file), in pixels: 2^28, thirty 4 x 6 inch labels at 600 dpi. Held at its
// own depth, a 1-bit picture of that size takes 32 MiB.
inline constexpr std::int64_t kMaxHeldPixels = std::int64_t{1} << 28;

// Pixels that all the pictures of one document may hold together while it opens:
// the same 2^28. A picture past the budget stays empty with its reason; the rest of
// the document opens.
inline constexpr std::int64_t kMaxDocumentPixels = std::int64_t{1} << 28;

// Largest uncompressed size a compressed picture stream may claim: 256 MiB, the
// BMP image of a 2^26-pixel picture at 32 bits. The stream's bytes are decoded into
// a buffer that grows with what the bits really yield, never allocated at the
// claimed size up front.
inline constexpr std::int64_t kMaxStreamBytes = std::int64_t{256} << 20;

// The reason given for a picture of `width` x `height` pixels past the most pixels
// or the widest side: it names those limits. Without a size (0 x 0: the library's
// reader does not tell it), the picture is named without one, with every limit.
inline std::string PictureTooLarge(std::int64_t width, std::int64_t height)
{
    const bool sized = width > 0 && height > 0;
    const std::string size = sized ? " " + std::to_string(width) + " x " + std::to_string(height) : std::string();
    return "the picture" + size + " is too large: pictures of up to " + std::to_string(kMaxDecodedPixels) +
           " pixels and " + std::to_string(kMaxSide) + " on a side are read" +
           (sized ? std::string() : ", " + std::to_string(kLibraryMemoryBytes >> 20) + " MiB of them held at once");
}

// The reason given for a picture within the pixel and side limits that the library
// cannot hold beside the pictures it holds already (`heldBytes` of its memory).
inline std::string PictureMemoryFull(std::int64_t width, std::int64_t height, std::int64_t heldBytes)
{
    return "the picture " + std::to_string(width) + " x " + std::to_string(height) +
           " cannot be held beside the pictures held already (" + std::to_string(heldBytes >> 20) +
           " MiB): the pictures held at once share " + std::to_string(kLibraryMemoryBytes >> 20) + " MiB, " +
           std::to_string(kLibraryBytesPerPixel) + " bytes a pixel";
}

// The reason given for a picture file larger than kMaxFileBytes.
inline std::string PictureFileTooLarge()
{
    return "the file is too large: picture files of up to " + std::to_string(kMaxFileBytes >> 20) + " MiB are read";
}

// Whether a picture of this size passes the most pixels or the widest side.
inline bool PastPixelLimits(std::int64_t width, std::int64_t height)
{
    return width > kMaxSide || height > kMaxSide || width * height > kMaxDecodedPixels;
}

} // namespace glyph::picture_budget
