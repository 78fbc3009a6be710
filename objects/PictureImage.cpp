/*
 * Reads picture files into an in-memory bitmap (a DIB with its 14-byte file header), keeps its
 * header facts in fields, turns and mirrors its pixels in place, and draws it scaled, mirrored,
 * inverted or reduced to black and white onto a context. Loading runs LoadFile and then Attach,
 * which parses the bytes, charges the pixel count against the thread's active CPictureBudget and
 * lets ReadHeader fill the size fields; the other methods reparse m_dib with ParseDib whenever
 * they need the layout. A budget built while none is active becomes the thread's active one until
 * it is destroyed. The placeholder picture is generated once and never charged.
 */
#include "objects/PictureImage.h"

#include "document/DocumentFile.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/Dib.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/PictureStop.h"
#include "services/MessageText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace glyph {
namespace {

// The pictures being read (a document opening) share this thread's active budget.
thread_local CPictureBudget* t_budget = nullptr;

// Becomes m_strLastError when Attach is refused by the budget; built once from the budget's limit.
const std::string kOverBudget = "the document's pictures hold more than " +
                                std::to_string(picture_budget::kMaxDocumentPixels) + " pixels: a picture is left out";

// The reason for a picture file damaged (cut short, or breaking its format): "%1" the
// picture library's words for it.
constexpr int IDS_PICTURE_DAMAGED = 21116;

// Pictures without a resolution are taken at 96 dots per inch.
constexpr int kDefaultDotsPerInchX10 = 960;
// With kDefaultDotsPerInchX10 this turns pixels into 0.01 mm at 96 dots per inch (see SizeInMm).
constexpr int kMmPerInchX1000 = 25402;

// Offsets into the info header, which follows the 14-byte file header.
constexpr std::size_t kBfSize = 2;
// Info-header fields sit 14 bytes in, after the file header; each is 4 bytes little-endian.
constexpr std::size_t kBiWidth = 14 + 4;
constexpr std::size_t kBiHeight = 14 + 8;
constexpr std::size_t kBiSizeImage = 14 + 20;
constexpr std::size_t kBiXPelsPerMeter = 14 + 24;
constexpr std::size_t kBiYPelsPerMeter = 14 + 28;

// Little-endian field access; at + 4 must not pass the buffer's end, since nothing is checked.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Physical size in 0.01 mm: one metre is 100000 units, so 1000 pixels at 10000 per metre give
// 10000 (100 mm). Below kDibMinPelsPerMeter the 96 dpi default applies: 96 pixels give MulDiv(96,
// 25402, 960) = 2540.
int SizeInMm(int pixels, int pelsPerMeter)
{
    if (pelsPerMeter < kDibMinPelsPerMeter)
        return MulDiv(pixels, kMmPerInchX1000, kDefaultDotsPerInchX10);
    return MulDiv(pixels, 100000, pelsPerMeter);
}

// The picture turned by a quarter, counter-clockwise on the page (as objects turn)
// or clockwise. Everything outside the pixel rows stays as it was (header layout,
// colour table, trailing bytes), so that turning there and back gives the same bytes.
std::vector<std::uint8_t> QuarterTurn(const std::vector<std::uint8_t>& src, const DibLayout& from, bool counterClockwise)
{
    // The turned picture swaps width and height; its rows get a new stride for the new width at
    // the same bit count.
    const int width = from.height, height = from.width;
    const std::size_t stride = DibStride(width, from.bitCount);
    const std::size_t oldRows = from.stride * static_cast<std::size_t>(from.height);
    const std::size_t newRows = stride * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> out;
    // Bytes before the pixels are copied, the new rows zero-filled, and the bytes after the old
    // rows appended, so only the row block changes size.
    out.reserve(src.size() - oldRows + newRows);
    out.insert(out.end(), src.begin(), src.begin() + static_cast<std::ptrdiff_t>(from.pixelOffset));
    out.resize(from.pixelOffset + newRows, 0);
    out.insert(out.end(), src.begin() + static_cast<std::ptrdiff_t>(from.pixelOffset + oldRows), src.end());

    // Dimensions and resolutions swap; the image size is rewritten only when the source stated one
    // (non-zero), and the file size only when it matched the buffer.
    Put32(out, kBiWidth, static_cast<std::uint32_t>(width));
    Put32(out, kBiHeight, static_cast<std::uint32_t>(height));
    Put32(out, kBiXPelsPerMeter, Get32(src, kBiYPelsPerMeter));
    Put32(out, kBiYPelsPerMeter, Get32(src, kBiXPelsPerMeter));
    if (Get32(src, kBiSizeImage) != 0)
        Put32(out, kBiSizeImage, static_cast<std::uint32_t>(newRows));
    if (Get32(src, kBfSize) == src.size())
        Put32(out, kBfSize, static_cast<std::uint32_t>(out.size()));

    DibLayout to = from;
    to.width = width;
    to.height = height;
    to.stride = stride;
    // Pixels of whole bytes are copied as bytes; pixels packed into bytes go through
    // the pixel accessors.
    const std::size_t pixelBytes = from.bitCount % 8 == 0 ? static_cast<std::size_t>(from.bitCount / 8) : 0;
    for (int y = 0; y < height; ++y) {
        // New row y comes from source column sx (width - 1 - y counter-clockwise, y clockwise) and
        // new pixel x from source row sy (x, or height - 1 - x); e.g. for a 3-wide source turned
        // counter-clockwise, new row 0 is source column 2.
        const int sx = counterClockwise ? from.width - 1 - y : y;
        if (pixelBytes != 0) {
            std::uint8_t* target = out.data() + to.RowOffset(y);
            // Points at the pixel's byte offset within a row; adding RowOffset(sy) picks the
            // source row.
            const std::uint8_t* column = src.data() + static_cast<std::size_t>(sx) * pixelBytes;
            for (int x = 0; x < width; ++x, target += pixelBytes) {
                const int sy = counterClockwise ? x : from.height - 1 - x;
                std::memcpy(target, column + from.RowOffset(sy), pixelBytes);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int sy = counterClockwise ? x : from.height - 1 - x;
            SetDibPixel(to, out.data(), x, y, GetDibPixel(from, src.data(), sx, sy));
        }
    }
    return out;
}

// Complements each channel and clears the top byte so the result stays a plain RGB value.
COLORREF Inverted(COLORREF c) { return ~c & 0x00FFFFFF; }

int SquaredDistance(COLORREF a, COLORREF b)
{
    const int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
    return r * r + g * g + bl * bl;
}

// The colour-table entry nearest to the colour; an exact match ends the search.
COLORREF NearestEntry(const std::vector<COLORREF>& palette, COLORREF color)
{
    // An empty palette gives the colour back unchanged.
    COLORREF best = color;
    int bestDistance = -1;
    for (COLORREF entry : palette) {
        const int d = SquaredDistance(entry, color);
        if (bestDistance < 0 || d < bestDistance) {
            best = entry;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

// A monochrome target takes the nearer of black and white.
COLORREF NearestBlackOrWhite(COLORREF c)
{
    // A channel sum of 383 or more, just over half of 3 × 255, counts as white.
    return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 383 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// Opaque ARGB: full alpha, red in bits 16 to 23, blue in the low byte.
std::uint32_t ToArgb(COLORREF c)
{
    return 0xFF000000u | static_cast<std::uint32_t>(GetRValue(c)) << 16 |
           static_cast<std::uint32_t>(GetGValue(c)) << 8 | static_cast<std::uint32_t>(GetBValue(c));
}

// The placeholder: a grey card with a frame and a small landscape (a sun over a hill).
std::vector<std::uint8_t> MakePlaceholder()
{
    // An 8-bit 320 × 200 picture of four colours: index 1 a 4-pixel border, 3 a disc of radius 24
    // centred at (200, 70), 2 an ellipse twice as wide as tall centred at (140, 190), 0 elsewhere;
    // the border wins over the shapes.
    constexpr int kWidth = 320, kHeight = 200;
    const COLORREF palette[] = {RGB(236, 236, 236), RGB(128, 128, 128), RGB(96, 144, 96), RGB(240, 192, 48)};
    std::vector<std::uint8_t> dib = MakeDib(kWidth, kHeight, 8, palette);
    // Dereferenced without a check: MakeDib's output must parse.
    const DibLayout layout = *ParseDib(dib);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t index = 0;
            const bool frame = x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4;
            const int sunX = x - 200, sunY = y - 70;
            const int hillX = x - 140, hillY = y - 190;
            if (frame)
                index = 1;
            else if (sunX * sunX + sunY * sunY <= 24 * 24)
                index = 3;
            else if (hillX * hillX / 4 + hillY * hillY <= 90 * 90 && y < kHeight - 4)
                index = 2;
            SetDibPixel(layout, dib.data(), x, y, index);
        }
    return dib;
}

} // namespace

// ---- loading ----

void ShowPictureNotRead(const std::string& fileName, const std::string& reason)
{
    // A picture given up because the run is ending is no fault of its file.
    if (PictureStopRequested())
        return;
    UserInteraction().ShowMessage(MSG_PICTURE_NOT_READ, {MarkedName(fileName), reason}, MessageButtons::ok,
                                  MessageIcon::warning);
}

bool CImageObject::Load(const std::string& fileName, bool reportErrors)
{
    // Cleared first so that a caller sees only this call's reason.
    m_strLastError.clear();
    // An empty name is no error: the object is left as it was and the call succeeds.
    if (fileName.empty())
        return true;
    // The file already held is neither read again nor charged to the budget a second time.
    if (fileName == m_strFileName && IsValid())
        return true;
    // Free clears the file name as well, so the name is set after it.
    Free();
    m_strFileName = fileName;
    std::vector<std::uint8_t> dib = LoadFile(fileName, &m_strLastError);
    // A failed read leaves the object empty; the message appears only when asked for and a reason
    // exists.
    if (dib.empty()) {
        m_nError = IMAGE_ERR_NOPICTURE;
        if (reportErrors && !m_strLastError.empty())
            ShowPictureNotRead(fileName, m_strLastError);
        return false;
    }
    // Attach calls Free, which clears the name, so it is saved and put back, even when Attach
    // fails.
    const std::string name = m_strFileName;
    const bool ok = Attach(std::move(dib));
    m_strFileName = name;
    return ok;
}

std::vector<std::uint8_t> CImageObject::LoadFile(const std::string& fileName, std::string* error)
{
    const std::string extension = GetFileExtension(fileName);
    // Without an extension no decoder can be chosen: no picture, and no reason is set.
    if (extension.empty())
        return {};
    CImage image;
    if (!image.Load(fileName, ImageTypeFromExtension(extension))) {
        // A damaged file is said to be one in words, the library's own after them.
        if (error)
            *error = image.LastErrorIsDamage() ? LoadMessageText(IDS_PICTURE_DAMAGED, {image.GetLastError()})
                                                : image.GetLastError();
        return {};
    }
    image.MakeTransparentWhite();
    // Whatever the file's format, the result is BMP bytes, the form Attach parses.
    return image.EncodeBmp();
}

bool CImageObject::LoadResource(int id)
{
    // Only the placeholder id is known; any other id empties the object and fails.
    if (id != IDB_PICTURE_PLACEHOLDER) {
        Free();
        m_nError = IMAGE_ERR_NOPICTURE;
        return false;
    }
    // The program's own picture is never counted against a document's budget.
    static const std::vector<std::uint8_t> placeholder = MakePlaceholder();
    Free();
    m_dib = placeholder;
    ReadHeader();
    m_nError = IMAGE_OK;
    return true;
}

CPictureBudget::CPictureBudget(std::int64_t pixels) : m_left(pixels)
{
    // Budgets nest: only the outermost one on a thread becomes active, and an inner one's count
    // goes unused.
    if (t_budget == nullptr) {
        t_budget = this;
        m_active = true;
    }
}

CPictureBudget::~CPictureBudget()
{
    // Only the active budget clears the pointer, so an inner budget ending leaves the outer one in
    // force.
    if (m_active)
        t_budget = nullptr;
}

bool CPictureBudget::Take(std::int64_t pixels)
{
    // Without an active budget every picture is accepted.
    if (t_budget == nullptr)
        return true;
    // A refused picture takes nothing, so a smaller one may still fit: with 1000 left, 1200 is
    // refused and 800 taken, leaving 200.
    if (pixels > t_budget->m_left) {
        t_budget->m_refused = true;
        return false;
    }
    t_budget->m_left -= pixels;
    return true;
}

bool CPictureBudget::FirstRefusal()
{
    // True once per active budget, for the first caller after a refusal, so the refusal is
    // reported only once.
    if (t_budget == nullptr || !t_budget->m_refused || t_budget->m_reported)
        return false;
    t_budget->m_reported = true;
    return true;
}

bool CImageObject::Attach(std::vector<std::uint8_t> dib)
{
    Free();
    const std::optional<DibLayout> layout = ParseDib(dib);
    if (!layout) {
        m_nError = IMAGE_ERR_NOPICTURE;
        return false;
    }
    // Width × height in 64 bits, so large dimensions cannot wrap.
    if (!CPictureBudget::Take(static_cast<std::int64_t>(layout->width) * layout->height)) {
        m_nError = IMAGE_ERR_MEMORY;
        m_strLastError = kOverBudget;
        return false;
    }
    // The bytes are kept only now: an unparsable or refused picture leaves the object empty, with
    // m_nError set.
    m_dib = std::move(dib);
    ReadHeader();
    m_nError = IMAGE_OK;
    return true;
}

void CImageObject::ReadHeader()
{
    const DibLayout layout = *ParseDib(m_dib);
    m_nWidth = layout.width;
    m_nHeight = layout.height;
    m_nPlanes = layout.planes;
    m_nBitCount = layout.bitCount;
    // 2 to the bit count times the planes (at least 1) for up to 15 bits, else 0; e.g. 8 bits on 1
    // plane give 256. Palette bytes are 4 per table entry.
    m_nColors = layout.bitCount <= 15 ? (1 << layout.bitCount) * std::max(1, layout.planes) : 0;
    m_nPaletteBytes = 4 * layout.colors;
    m_nWidthMM = SizeInMm(layout.width, layout.xPelsPerMeter);
    m_nHeightMM = SizeInMm(layout.height, layout.yPelsPerMeter);
}

void CImageObject::Free()
{
    m_dib.clear();
    // Asks the vector to give back its memory. The error, draw position and reserved fields are
    // left as they are.
    m_dib.shrink_to_fit();
    m_strFileName.clear();
    m_nDegrees = 0;
    m_nWidth = m_nHeight = m_nPlanes = m_nBitCount = m_nColors = m_nPaletteBytes = 0;
    m_nWidthMM = m_nHeightMM = 0;
}

// ---- copying and comparing ----

void CImageObject::CopyFrom(const CImageObject& other)
{
    // Without this guard Free would empty the source before it is copied.
    if (&other == this)
        return;
    Free();
    m_dib = other.m_dib;
    m_strFileName = other.m_strFileName;
    m_nError = other.m_nError;
    m_nPaletteBytes = other.m_nPaletteBytes;
    m_nWidthMM = other.m_nWidthMM;
    m_nHeightMM = other.m_nHeightMM;
    m_nDegrees = other.m_nDegrees;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nPlanes = other.m_nPlanes;
    m_nBitCount = other.m_nBitCount;
    m_nColors = other.m_nColors;
    m_nReserved = other.m_nReserved;
    m_nDrawX = other.m_nDrawX;
    m_nDrawY = other.m_nDrawY;
    m_nReserved2 = other.m_nReserved2;
    m_nReserved3 = other.m_nReserved3;
}

bool CImageObject::IsEqual(const CImageObject& other) const
{
    if (&other == this)
        return true;
    // m_nError and the draw position are left out, so the same picture drawn at different places
    // compares equal; the numbers are compared before the bytes.
    return m_nPaletteBytes == other.m_nPaletteBytes && m_nWidthMM == other.m_nWidthMM &&
           m_nHeightMM == other.m_nHeightMM && m_nDegrees == other.m_nDegrees && m_nWidth == other.m_nWidth &&
           m_nHeight == other.m_nHeight && m_nPlanes == other.m_nPlanes && m_nBitCount == other.m_nBitCount &&
           m_nColors == other.m_nColors && m_nReserved == other.m_nReserved &&
           m_nReserved2 == other.m_nReserved2 && m_nReserved3 == other.m_nReserved3 && m_dib == other.m_dib &&
           m_strFileName == other.m_strFileName;
}

// ---- turning ----

bool CImageObject::Rotate(int degrees)
{
    if (!IsValid()) {
        m_nError = IMAGE_ERR_NOPICTURE;
        return false;
    }
    if (degrees != 90 && degrees != 180 && degrees != 270) {
        m_nError = IMAGE_ERR_ANGLE;
        return false;
    }
    // A half turn is a mirror and a flip, which leave width, height and millimetre sizes
    // unchanged.
    if (degrees == 180) {
        MirrorHorizontal();
        FlipVertical();
    } else {
        // 90 turns counter-clockwise and 270 clockwise; the size fields swap along with the
        // bitmap.
        m_dib = QuarterTurn(m_dib, *ParseDib(m_dib), degrees == 90);
        std::swap(m_nWidth, m_nHeight);
        std::swap(m_nWidthMM, m_nHeightMM);
    }
    // The total turn is kept modulo 360: 270 plus 180 gives 90.
    m_nDegrees = (m_nDegrees + degrees) % 360;
    m_nError = IMAGE_OK;
    return true;
}

bool CImageObject::MirrorHorizontal()
{
    if (!IsValid())
        return false;
    const DibLayout layout = *ParseDib(m_dib);
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0, mirror = layout.width - 1; x < mirror; ++x, --mirror) {
            const std::uint32_t a = GetDibPixel(layout, m_dib.data(), x, y);
            SetDibPixel(layout, m_dib.data(), x, y, GetDibPixel(layout, m_dib.data(), mirror, y));
            SetDibPixel(layout, m_dib.data(), mirror, y, a);
        }
    return true;
}

bool CImageObject::FlipVertical()
{
    if (!IsValid())
        return false;
    const DibLayout layout = *ParseDib(m_dib);
    std::vector<std::uint8_t> row(layout.stride);
    // Whole rows are swapped through one row buffer; an odd height leaves the middle row in place.
    for (int y = 0, other = layout.height - 1; y < other; ++y, --other) {
        std::uint8_t* a = m_dib.data() + layout.RowOffset(y);
        std::uint8_t* b = m_dib.data() + layout.RowOffset(other);
        std::memcpy(row.data(), a, layout.stride);
        std::memcpy(a, b, layout.stride);
        std::memcpy(b, row.data(), layout.stride);
    }
    return true;
}

// ---- drawing ----

std::vector<COLORREF> CImageObject::GetPalette() const
{
    std::vector<COLORREF> palette;
    if (!IsValid())
        return palette;
    const DibLayout layout = *ParseDib(m_dib);
    // Only as many entries as the colour table holds.
    for (int i = 0; i < layout.colors; ++i)
        palette.push_back(GetDibPaletteColor(layout, m_dib.data(), i));
    return palette;
}

COLORREF CImageObject::GetPixelColor(int x, int y) const
{
    // No picture, or a point outside it: black.
    if (!IsValid() || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return RGB(0, 0, 0);
    const DibLayout layout = *ParseDib(m_dib);
    return DibValueToColor(layout, m_dib.data(), GetDibPixel(layout, m_dib.data(), x, y));
}

// Fills table or argb, which the caller owns and must keep alive while the returned view points
// into them or into m_dib.
CImagePixels CImageObject::PixelsFor(bool invert, bool mono, std::vector<std::uint32_t>& table,
                                     std::vector<std::uint32_t>& argb) const
{
    const DibLayout layout = *ParseDib(m_dib);
    auto finish = [mono](COLORREF c) { return ToArgb(mono ? NearestBlackOrWhite(c) : c); };
    CImagePixels image;
    image.width = layout.width;
    image.height = layout.height;

    // Palette pictures: each entry's final colour once. Inverting takes the entry
    // nearest to the inverted colour, so the picture keeps its own colours.
    if (layout.bitCount <= 8) {
        const std::vector<COLORREF> palette = GetPalette();
        // One entry for each possible index, 2 to the bit count, so every pixel value has a
        // colour.
        for (int i = 0; i < (1 << layout.bitCount); ++i) {
            COLORREF c = GetDibPaletteColor(layout, m_dib.data(), i);
            if (invert)
                c = NearestEntry(palette, Inverted(c));
            table.push_back(finish(c));
        }
        // The rows are stored bottom-up: the top row is the last one.
        image.data = m_dib.data() + layout.RowOffset(0);
        image.stride = -static_cast<int>(layout.stride);
        image.bitCount = layout.bitCount;
        image.palette = table.data();
        return image;
    }
    // Deeper pictures become ARGB, 4 bytes per pixel, row by row.
    argb.resize(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    std::uint32_t* out = argb.data();
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            const COLORREF c = DibValueToColor(layout, m_dib.data(), GetDibPixel(layout, m_dib.data(), x, y));
            *out++ = finish(invert ? Inverted(c) : c);
        }
    image.data = reinterpret_cast<const std::uint8_t*>(argb.data());
    image.stride = layout.width * 4;
    return image;
}

bool CImageObject::Draw(CDC& dc, int x, int y, int width, int height, bool transparent, int mirrorMode,
                        int quarterTurns, int processing)
{
    if (!IsValid()) {
        m_nError = IMAGE_ERR_NOPICTURE;
        return false;
    }
    // -1 for x or y means the position last drawn at; any other value is stored for the next such
    // call.
    if (x == -1)
        x = m_nDrawX;
    else
        m_nDrawX = x;
    if (y == -1)
        y = m_nDrawY;
    else
        m_nDrawY = y;

    // The mirror mode is stated along and across the reading direction, which
    // swaps the picture's axes for a quarter turn.
    const bool odd = (quarterTurns & 1) != 0;
    // E.g. mode 1 with one quarter turn flips vertically instead of mirroring horizontally.
    bool flip = (mirrorMode == 1 && odd) || (mirrorMode == 2 && !odd);
    bool mirror = (mirrorMode == 1 && !odd) || (mirrorMode == 2 && odd);
    // The picture's processing bits toggle the result, so a mirror asked of a mirrored object
    // cancels out.
    mirror ^= (processing & PICTURE_MIRROR) != 0;
    flip ^= (processing & PICTURE_FLIP) != 0;

    // Pictures of few colours keep their colours' nearest black or white; the others
    // are halftoned where they land on one bit per pixel.
    const int mode = m_nBitCount == 1 || m_nBitCount == 4 ? COLORONCOLOR : HALFTONE;
    const int oldMode = dc.SetStretchBltMode(mode);
    std::vector<std::uint32_t> table, argb;
    // Black-or-white rounding is done only for 1- and 4-bit pictures on a monochrome context.
    const CImagePixels image =
        PixelsFor((processing & PICTURE_INVERT) != 0, dc.IsMono() && mode != HALFTONE, table, argb);

    // A negative extent mirrors the transfer along that axis.
    const int dx = mirror ? x + width : x, dw = mirror ? -width : width;
    const int dy = flip ? y + height : y, dh = flip ? -height : height;
    // The whole picture is the source; transparent drawing keys on white.
    const bool ok = transparent ? dc.TransparentDIBits(dx, dy, dw, dh, 0, 0, m_nWidth, m_nHeight, image, kWhite)
                                : dc.StretchDIBits(dx, dy, dw, dh, 0, 0, m_nWidth, m_nHeight, image, SRCCOPY);
    // The caller's stretch mode is restored whether the drawing worked or not.
    dc.SetStretchBltMode(oldMode);
    m_nError = ok ? IMAGE_OK : IMAGE_ERR_DRAW;
    return ok;
}

// A rectangle whose left or top is -1 reuses the stored position, as in the other overload.
bool CImageObject::Draw(CDC& dc, const CRect& rect, bool transparent, int mirrorMode, int quarterTurns,
                        int processing)
{
    return Draw(dc, rect.left, rect.top, rect.Width(), rect.Height(), transparent, mirrorMode, quarterTurns,
                processing);
}

} // namespace glyph
