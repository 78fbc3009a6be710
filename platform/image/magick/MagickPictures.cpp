// The picture module over GraphicsMagick (platform/image/PictureLibrary.h): built as
// libglyphmill-pictures.so, the only part of the program that links the library (and
// OpenJPEG, which reads and writes JPEG 2000 here: OpenJpegCodec.h). EMF files are
// read by a module of its own that this one opens (EmfModule.h). Old-style metafiles
// (WMF) never reach the library: the program draws them itself (WmfPlayer.h).
#include "platform/image/EmfSignature.h"
#include "platform/image/Jpeg2000Signature.h"
#include "platform/image/JpegStructure.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/PictureLibrary.h"
#include "platform/image/magick/EmfModule.h"
#include "platform/image/magick/OpenJpegCodec.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace glyph {
namespace {

// The library's message without its source location, and without the empty file
// name it adds for pictures read from memory ("... limit ()").
std::string CleanMessage(std::string_view text)
{
    if (text.starts_with("Magick: "))
        text.remove_prefix(8);
    if (const auto at = text.find(" reported by "); at != std::string_view::npos)
        text = text.substr(0, at);
    if (text.ends_with(" ()"))
        text.remove_suffix(3);
    return std::string(text);
}

// The library refused to hold the picture: past its pixel limit, or past the memory
// that all the pictures it holds share. Some of its readers report the limit as a
// failure of their own, by its text.
bool IsResourceLimit(const Magick::Exception& e)
{
    return dynamic_cast<const Magick::ErrorResourceLimit*>(&e) != nullptr ||
           std::string_view(e.what()).find("resource limit") != std::string_view::npos;
}

// The library's memory that the pictures it holds take now.
std::int64_t HeldBytes()
{
    return static_cast<std::int64_t>(MagickLib::GetMagickResource(MagickLib::MemoryResource));
}

// The reason for a picture of this size the library would not hold: the pixel and
// side limits it passes, else the memory the pictures held at once share.
std::string TooLargeForSize(std::int64_t width, std::int64_t height)
{
    if (picture_budget::PastPixelLimits(width, height))
        return picture_budget::PictureTooLarge(width, height);
    return picture_budget::PictureMemoryFull(width, height, HeldBytes());
}

// A PNG file's size from its IHDR chunk (the library's PNG reader stops at the
// limits before it tells a size); 0 x 0 for anything else.
std::pair<std::int64_t, std::int64_t> PngSize(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (bytes.size() < sizeof kStart + 8 || !std::equal(std::begin(kStart), std::end(kStart), bytes.begin()))
        return {0, 0};
    const auto word = [&](std::size_t at) {
        return (std::int64_t{bytes[at]} << 24) | (std::int64_t{bytes[at + 1]} << 16) |
               (std::int64_t{bytes[at + 2]} << 8) | std::int64_t{bytes[at + 3]};
    };
    return {word(16), word(20)};
}

// The library's signature test names some pictures by a writer (a BMP of the
// 40-byte header is "BMP3"); each is read by the reader of its family.
constexpr std::pair<std::string_view, std::string_view> kReaderOfWriter[] = {{"BMP2", "BMP"}, {"BMP3", "BMP"}};

// Sets the coder that alone reads the image. Without this the library chooses its
// reader by the bytes' first marks whatever coder it is given, so that a file of
// another kind under a picture's name (PostScript, say) would reach the readers the
// program keeps out of reach, Ghostscript among them.
void SoleCoder(Magick::Image& image, std::string_view coder)
{
    for (const auto& [writer, reader] : kReaderOfWriter)
        if (coder == writer)
            coder = reader;
    image.magick(std::string(coder));
    // After magick(), which sets the name and the flag its own way.
    MagickLib::ImageInfo* info = image.imageInfo();
    std::snprintf(info->filename, sizeof info->filename, "%.*s:", static_cast<int>(coder.size()), coder.data());
    info->affirm = MagickTrue;
}

// The picture's size as its file's header gives it (read without its pixels);
// 0 x 0 when the library does not tell it.
std::pair<std::int64_t, std::int64_t> HeaderSize(std::span<const std::uint8_t> bytes, std::string_view coder)
{
    if (const auto png = PngSize(bytes); png.first > 0 && png.second > 0)
        return png;
    try {
        Magick::Image header;
        header.subRange(1);
        SoleCoder(header, coder);
        header.ping(Magick::Blob(bytes.data(), bytes.size()));
        return {header.columns(), header.rows()};
    } catch (const std::exception&) {
    }
    return {0, 0};
}

bool IsJpegCoder(std::string_view coder) { return coder == "JPEG" || coder == "JPG"; }

// Whether the library refused a file for its bytes (cut short, or breaking its
// format): its corrupt-image errors, and the coder errors of the PNG and JPEG
// readers, which pass on libpng's and libjpeg's ("Read Exception" for a PNG whose
// bytes end early, "Bogus Huffman table definition"). Either may instead say that
// the file asks for what the library does not do ("Unsupported bits per sample",
// "Unsupported JPEG process"): that is no damage.
bool IsDamage(std::string_view coder, const Magick::Exception& e)
{
    const bool corrupt = dynamic_cast<const Magick::ErrorCorruptImage*>(&e) != nullptr;
    const bool decoder =
        (coder == "PNG" || IsJpegCoder(coder)) && dynamic_cast<const Magick::ErrorCoder*>(&e) != nullptr;
    if (!corrupt && !decoder)
        return false;
    std::string text(e.what());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("unsupported") == std::string::npos && text.find("not supported") == std::string::npos;
}

// Why the library would not read a picture file: the pixel and side limits when its
// header's size passes them (whatever the library's reader said of it), the memory
// the pictures held at once share when the library could not hold it, else the
// library's own reason, marked as damage when it is.
LibraryReadFailure RefusalReason(std::span<const std::uint8_t> bytes, std::string_view coder,
                                 const Magick::Exception& e)
{
    const auto [width, height] = HeaderSize(bytes, coder);
    if (picture_budget::PastPixelLimits(width, height))
        return {picture_budget::PictureTooLarge(width, height)};
    if (!IsResourceLimit(e))
        return {CleanMessage(e.what()), IsDamage(coder, e)};
    return {width > 0 && height > 0 ? TooLargeForSize(width, height) : picture_budget::PictureTooLarge(0, 0)};
}

// libjpeg's words for data that end before the end-of-image marker, told when the
// library's first warning was of something else (it tells only its first).
constexpr std::string_view kJpegEndedEarly = "Premature end of JPEG file";

// Why a JPEG the library read with a warning, or without one, is cut short: libjpeg's
// warning that its data ended early ("Premature end of JPEG file", "Corrupt JPEG data:
// premature end of data segment"), or bytes that end before the end-of-image marker
// after the scans. Nothing for a whole file: a warning after which the picture is
// whole (extraneous bytes before a marker) lets it be read.
std::optional<std::string> JpegCutShort(std::span<const std::uint8_t> bytes, const std::string& warning)
{
    std::string lower(warning);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find("premature end of") != std::string::npos)
        return warning;
    if (JpegEndsEarly(bytes))
        return std::string(kJpegEndedEarly);
    return std::nullopt;
}

int ToByte(Magick::Quantum q) { return ScaleQuantumToChar(q); }

COLORREF PacketColor(const Magick::PixelPacket& p)
{
    return RGB(ToByte(p.red), ToByte(p.green), ToByte(p.blue));
}

// Dots per inch of the file's density, within 0 and kMaxPictureDpi (a file may claim
// any density its header holds: a BMP's pixels per metre reach 2^32 - 1).
int DpiFrom(double density, MagickLib::ResolutionType units)
{
    double dpi = 0;
    if (units == MagickLib::PixelsPerInchResolution)
        dpi = density;
    else if (units == MagickLib::PixelsPerCentimeterResolution)
        dpi = density * 2.54;
    if (!(dpi > 0)) // no resolution, or not a number
        return 0;
    return static_cast<int>(std::lround(std::min(dpi, double{kMaxPictureDpi})));
}

// The picture as a viewer shows it, in the pixels every reader of the module takes:
// red, green and blue. A CMYK picture (print-ready JPEG and TIFF files) holds its
// inks in those channels until it is converted, and would show in false colours. A
// picture whose file says how to turn it for viewing (a camera's EXIF orientation)
// is turned so, its resolutions swapped with its axes when it turns a quarter (the
// library turns the pixels only).
void ToUprightRgb(Magick::Image& image)
{
    if (image.colorSpace() == MagickLib::CMYKColorspace)
        image.colorSpace(MagickLib::RGBColorspace);
    const MagickLib::OrientationType orientation = image.orientation();
    if (orientation == MagickLib::UndefinedOrientation || orientation == MagickLib::TopLeftOrientation)
        return;
    image.autoOrient();
    if (orientation >= MagickLib::LeftTopOrientation) {
        image.modifyImage();
        MagickLib::Image* raw = image.image();
        std::swap(raw->x_resolution, raw->y_resolution);
    }
}

class CMagickPicture final : public CLibraryPicture {
public:
    explicit CMagickPicture(Magick::Image image) : m_image(std::move(image)) {}

    int Width() const override { return static_cast<int>(m_image.columns()); }
    int Height() const override { return static_cast<int>(m_image.rows()); }

    LibraryPictureFacts Facts() const override
    {
        LibraryPictureFacts facts;
        const MagickLib::ImageType kind = m_image.type();
        facts.bilevel = kind == MagickLib::BilevelType;
        facts.grey = facts.bilevel || kind == MagickLib::GrayscaleType || kind == MagickLib::GrayscaleMatteType;
        facts.palette = m_image.classType() == MagickLib::PseudoClass;
        facts.colors = facts.palette ? m_image.colorMapSize() : 0;
        const Magick::Geometry density = m_image.density();
        facts.dpiX = DpiFrom(density.width(), m_image.resolutionUnits());
        facts.dpiY = DpiFrom(density.height(), m_image.resolutionUnits());
        return facts;
    }

    bool ReadRow(int y, std::vector<COLORREF>& colors) const override
    {
        const Magick::PixelPacket* pixels = m_image.getConstPixels(0, y, m_image.columns(), 1);
        if (!pixels)
            return false;
        colors.resize(m_image.columns());
        for (std::size_t x = 0; x < colors.size(); ++x)
            colors[x] = PacketColor(pixels[x]);
        return true;
    }

    COLORREF PixelColor(int x, int y) const override
    {
        const Magick::PixelPacket* p = m_image.getConstPixels(x, y, 1, 1);
        return p ? PacketColor(*p) : RGB(0, 0, 0);
    }

    bool HasTransparency() const override
    {
        if (!m_image.matte())
            return false;
        for (unsigned y = 0; y < m_image.rows(); ++y) {
            const Magick::PixelPacket* row = m_image.getConstPixels(0, y, m_image.columns(), 1);
            for (unsigned x = 0; row && x < m_image.columns(); ++x)
                if (row[x].opacity != OpaqueOpacity)
                    return true;
        }
        return false;
    }

    void MakeTransparentWhite() override
    {
        Magick::Image& image = m_image;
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

    bool GrayScale(std::string& error) override
    {
        try {
            m_image.type(MagickLib::GrayscaleType);
        } catch (const Magick::Exception& e) {
            error = CleanMessage(e.what());
            return false;
        }
        return true;
    }

    bool Encode(const LibraryEncoding& encoding, std::vector<std::uint8_t>& out, std::string& error) const override
    {
        try {
            Magick::Image copy(m_image);
            copy.matte(false);
            if (encoding.bilevel)
                copy.type(MagickLib::BilevelType);
            else if (encoding.grey)
                copy.type(MagickLib::GrayscaleType);
            if (IsJpeg2000Coder(encoding.coder)) {
                // One grey component for pictures of grey levels, else red, green and blue.
                Jpeg2000Pixels pixels;
                pixels.width = static_cast<int>(copy.columns());
                pixels.height = static_cast<int>(copy.rows());
                pixels.map = encoding.bilevel || encoding.grey ? "I" : "RGB";
                pixels.samples.resize(static_cast<std::size_t>(pixels.width) * pixels.height * pixels.map.size());
                copy.write(0, 0, copy.columns(), copy.rows(), pixels.map, MagickLib::CharPixel,
                           pixels.samples.data());
                return EncodeJpeg2000(pixels, encoding.coder, out, error);
            }
            if (encoding.dpiX > 0 && encoding.dpiY > 0) {
                copy.resolutionUnits(MagickLib::PixelsPerInchResolution);
                copy.density(Magick::Geometry(static_cast<unsigned>(std::min(encoding.dpiX, kMaxPictureDpi)),
                                              static_cast<unsigned>(std::min(encoding.dpiY, kMaxPictureDpi))));
            }
            if (!encoding.comment.empty())
                copy.comment(std::string(encoding.comment));
            copy.magick(std::string(encoding.coder));
            Magick::Blob blob;
            copy.write(&blob);
            const auto* data = static_cast<const std::uint8_t*>(blob.data());
            out.assign(data, data + blob.length());
        } catch (const Magick::Exception& e) {
            error = CleanMessage(e.what());
            return false;
        }
        return true;
    }

private:
    Magick::Image m_image;
};

class CMagickLibrary final : public CPictureLibrary {
public:
    std::string CoderOf(std::span<const std::uint8_t> bytes, std::span<const std::string_view> coders) const override
    {
        // The library loads each coder at its first use and recognises only the loaded
        // ones; without this a picture's content would be recognised only after a
        // picture of its type had been read.
        {
            const std::lock_guard lock(m_mutex);
            for (const std::string_view coder : coders)
                if (m_loaded.emplace(coder).second) {
                    MagickLib::ExceptionInfo exception;
                    MagickLib::GetExceptionInfo(&exception);
                    MagickLib::GetMagickInfo(std::string(coder).c_str(), &exception);
                    MagickLib::DestroyExceptionInfo(&exception);
                }
        }
        const char* found = MagickLib::GetImageMagick(bytes.data(), bytes.size());
        return found ? std::string(found) : std::string();
    }

    std::unique_ptr<CLibraryPicture> Read(std::span<const std::uint8_t> bytes, std::string_view coder,
                                          LibraryReadFailure& failure) const override
    {
        std::string& error = failure.reason;
        if (IsJpeg2000Coder(coder)) {
            const std::optional<Jpeg2000Pixels> pixels = DecodeJpeg2000(bytes, coder, error);
            return pixels ? MakeFromPixels(pixels->width, pixels->height, pixels->map, pixels->samples, 0, 0, error)
                          : nullptr;
        }
        if (coder == kEmfCoder) {
            // The picture keeps the resolution it was drawn at, so that it takes the
            // EMF's own size on the label.
            const std::optional<EmfPixels> emf = ReadEmf(bytes, error);
            std::optional<Magick::Image> image =
                emf ? PixelsImage(emf->width, emf->height, "RGB", emf->rgb, error) : std::nullopt;
            if (!image)
                return nullptr;
            image->resolutionUnits(MagickLib::PixelsPerInchResolution);
            image->density(Magick::Geometry(static_cast<unsigned>(emf->dpi), static_cast<unsigned>(emf->dpi)));
            return std::make_unique<CMagickPicture>(std::move(*image));
        }
        Magick::Image image;
        std::string warning;
        try {
            image.subRange(1); // the first frame of an animation or a multi-page file
            SoleCoder(image, coder);
            image.read(Magick::Blob(bytes.data(), bytes.size()));
        } catch (const Magick::Warning& e) {
            // A warning still leaves a picture, whole unless it is a JPEG cut short.
            warning = CleanMessage(e.what());
        } catch (const Magick::Exception& e) {
            failure = RefusalReason(bytes, coder, e);
            return nullptr;
        } catch (const std::exception& e) {
            error = e.what();
            return nullptr;
        }
        if (IsJpegCoder(coder))
            if (std::optional<std::string> cut = JpegCutShort(bytes, warning)) {
                failure = {std::move(*cut), true};
                return nullptr;
            }
        try {
            ToUprightRgb(image);
        } catch (const Magick::Exception& e) {
            error = CleanMessage(e.what());
            return nullptr;
        }
        return std::make_unique<CMagickPicture>(std::move(image));
    }

    std::unique_ptr<CLibraryPicture> MakeFromPixels(int width, int height, std::string_view map,
                                                    std::span<const std::uint8_t> samples, int dpiX, int dpiY,
                                                    std::string& error) const override
    {
        std::optional<Magick::Image> image = PixelsImage(width, height, map, samples, error);
        if (!image)
            return nullptr;
        if (dpiX > 0 && dpiY > 0) {
            image->resolutionUnits(MagickLib::PixelsPerInchResolution);
            image->density(Magick::Geometry(static_cast<unsigned>(std::min(dpiX, kMaxPictureDpi)),
                                            static_cast<unsigned>(std::min(dpiY, kMaxPictureDpi))));
        }
        return std::make_unique<CMagickPicture>(std::move(*image));
    }

    std::unique_ptr<CLibraryPicture> MakeBilevel(int width, int height,
                                                 const std::function<void(int y, std::span<std::uint8_t> black)>& rows,
                                                 std::string& error) const override
    {
        try {
            Magick::Image image(Magick::Geometry(static_cast<unsigned>(width), static_cast<unsigned>(height)),
                                Magick::Color("white"));
            image.modifyImage();
            // A picture made from one colour starts as a palette picture, whose writers
            // would follow the colour indexes rather than the pixels set below.
            image.classType(MagickLib::DirectClass);
            std::vector<std::uint8_t> black(static_cast<std::size_t>(width));
            for (int y = 0; y < height; ++y) {
                std::fill(black.begin(), black.end(), std::uint8_t{0});
                rows(y, black);
                Magick::PixelPacket* row = image.getPixels(0, y, static_cast<unsigned>(width), 1);
                if (!row) {
                    error = "the picture cannot be made";
                    return nullptr;
                }
                for (int x = 0; x < width; ++x)
                    if (black[static_cast<std::size_t>(x)])
                        row[x].red = row[x].green = row[x].blue = 0;
                image.syncPixels();
            }
            return std::make_unique<CMagickPicture>(std::move(image));
        } catch (const Magick::Exception& e) {
            error = CleanMessage(e.what());
            return nullptr;
        }
    }

private:
    static std::optional<Magick::Image> PixelsImage(int width, int height, std::string_view map,
                                                    std::span<const std::uint8_t> samples, std::string& error)
    {
        static constexpr std::string_view kMaps[] = {"I", "IA", "RGB", "RGBA"};
        if (width < 1 || height < 1 || std::find(std::begin(kMaps), std::end(kMaps), map) == std::end(kMaps) ||
            samples.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * map.size()) {
            error = "the picture cannot be made";
            return std::nullopt;
        }
        try {
            return Magick::Image(static_cast<unsigned>(width), static_cast<unsigned>(height), std::string(map),
                                 MagickLib::CharPixel, samples.data());
        } catch (const Magick::Exception& e) {
            error = IsResourceLimit(e) ? TooLargeForSize(width, height) : CleanMessage(e.what());
            return std::nullopt;
        }
    }

    mutable std::mutex m_mutex;
    mutable std::set<std::string, std::less<>> m_loaded; // coders set up by CoderOf
};

} // namespace
} // namespace glyph

// Sets the library up once, its bounds before anything is decoded.
extern "C" __attribute__((visibility("default"))) glyph::CPictureLibrary* GlyphmillPictureLibrary(int version)
{
    if (version != glyph::kPictureLibraryVersion)
        return nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        // Without the library's own signal handlers: where the program leaves SIGTERM
        // or SIGINT at their default (the windowed program), the library's would catch
        // them and write its own line on stderr before ending the process.
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
        using namespace glyph::picture_budget;
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxDecodedPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, kLibraryMemoryBytes);
        MagickLib::SetMagickResourceLimit(MagickLib::MapResource, kLibraryMapBytes);
        MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, kLibraryDiskBytes);
    });
    static glyph::CMagickLibrary library;
    return &library;
}
