#include "platform/image/Image.h"

#include "platform/FileUtil.h"
#include "platform/image/Dib.h"
#include "platform/image/EmfSignature.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/Jpeg2000Signature.h"
#include "platform/image/Metafile.h"
#include "platform/image/Pgx.h"
#include "platform/image/PictureLibraryLoader.h"
#include "platform/image/PictureStop.h"
#include "platform/image/WmfPlayer.h"
#include "platform/image/WmfStructure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace glyph {
namespace {

struct CoderRow {
    int type;
    std::string_view readCoder;  // coder for content without a recognisable signature
    std::string_view writeCoder; // empty: not written
};

// The coders for each type id. BMP3 writes the 40-byte info header. The library has
// no writer of icons. JPEG 2000, PGX and EMF files always carry their signature,
// which chooses their reader (Jpeg2000Signature.h, Pgx.h, EmfSignature.h); PGX files and metafiles are
// written by our own encoders (Pgx.h, Metafile.h). Old-style metafiles (WMF, and
// ".emf" files without the EMF signature) are drawn by the program's own player
// (WmfPlayer.h), never by the library.
constexpr std::array<CoderRow, 15> kCoders{{
    {IMAGE_FORMAT_BMP, "BMP", "BMP3"},
    {IMAGE_FORMAT_GIF, "GIF", "GIF"},
    {IMAGE_FORMAT_JPG, "JPEG", "JPEG"},
    {IMAGE_FORMAT_PNG, "PNG", "PNG"},
    {IMAGE_FORMAT_ICO, "ICO", ""},
    {IMAGE_FORMAT_TIF, "TIFF", "TIFF"},
    {IMAGE_FORMAT_TGA, "TGA", "TGA"},
    {IMAGE_FORMAT_PCX, "PCX", "PCX"},
    {IMAGE_FORMAT_WBMP, "WBMP", "WBMP"},
    {IMAGE_FORMAT_WMF, "", ""},
    {IMAGE_FORMAT_JP2, "", kJp2Coder},
    {IMAGE_FORMAT_JPC, "", kJ2kCoder},
    {IMAGE_FORMAT_PGX, "", ""},
    {IMAGE_FORMAT_PNM, "PNM", "PNM"},
    {IMAGE_FORMAT_RAS, "SUN", "SUN"},
}};

// Coders that content may select by its signature. Everything else the library
// knows (scripts, vector formats that read other files, "text") stays out of reach.
// The library names a Sun raster signature "RAS".
constexpr std::array<std::string_view, 20> kReadableCoders{
    "BMP", "BMP2", "BMP3", "GIF", "GIF87", "JPEG", "JPG", "PNG", "ICO", "TIFF", "TIF",
    "TGA", "PCX", "WBMP", "PNM", "PBM", "PGM", "PPM", "SUN", "RAS",
};

const CoderRow* FindCoder(int type)
{
    for (const CoderRow& row : kCoders)
        if (row.type == type)
            return &row;
    return nullptr;
}

bool IsReadableCoder(std::string_view name)
{
    return std::find(kReadableCoders.begin(), kReadableCoders.end(), name) != kReadableCoders.end();
}

// A BMP header's pixels per metre for the resolution; a resolution past the finest
// kept is written as that.
int PelsPerMeter(int dpi)
{
    return dpi <= 0 ? 0 : static_cast<int>(std::floor(std::min(dpi, kMaxPictureDpi) * 10000.0 / 254.0 + 0.5));
}

int DepthForColors(std::size_t colors) { return colors <= 2 ? 1 : colors <= 16 ? 4 : 8; }

// The picture library, or null with its reason in `error`.
const CPictureLibrary* Library(std::string& error)
{
    const PictureLibraryLoad& load = ThePictureLibrary();
    if (load.library == nullptr)
        error = "pictures cannot be read or written: " + load.reason;
    return load.library;
}

} // namespace

struct CImage::Impl {
    std::unique_ptr<CLibraryPicture> picture;
    bool valid = false;
};

CImage::CImage() : m_impl(std::make_unique<Impl>()) {}
CImage::~CImage() = default;
CImage::CImage(CImage&&) noexcept = default;
CImage& CImage::operator=(CImage&&) noexcept = default;

void CImage::Fail(std::string text)
{
    m_impl->valid = false;
    m_error = std::move(text);
    m_damaged = false;
}

void CImage::Clear()
{
    m_impl = std::make_unique<Impl>();
    m_error.clear();
    m_damaged = false;
    m_bpp = 0;
    m_grey = false;
    m_palette = false;
    m_dpiX = m_dpiY = 0;
}

bool CImage::IsValid() const { return m_impl && m_impl->valid; }
int CImage::GetWidth() const { return IsValid() ? m_impl->picture->Width() : 0; }
int CImage::GetHeight() const { return IsValid() ? m_impl->picture->Height() : 0; }

bool CImage::Load(const std::string& path, int type)
{
    Clear();
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxFileBytes, &PictureStopRequested);
    } catch (const CFileException& e) {
        // A file past the size limit is told with the limit.
        Fail(e.GetCause() == CFileException::tooLarge ? path + ": " + picture_budget::PictureFileTooLarge()
                                                      : std::string(e.what()));
        return false;
    }
    return Decode(bytes, type);
}

bool CImage::Decode(std::span<const std::uint8_t> bytes, int type)
{
    Clear();
    if (bytes.empty()) {
        Fail("empty picture file");
        return false;
    }
    std::string error;
    const CPictureLibrary* library = Library(error);
    if (library == nullptr) {
        Fail(std::move(error));
        return false;
    }
    if (HasPgxSignature(bytes))
        return DecodePgx(*library, bytes);
    // The content's signature chooses the coder when it has one; the type serves
    // content without a signature (TGA, WBMP).
    std::string coder(Jpeg2000CoderOf(bytes));
    if (coder.empty() && HasEmfSignature(bytes))
        coder = kEmfCoder;
    if (coder.empty() && (HasWmfSignature(bytes) || WalkWmf(bytes).verdict != WmfWalk::Verdict::notMetafile))
        return DecodeWmf(*library, bytes);
    if (coder.empty())
        coder = library->CoderOf(bytes, kReadableCoders);
    if (coder.empty() && type == IMAGE_FORMAT_WMF)
        return DecodeWmf(*library, bytes);
    if (coder.empty())
        if (const CoderRow* row = FindCoder(type))
            coder = row->readCoder;
    if (coder.empty() || !(IsReadableCoder(coder) || IsJpeg2000Coder(coder) || coder == kEmfCoder)) {
        Fail("unsupported picture format");
        return false;
    }
    LibraryReadFailure failure;
    m_impl->picture = library->Read(bytes, coder, failure);
    if (!m_impl->picture) {
        Fail(std::move(failure.reason));
        m_damaged = failure.damaged;
        return false;
    }
    if (m_impl->picture->Width() == 0 || m_impl->picture->Height() == 0) {
        Fail("the file holds no picture");
        return false;
    }
    TakeDecoded();
    return true;
}

bool CImage::DecodePgx(const CPictureLibrary& library, std::span<const std::uint8_t> bytes)
{
    std::string error;
    const std::optional<PgxPicture> pgx = ReadPgx(bytes, error);
    if (pgx)
        m_impl->picture = library.MakeFromPixels(pgx->width, pgx->height, "I", pgx->grey, 0, 0, error);
    if (!m_impl->picture) {
        Fail(std::move(error));
        return false;
    }
    TakeDecoded();
    return true;
}

bool CImage::DecodeWmf(const CPictureLibrary& library, std::span<const std::uint8_t> bytes)
{
    WmfFailure failure;
    std::optional<WmfPixels> wmf = PlayWmf(bytes, failure);
    std::string error;
    if (wmf) {
        // The picture keeps the resolution it was drawn at, so that it takes the
        // metafile's own size on the label.
        m_impl->picture = library.MakeFromPixels(wmf->width, wmf->height, "RGB", wmf->rgb, wmf->dpi, wmf->dpi, error);
        wmf.reset();
    } else {
        error = std::move(failure.reason);
    }
    if (!m_impl->picture) {
        Fail(std::move(error));
        m_damaged = failure.damaged;
        return false;
    }
    TakeDecoded();
    return true;
}

void CImage::TakeDecoded()
{
    const LibraryPictureFacts facts = m_impl->picture->Facts();
    m_impl->valid = true;
    m_error.clear();
    m_grey = facts.grey;
    m_palette = m_grey || facts.palette;
    if (facts.bilevel)
        m_bpp = 1;
    else if (m_palette)
        m_bpp = DepthForColors(facts.palette ? facts.colors : 256);
    else
        m_bpp = 24;
    m_dpiX = facts.dpiX;
    m_dpiY = facts.dpiY;
}

bool CImage::CreateFromMonoBitmap(const CMonoBitmap& bitmap)
{
    Clear();
    if (bitmap.IsEmpty()) {
        Fail("empty bitmap");
        return false;
    }
    std::string error;
    const CPictureLibrary* library = Library(error);
    if (library == nullptr) {
        Fail(std::move(error));
        return false;
    }
    m_impl->picture = library->MakeBilevel(
        bitmap.Width(), bitmap.Height(),
        [&bitmap](int y, std::span<std::uint8_t> black) {
            for (int x = 0; x < bitmap.Width(); ++x)
                black[static_cast<std::size_t>(x)] = bitmap.IsBlack(x, y) ? 1 : 0;
        },
        error);
    if (!m_impl->picture) {
        Fail(std::move(error));
        return false;
    }
    m_impl->valid = true;
    m_bpp = 1;
    m_grey = true;
    m_palette = true;
    return true;
}

COLORREF CImage::GetPixelColor(int x, int y) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return RGB(0, 0, 0);
    return m_impl->picture->PixelColor(x, y);
}

bool CImage::HasTransparency() const { return IsValid() && m_impl->picture->HasTransparency(); }

void CImage::MakeTransparentWhite()
{
    if (HasTransparency())
        m_impl->picture->MakeTransparentWhite();
}

bool CImage::IncreaseBpp(int bpp)
{
    if (!IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24))
        return false;
    m_bpp = std::max(m_bpp, bpp);
    return true;
}

bool CImage::GrayScale()
{
    if (!IsValid())
        return false;
    std::string error;
    if (!m_impl->picture->GrayScale(error)) {
        Fail(std::move(error));
        return false;
    }
    m_grey = true;
    m_palette = true;
    if (m_bpp > 8)
        m_bpp = 8;
    return true;
}

std::vector<std::uint8_t> CImage::EncodeBmp() const
{
    if (!IsValid())
        return {};
    const CLibraryPicture& picture = *m_impl->picture;
    const int width = GetWidth(), height = GetHeight();
    std::vector<COLORREF> colors;

    // Two passes over the library's rows, so that nothing but the BMP image and one
    // row is ever held beside the library's own pixels: the colours of a palette
    // picture first (given up past 256), then the pixels.
    std::vector<COLORREF> palette;
    if (m_palette) {
        for (int y = 0; y < height && palette.size() <= 256; ++y) {
            if (!picture.ReadRow(y, colors))
                return {};
            // A colour just seen is in the palette already.
            for (std::size_t x = 0; x < colors.size(); ++x) {
                const COLORREF c = colors[x];
                if (x > 0 && c == colors[x - 1])
                    continue;
                const auto at = std::lower_bound(palette.begin(), palette.end(), c);
                if (at == palette.end() || *at != c)
                    palette.insert(at, c);
            }
        }
        if (palette.size() > 256)
            palette.clear();
    }
    const int bitCount = palette.empty() ? 24 : DepthForColors(palette.size());
    std::vector<std::uint8_t> dib = MakeDib(width, height, bitCount, palette, PelsPerMeter(m_dpiX), PelsPerMeter(m_dpiY));
    const std::optional<DibLayout> layout = ParseDib(dib);
    if (!layout)
        return {};
    for (int y = 0; y < height; ++y) {
        if (!picture.ReadRow(y, colors) || colors.size() < static_cast<std::size_t>(width))
            return {};
        if (palette.empty()) {
            std::uint8_t* to = dib.data() + layout->RowOffset(y);
            for (int x = 0; x < width; ++x) {
                const COLORREF c = colors[static_cast<std::size_t>(x)];
                *to++ = static_cast<std::uint8_t>(GetBValue(c));
                *to++ = static_cast<std::uint8_t>(GetGValue(c));
                *to++ = static_cast<std::uint8_t>(GetRValue(c));
            }
            continue;
        }
        // Pictures of few colours come in runs: the index found is kept for the next
        // pixel of the same colour.
        COLORREF last = colors[0];
        auto index = static_cast<std::uint32_t>(std::lower_bound(palette.begin(), palette.end(), last) - palette.begin());
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colors[static_cast<std::size_t>(x)];
            if (c != last) {
                last = c;
                index = static_cast<std::uint32_t>(std::lower_bound(palette.begin(), palette.end(), c) - palette.begin());
            }
            SetDibPixel(*layout, dib.data(), x, y, index);
        }
    }
    return dib;
}

bool CImage::Encode(int type, std::vector<std::uint8_t>& out)
{
    if (type == IMAGE_FORMAT_WMF)
        return EncodeMetafile(out);
    if (type == IMAGE_FORMAT_PGX)
        return EncodePgx(out);
    const CoderRow* row = FindCoder(type);
    if (!row || row->writeCoder.empty()) {
        Fail("pictures of this type cannot be written");
        return false;
    }
    if (!IsValid()) {
        Fail("no picture");
        return false;
    }
    LibraryEncoding encoding;
    encoding.coder = row->writeCoder;
    encoding.bilevel = m_bpp == 1;
    encoding.grey = m_grey;
    encoding.dpiX = m_dpiX;
    encoding.dpiY = m_dpiY;
    encoding.comment = m_comment;
    std::string error;
    if (!m_impl->picture->Encode(encoding, out, error)) {
        Fail(std::move(error));
        return false;
    }
    return !out.empty();
}
bool CImage::EncodeMetafile(std::vector<std::uint8_t>& out)
{
    if (!IsValid()) {
        Fail("no picture");
        return false;
    }
    // Without a resolution of its own the picture is laid out at 96 dots per inch.
    out = EncodePlaceableMetafile(EncodeBmp(), m_dpiX > 0 ? m_dpiX : 96);
    if (out.empty()) {
        m_error = "the picture is too large for a metafile";
        return false;
    }
    return true;
}

bool CImage::EncodePgx(std::vector<std::uint8_t>& out)
{
    if (!IsValid()) {
        Fail("no picture");
        return false;
    }
    const int width = GetWidth(), height = GetHeight();
    std::vector<std::uint8_t> grey;
    grey.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<COLORREF> colors;
    for (int y = 0; y < height; ++y) {
        if (!m_impl->picture->ReadRow(y, colors)) {
            Fail("the picture's pixels cannot be read");
            return false;
        }
        // Luma of the colours (ITU-R BT.601 weights), as grey pictures are made.
        for (const COLORREF c : colors)
            grey.push_back(static_cast<std::uint8_t>(
                (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) + 500) / 1000));
    }
    out = WritePgx(width, height, grey);
    return !out.empty();
}

bool CImage::Save(const std::string& path, int type)
{
    // One type id stands for JPEG 2000 files of either form: the extension ".jp2"
    // writes the JP2 file format, the others (".j2k", ".jpc", ".j2c") a bare codestream.
    if (type == IMAGE_FORMAT_JP2 || type == IMAGE_FORMAT_JPC) {
        const std::size_t slash = path.rfind('/');
        std::string extension = GetFileExtension(slash == std::string::npos ? path : path.substr(slash + 1));
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        type = extension == "jp2" ? IMAGE_FORMAT_JP2 : IMAGE_FORMAT_JPC;
    }
    std::vector<std::uint8_t> bytes;
    if (!Encode(type, bytes))
        return false;
    try {
        WriteFileAtomically(path, bytes);
    } catch (const CFileException& e) {
        m_error = e.what();
        return false;
    }
    return true;
}

} // namespace glyph
