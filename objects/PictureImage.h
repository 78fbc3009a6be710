// The picture a picture object holds: one image as a complete BMP file image
// (platform/image/Dib.h) with its size, depth, file name and the quarter turns
// already applied to its pixels. Files of the picture types are decoded and turned
// into that form when they are read; the document stores the same bytes.
//
// The held pixels are only ever turned. Mirroring, flipping and inverting for the
// object's processing bits and its mirror mode happen on the way to the device
// context, so drawing twice draws the same and the stored bytes stay as they were read.
#pragma once

#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/image/PictureBudget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyph {

class CDC;

// A picture file that cannot be read: "%1" the file, "%2" the reason.
inline constexpr int MSG_PICTURE_NOT_READ = 19570;

// Tells the user that the picture file cannot be read, and why (MSG_PICTURE_NOT_READ);
// nothing while the run is asked to stop (PictureStopRequested): the reading was
// given up then, and the run ends.
void ShowPictureNotRead(const std::string& fileName, const std::string& reason);

// Results of the holder's operations (m_nError).
inline constexpr int IMAGE_OK = 0;
inline constexpr int IMAGE_ERR_MEMORY = -50;
inline constexpr int IMAGE_ERR_NOPICTURE = -201;
inline constexpr int IMAGE_ERR_DRAW = -204;
inline constexpr int IMAGE_ERR_ANGLE = -207;

// Processing bits of a picture: applied for display and output only.
inline constexpr int PICTURE_MIRROR = 0x1; // left to right
inline constexpr int PICTURE_FLIP = 0x2;   // top to bottom
inline constexpr int PICTURE_INVERT = 0x4; // colours

// The program's own placeholder picture: 320 x 200 pixels at 8 bits per pixel,
// without a resolution.
inline constexpr int IDB_PICTURE_PLACEHOLDER = 155;

// While a document opens, its pictures share one budget of pixels
// (picture_budget::kMaxDocumentPixels): a picture that would pass it is not taken
// and says why. The first budget made on a thread is the active one until it goes;
// budgets made while it is active change nothing.
class CPictureBudget {
public:
    explicit CPictureBudget(std::int64_t pixels);
    ~CPictureBudget();
    CPictureBudget(const CPictureBudget&) = delete;
    CPictureBudget& operator=(const CPictureBudget&) = delete;

    // Takes the pixels from the active budget; false when it has not that many left.
    // Without an active budget there is no bound.
    static bool Take(std::int64_t pixels);
    // True once per active budget, for the first picture it refused: one message
    // for all the pictures of a document that do not fit.
    static bool FirstRefusal();

private:
    std::int64_t m_left;
    bool m_active = false;
    bool m_refused = false;
    bool m_reported = false;
};

class CImageObject {
public:
    CImageObject() = default;
    // Copies go through CopyFrom.
    CImageObject(const CImageObject&) = delete;
    CImageObject& operator=(const CImageObject&) = delete;

    // Reads the picture file. An empty name succeeds and changes nothing, and so does
    // the name already loaded with a picture; otherwise the picture is replaced.
    // When the file cannot be read and the decoder said why, the file and the reason
    // are shown (reportErrors, MSG_PICTURE_NOT_READ) or the reason is only kept in
    // GetLastError.
    bool Load(const std::string& fileName, bool reportErrors = true);
    // The file as a BMP file image; empty when it cannot be read (no extension, an
    // unreadable or unknown file), with the decoder's reason in `error` when it gave one;
    // a damaged file (cut short, or breaking its format) is said to be so in words,
    // the picture library's own after them.
    static std::vector<std::uint8_t> LoadFile(const std::string& fileName, std::string* error);
    // A picture of the program's own (IDB_PICTURE_PLACEHOLDER); false for other ids.
    bool LoadResource(int id);
    // Takes the BMP file image; false (and no picture) when it is not one that can be
    // drawn, or when its pixels do not fit the active CPictureBudget (then with
    // IMAGE_ERR_MEMORY and the reason in GetLastError). The rotation starts again at 0.
    bool Attach(std::vector<std::uint8_t> dib);
    void Free();
    bool IsValid() const { return !m_dib.empty(); }

    // A deep copy of the other holder, its rotation included (the copied pixels are
    // turned by it).
    void CopyFrom(const CImageObject& other);
    // The same holder, or equal header fields, bytes and file name.
    bool IsEqual(const CImageObject& other) const;

    // Turns the pixels counter-clockwise by 90, 180 or 270 degrees; other angles fail
    // with IMAGE_ERR_ANGLE.
    bool Rotate(int degrees);
    // Reverse the pixels of every row, or the order of the rows, in the held picture.
    bool MirrorHorizontal();
    bool FlipVertical();

    // Draws the picture stretched into (x, y, width, height); x or y of -1 takes the
    // position of the last drawing. Mirror mode 1 mirrors the picture along the
    // object's reading direction and mode 2 across it, for `quarterTurns` turns;
    // `processing` adds the PICTURE_ bits. Transparent: white parts of the picture
    // leave the target as it is (only pure white counts). On a monochrome target a
    // picture of 1 or 4 bits per pixel is drawn in COLORONCOLOR mode, each colour
    // becoming the nearer of black and white; deeper pictures (grey, photos) are
    // drawn in HALFTONE mode, dithered so that their shades show.
    bool Draw(CDC& dc, int x, int y, int width, int height, bool transparent = false, int mirrorMode = 0,
              int quarterTurns = 0, int processing = 0);
    bool Draw(CDC& dc, const CRect& rect, bool transparent = false, int mirrorMode = 0, int quarterTurns = 0,
              int processing = 0);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The colour table; empty above 8 bits per pixel.
    std::vector<COLORREF> GetPalette() const;
    // The colour of pixel (x, y) of the held picture, y from the top.
    COLORREF GetPixelColor(int x, int y) const;
    const std::vector<std::uint8_t>& GetDib() const { return m_dib; }
    const std::string& GetFileName() const { return m_strFileName; }
    const std::string& GetLastError() const { return m_strLastError; }

    // Fields.
    int m_nError = IMAGE_OK;
    int m_nPaletteBytes = 0;
    int m_nWidthMM = 0;     // 0.01 mm
    int m_nHeightMM = 0;
    int m_nDegrees = 0;     // 0, 90, 180 or 270: how far the pixels were turned since loading
    int m_nWidth = 0;       // pixels
    int m_nHeight = 0;
    int m_nPlanes = 0;
    int m_nBitCount = 0;
    int m_nColors = 0;
    int m_nReserved = 0;
    int m_nDrawX = 0;
    int m_nDrawY = 0;
    int m_nReserved2 = 50;
    int m_nReserved3 = 2;

private:
    // The pixels as the device context takes them, for one combination of
    // inversion and monochrome mapping. A palette picture is handed over at its own
    // depth with `table` as its colours; a picture of more colours is converted into
    // `argb` for this one drawing. Nothing is kept: a picture is held only once.
    CImagePixels PixelsFor(bool invert, bool mono, std::vector<std::uint32_t>& table,
                           std::vector<std::uint32_t>& argb) const;
    void ReadHeader();

    std::vector<std::uint8_t> m_dib;   // the BMP file image; empty without a picture
    std::string m_strFileName;         // the file last loaded
    std::string m_strLastError;
};

} // namespace glyph
