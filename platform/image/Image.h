// A decoded picture over the picture library (PictureLibrary.h, opened at the first
// picture decoded or made; when it cannot be opened, each such call fails with the
// reason in GetLastError): reading picture files of the types of
// ImageTypes.h (only those; the library's other coders are never reached), pixels,
// transparency, depth and grey conversion, resolution, and writing bmp, gif, jpg, png,
// tif, pcx, tga, wbmp, pnm, ras, JPEG 2000 and PGX files and old-style Windows
// metafiles. The picture object turns what it reads into a BMP file image
// (EncodeBmp); the picture printer saves label bitmaps through it.
#pragma once

#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"
#include "platform/image/PictureBudget.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace glyph {

class CPictureLibrary;

class CImage {
public:
    // Largest picture file read, and largest picture decoded in pixels
    // (PictureBudget.h, which also bounds the library's memory).
    static constexpr std::size_t kMaxFileBytes = picture_budget::kMaxFileBytes;
    static constexpr std::int64_t kMaxPixels = picture_budget::kMaxDecodedPixels;

    CImage();
    ~CImage();
    CImage(CImage&&) noexcept;
    CImage& operator=(CImage&&) noexcept;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Reads a picture file. `type` is an IMAGE_FORMAT id; IMAGE_FORMAT_UNKNOWN lets
    // the content decide. A signature in the content chooses the reader before the
    // type does: JPEG 2000 (either form) and PGX files are always told by theirs.
    // False, with GetLastError, when it cannot be read.
    bool Load(const std::string& path, int type);
    bool Decode(std::span<const std::uint8_t> bytes, int type);
    // A 1-bit picture of the bitmap: ink black, paper white.
    bool CreateFromMonoBitmap(const CMonoBitmap& bitmap);
    void Clear();

    bool IsValid() const;
    // Why the last Load, Decode, Encode or Save failed; empty when the library gave
    // no reason.
    const std::string& GetLastError() const { return m_error; }
    // True when the last Load or Decode failed on the file's own damage (its bytes
    // cut short, or breaking its format); GetLastError then holds the library's words.
    bool LastErrorIsDamage() const { return m_damaged; }

    int GetWidth() const;
    int GetHeight() const;
    // 1, 4 or 8 for palette and grey pictures (by their colours), 24 otherwise.
    int GetBpp() const { return m_bpp; }
    bool IsGrayScale() const { return m_grey; }
    COLORREF GetPixelColor(int x, int y) const;

    // True when some pixel is not fully opaque.
    bool HasTransparency() const;
    // Lays the picture on white: transparent pixels become white, partly transparent
    // ones are blended with white; the picture is opaque afterwards.
    void MakeTransparentWhite();

    // Dots per inch; 0 when the file states no resolution.
    int GetXDPI() const { return m_dpiX; }
    int GetYDPI() const { return m_dpiY; }
    void SetXDPI(int dpi) { m_dpiX = dpi; }
    void SetYDPI(int dpi) { m_dpiY = dpi; }

    // Raises the depth to at least `bpp` bits per pixel (1, 4, 8 or 24).
    bool IncreaseBpp(int bpp);
    // Turns the colours to grey levels.
    bool GrayScale();

    // The picture as a BMP file image (Dib.h): palette pictures at 1, 4 or 8 bits per
    // pixel with their colours in ascending order, others at 24; the resolution in
    // pixels per metre, 0 when none. Empty without a picture.
    std::vector<std::uint8_t> EncodeBmp() const;
    // A file image of the type (bmp, gif, jpg, png, tif, pcx, tga, wbmp, pnm or ras) at
    // the picture's depth: 1-bit pictures stay two-coloured, grey ones grey. Type wmf
    // gives a placeable metafile drawing the picture's BMP image at its resolution.
    // JPEG 2000 is written losslessly, grey pictures in one component: type jp2 as a
    // JP2 file, type jpc as a bare codestream. Type pgx gives an 8-bit PGX file of
    // the picture's grey levels.
    bool Encode(int type, std::vector<std::uint8_t>& out);
    // The comment Encode writes where the type keeps one (png, jpg, gif, tif); empty
    // (the default): none.
    void SetComment(std::string comment) { m_comment = std::move(comment); }
    // Writes the file image over the path through a temporary file, so that a failed
    // save leaves an existing file as it was. For JPEG 2000 the path's extension
    // chooses the form: ".jp2" a JP2 file, any other a bare codestream.
    bool Save(const std::string& path, int type);

private:
    struct Impl;
    void Fail(std::string text);
    void TakeDecoded();
    bool DecodePgx(const CPictureLibrary& library, std::span<const std::uint8_t> bytes);
    bool DecodeWmf(const CPictureLibrary& library, std::span<const std::uint8_t> bytes);
    bool EncodeMetafile(std::vector<std::uint8_t>& out);
    bool EncodePgx(std::vector<std::uint8_t>& out);

    std::unique_ptr<Impl> m_impl;
    std::string m_error;
    bool m_damaged = false;
    std::string m_comment;
    int m_bpp = 0;
    bool m_grey = false;
    bool m_palette = false;
    int m_dpiX = 0;
    int m_dpiY = 0;
};

} // namespace glyph
