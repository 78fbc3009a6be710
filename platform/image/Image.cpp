#include "platform/image/Image.h"

#include "platform/FileUtil.h"
#include "platform/image/Dib.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/Metafile.h"

#include <Magick++.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

namespace glyph {
namespace {

struct CoderRow {
    int type;
    std::string_view readCoder;  // coder for content without a recognisable signature
    std::string_view writeCoder; // empty: not written
};

// The coders for each type id. BMP3 writes the 40-byte info header. The library has
// no writer of icons or JPEG 2000 files; metafiles are written by our own encoder
// (Metafile.h).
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
    {IMAGE_FORMAT_WMF, "WMF", ""},
    {IMAGE_FORMAT_JP2, "JP2", ""},
    {IMAGE_FORMAT_JPC, "JPC", ""},
    {IMAGE_FORMAT_PGX, "PGX", ""},
    {IMAGE_FORMAT_PNM, "PNM", "PNM"},
    {IMAGE_FORMAT_RAS, "SUN", "SUN"},
}};

// Coders that content may select by its signature. Everything else the library
// knows (scripts, vector formats that read other files, "text") stays out of reach.
// The library names a Sun raster signature "RAS".
constexpr std::array<std::string_view, 23> kReadableCoders{
    "BMP", "BMP2", "BMP3", "GIF", "GIF87", "JPEG", "JPG", "PNG", "ICO", "TIFF", "TIF",
    "TGA", "PCX", "WBMP", "WMF", "JP2", "JPC", "PNM", "PBM", "PGM", "PPM", "SUN", "RAS",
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

void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        using namespace picture_budget;
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxDecodedPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, kLibraryMemoryBytes);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, kLibraryMapBytes);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, kLibraryDiskBytes);
    });
}

// The library's message without its source location.
std::string CleanMessage(std::string_view text)
{
    if (text.starts_with("Magick: "))
        text.remove_prefix(8);
    if (const auto at = text.find(" reported by "); at != std::string_view::npos)
        text = text.substr(0, at);
    return std::string(text);
}

int ToByte(Magick::Quantum q) { return ScaleQuantumToChar(q); }

COLORREF PacketColor(const Magick::PixelPacket& p)
{
    return RGB(ToByte(p.red), ToByte(p.green), ToByte(p.blue));
}

int DpiFrom(double density, MagickLib::ResolutionType units)
{
    if (units == MagickLib::PixelsPerInchResolution)
        return static_cast<int>(std::lround(density));
    if (units == MagickLib::PixelsPerCentimeterResolution)
        return static_cast<int>(std::lround(density * 2.54));
    return 0;
}

int PelsPerMeter(int dpi) { return dpi <= 0 ? 0 : static_cast<int>(std::floor(dpi * 10000.0 / 254.0 + 0.5)); }

int DepthForColors(std::size_t colors) { return colors <= 2 ? 1 : colors <= 16 ? 4 : 8; }

} // namespace

struct CImage::Impl {
    Magick::Image image;
    bool valid = false;
};

CImage::CImage() : m_impl((InitializeLibrary(), std::make_unique<Impl>())) {}
CImage::~CImage() = default;
CImage::CImage(CImage&&) noexcept = default;
CImage& CImage::operator=(CImage&&) noexcept = default;

void CImage::Fail(std::string text)
{
    m_impl->valid = false;
    m_error = std::move(text);
}

void CImage::Clear()
{
    m_impl = std::make_unique<Impl>();
    m_error.clear();
    m_bpp = 0;
    m_grey = false;
    m_palette = false;
    m_dpiX = m_dpiY = 0;
}

bool CImage::IsValid() const { return m_impl && m_impl->valid; }
int CImage::GetWidth() const { return IsValid() ? static_cast<int>(m_impl->image.columns()) : 0; }
int CImage::GetHeight() const { return IsValid() ? static_cast<int>(m_impl->image.rows()) : 0; }

bool CImage::Load(const std::string& path, int type)
{
    Clear();
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxFileBytes);
    } catch (const CFileException& e) {
        Fail(e.what());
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
    // The content's signature chooses the coder when it has one; the type serves
    // content without a signature (TGA, WBMP).
    std::string coder;
    if (const char* found = MagickLib::GetImageMagick(bytes.data(), bytes.size()); found != nullptr && *found)
        coder = found;
    else if (const CoderRow* row = FindCoder(type))
        coder = row->readCoder;
    if (coder.empty() || !IsReadableCoder(coder)) {
        Fail("unsupported picture format");
        return false;
    }
    Magick::Image& image = m_impl->image;
    try {
        image.subRange(1); // the first frame of an animation or a multi-page file
        image.magick(coder);
        image.read(Magick::Blob(bytes.data(), bytes.size()));
    } catch (const Magick::Warning&) {
        // A warning still leaves a picture (a truncated JPEG shows what it holds).
    } catch (const Magick::Exception& e) {
        Fail(CleanMessage(e.what()));
        return false;
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    if (image.columns() == 0 || image.rows() == 0) {
        Fail("the file holds no picture");
        return false;
    }
    TakeDecoded();
    return true;
}

void CImage::TakeDecoded()
{
    Magick::Image& image = m_impl->image;
    m_impl->valid = true;
    m_error.clear();
    const MagickLib::ImageType kind = image.type();
    m_grey = kind == MagickLib::BilevelType || kind == MagickLib::GrayscaleType ||
             kind == MagickLib::GrayscaleMatteType;
    m_palette = m_grey || image.classType() == MagickLib::PseudoClass;
    if (kind == MagickLib::BilevelType)
        m_bpp = 1;
    else if (m_palette)
        m_bpp = DepthForColors(image.classType() == MagickLib::PseudoClass ? image.colorMapSize() : 256);
    else
        m_bpp = 24;
    const Magick::Geometry density = image.density();
    m_dpiX = DpiFrom(density.width(), image.resolutionUnits());
    m_dpiY = DpiFrom(density.height(), image.resolutionUnits());
}

bool CImage::CreateFromMonoBitmap(const CMonoBitmap& bitmap)
{
    Clear();
    if (bitmap.IsEmpty()) {
        Fail("empty bitmap");
        return false;
    }
    try {
        Magick::Image image(Magick::Geometry(static_cast<unsigned>(bitmap.Width()),
                                             static_cast<unsigned>(bitmap.Height())),
                            Magick::Color("white"));
        image.modifyImage();
        // A picture made from one colour starts as a palette picture, whose writers
        // would follow the colour indexes rather than the pixels set below.
        image.classType(MagickLib::DirectClass);
        for (int y = 0; y < bitmap.Height(); ++y) {
            Magick::PixelPacket* row = image.getPixels(0, y, static_cast<unsigned>(bitmap.Width()), 1);
            for (int x = 0; x < bitmap.Width(); ++x)
                if (bitmap.IsBlack(x, y))
                    row[x].red = row[x].green = row[x].blue = 0;
            image.syncPixels();
        }
        m_impl->image = image;
    } catch (const Magick::Exception& e) {
        Fail(CleanMessage(e.what()));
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
    const Magick::PixelPacket* p = m_impl->image.getConstPixels(x, y, 1, 1);
    return p ? PacketColor(*p) : RGB(0, 0, 0);
}

bool CImage::HasTransparency() const
{
    if (!IsValid() || !m_impl->image.matte())
        return false;
    const Magick::Image& image = m_impl->image;
    for (unsigned y = 0; y < image.rows(); ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, y, image.columns(), 1);
        for (unsigned x = 0; row && x < image.columns(); ++x)
            if (row[x].opacity != OpaqueOpacity)
                return true;
    }
    return false;
}

void CImage::MakeTransparentWhite()
{
    if (!HasTransparency())
        return;
    Magick::Image& image = m_impl->image;
    image.modifyImage();
    image.classType(MagickLib::DirectClass);
    constexpr double kMax = MaxRGB;
    for (unsigned y = 0; y < image.rows(); ++y) {
        Magick::PixelPacket* row = image.getPixels(0, y, image.columns(), 1);
        for (unsigned x = 0; row && x < image.columns(); ++x) {
            const double t = row[x].opacity / kMax; // 1 = fully transparent
            for (Magick::Quantum* c : {&row[x].red, &row[x].green, &row[x].blue})
                *c = static_cast<Magick::Quantum>(std::lround(*c * (1.0 - t) + kMax * t));
            row[x].opacity = OpaqueOpacity;
        }
        image.syncPixels();
    }
    image.matte(false);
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
    try {
        m_impl->image.type(MagickLib::GrayscaleType);
    } catch (const Magick::Exception& e) {
        Fail(CleanMessage(e.what()));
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
    const Magick::Image& image = m_impl->image;
    const int width = GetWidth(), height = GetHeight();
    const auto row = [&](int y) { return image.getConstPixels(0, y, static_cast<unsigned>(width), 1); };

    // Two passes over the library's rows, so that nothing but the BMP image is ever
    // held beside the library's own pixels: the colours of a palette picture first
    // (given up past 256), then the pixels.
    std::vector<COLORREF> palette;
    if (m_palette) {
        for (int y = 0; y < height && palette.size() <= 256; ++y) {
            const Magick::PixelPacket* pixels = row(y);
            if (!pixels)
                return {};
            for (int x = 0; x < width; ++x) {
                const COLORREF c = PacketColor(pixels[x]);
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
        const Magick::PixelPacket* pixels = row(y);
        if (!pixels)
            return {};
        for (int x = 0; x < width; ++x) {
            const COLORREF c = PacketColor(pixels[x]);
            const std::uint32_t value =
                palette.empty() ? DibColorToValue(24, c)
                                : static_cast<std::uint32_t>(std::lower_bound(palette.begin(), palette.end(), c) -
                                                             palette.begin());
            SetDibPixel(*layout, dib.data(), x, y, value);
        }
    }
    return dib;
}

bool CImage::Encode(int type, std::vector<std::uint8_t>& out)
{
    if (type == IMAGE_FORMAT_WMF)
        return EncodeMetafile(out);
    const CoderRow* row = FindCoder(type);
    if (!row || row->writeCoder.empty()) {
        Fail("pictures of this type cannot be written");
        return false;
    }
    if (!IsValid()) {
        Fail("no picture");
        return false;
    }
    try {
        Magick::Image copy(m_impl->image);
        copy.matte(false);
        if (m_bpp == 1)
            copy.type(MagickLib::BilevelType);
        else if (m_grey)
            copy.type(MagickLib::GrayscaleType);
        if (m_dpiX > 0 && m_dpiY > 0) {
            copy.resolutionUnits(MagickLib::PixelsPerInchResolution);
            copy.density(Magick::Geometry(static_cast<unsigned>(m_dpiX), static_cast<unsigned>(m_dpiY)));
        }
        copy.magick(std::string(row->writeCoder));
        Magick::Blob blob;
        copy.write(&blob);
        const auto* data = static_cast<const std::uint8_t*>(blob.data());
        out.assign(data, data + blob.length());
    } catch (const Magick::Exception& e) {
        Fail(CleanMessage(e.what()));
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

bool CImage::Save(const std::string& path, int type)
{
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
