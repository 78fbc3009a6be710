// The picture library behind CImage: GraphicsMagick and its codecs, with OpenJPEG for
// JPEG 2000, built as a module of its own (libglyphmill-pictures.so) that the program opens at the first picture it
// decodes or writes. Starts and jobs without pictures never load the library, its
// codecs or their dependencies.
//
// The module knows nothing of the program: CImage (Image.h) chooses which coders may
// be used and builds BMP images and metafiles itself; the module reads, converts and
// writes pixels on its behalf. Both sides are built together from this header; the
// entry takes kPictureLibraryVersion and refuses another.
#pragma once

#include "platform/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// The finest resolution a picture keeps, in dots per inch: the most whose pixels per
// metre a BMP header's signed 32 bits hold. A file claiming a finer one is read, and
// a picture written, at this.
inline constexpr int kMaxPictureDpi = static_cast<int>(std::int64_t{INT32_MAX} * 254 / 10000);

// What a decoded picture is, as the library holds it.
struct LibraryPictureFacts {
    bool bilevel = false; // two levels
    bool grey = false;    // grey levels, bilevel included
    bool palette = false; // colour-mapped
    std::size_t colors = 0; // entries of the colour map
    int dpiX = 0;         // dots per inch; 0 when the file states none
    int dpiY = 0;
};

// How Encode writes a picture.
struct LibraryEncoding {
    std::string_view coder; // the library's writer
    bool bilevel = false;   // written two-coloured
    bool grey = false;      // written in grey levels
    int dpiX = 0;           // written as dots per inch when both are set
    int dpiY = 0;
    // Written into the file as its comment where the format keeps one (a PNG text
    // chunk, a JPEG comment segment, a GIF comment extension, a TIFF image
    // description); empty: none.
    std::string_view comment;
};

// One picture held by the library. Failures answer false (or an empty colour) with
// the library's reason in `error`; no exception leaves the module.
class CLibraryPicture {
public:
    virtual ~CLibraryPicture() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual LibraryPictureFacts Facts() const = 0;
    // The colours of row `y`, `Width()` of them; false when the library gives none.
    virtual bool ReadRow(int y, std::vector<COLORREF>& colors) const = 0;
    // Black when the library gives no pixel there.
    virtual COLORREF PixelColor(int x, int y) const = 0;
    // True when some pixel is not fully opaque.
    virtual bool HasTransparency() const = 0;
    // Lays the picture on white at the library's own precision; opaque afterwards.
    virtual void MakeTransparentWhite() = 0;
    virtual bool GrayScale(std::string& error) = 0;
    // The picture written by the coder into `out`; the picture itself is unchanged.
    virtual bool Encode(const LibraryEncoding& encoding, std::vector<std::uint8_t>& out,
                        std::string& error) const = 0;
};

// Why the library did not read a picture: its reason (possibly empty), and whether
// that reason is the file's own damage (bytes cut short, or bytes that break the
// format), so that the program can say so in its own words before the reason.
struct LibraryReadFailure {
    std::string reason;
    bool damaged = false;
};

class CPictureLibrary {
public:
    virtual ~CPictureLibrary() = default;

    // The coder the content's signature names; empty when it names none. The library
    // recognises only the coders it has set up, so it sets up those of `coders` first:
    // what is recognised never depends on the pictures read before.
    virtual std::string CoderOf(std::span<const std::uint8_t> bytes,
                                std::span<const std::string_view> coders) const = 0;
    // The first frame of the bytes read by the coder; null with why in `failure`. A
    // warning of the library still gives the picture. The JPEG 2000 coders
    // (Jpeg2000Signature.h) read through OpenJPEG.
    virtual std::unique_ptr<CLibraryPicture> Read(std::span<const std::uint8_t> bytes, std::string_view coder,
                                                  LibraryReadFailure& failure) const = 0;
    // A picture of the pixels given at 8 bits a sample, row by row from the top, in
    // `map` order ("I", "IA", "RGB" or "RGBA"), at dpiX x dpiY dots per inch (its
    // Facts tell them; 0: no resolution); null with the reason in `error`.
    virtual std::unique_ptr<CLibraryPicture> MakeFromPixels(int width, int height, std::string_view map,
                                                            std::span<const std::uint8_t> samples, int dpiX,
                                                            int dpiY, std::string& error) const = 0;
    // A white picture of the size in direct colours, whose rows `black` marks: for
    // each row it fills one byte a pixel, non-zero for black.
    virtual std::unique_ptr<CLibraryPicture> MakeBilevel(int width, int height,
                                                         const std::function<void(int y, std::span<std::uint8_t> black)>& rows,
                                                         std::string& error) const = 0;
};

inline constexpr std::string_view kPictureLibraryName = "libglyphmill-pictures.so";
// The module's entry: the library, set up with the bounds of PictureBudget.h before
// it decodes anything; null when `version` is not the one it was built with.
inline constexpr const char* kPictureLibrarySymbol = "GlyphmillPictureLibrary";
inline constexpr int kPictureLibraryVersion = 6;
using PictureLibraryEntry = CPictureLibrary* (*)(int version);

} // namespace glyph
