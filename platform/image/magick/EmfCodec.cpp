#include "platform/image/magick/EmfCodec.h"

#include "platform/image/EmfSignature.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/magick/EmfRecords.h"

#include <cairo.h>
#include <emf2svg.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

namespace glyph {
namespace {

// The fixed part of the header record (the ENHMETAHEADER up to its millimetre size).
constexpr std::size_t kHeaderBytes = 88;
constexpr std::size_t kFrameOffset = 24;       // RECTL in 0.01 mm
constexpr std::size_t kFileBytesOffset = 48;   // the whole file's size
constexpr std::size_t kDeviceOffset = 72;      // the reference device in pixels
constexpr std::size_t kMillimetresOffset = 80; // and in millimetres
constexpr double kHundredthsMmPerInch = 2540.0;

std::int32_t Signed(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int32_t>(EmfWord(bytes, at));
}

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
struct ObjectUnref {
    void operator()(void* o) const { g_object_unref(o); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The reference device's resolution, within the drawing bounds.
int DrawingDpi(std::span<const std::uint8_t> file)
{
    const double pixels = Signed(file, kDeviceOffset);
    const double millimetres = Signed(file, kMillimetresOffset);
    const double dpi = pixels > 0 && millimetres > 0 ? pixels * 25.4 / millimetres : 0;
    return static_cast<int>(std::lround(std::clamp(dpi, static_cast<double>(picture_budget::kMinEmfDpi),
                                                   static_cast<double>(picture_budget::kMaxEmfDpi))));
}

// The SVG document libemf2svg makes of the file, sized `width` x `height`, as the
// library's own buffer: librsvg reads it from there, so the document is never copied.
struct SvgDocument {
    std::unique_ptr<char, decltype(&std::free)> text{nullptr, &std::free};
    std::size_t length = 0;
};

std::optional<SvgDocument> ToSvg(std::span<const std::uint8_t> file, int width, int height, std::string& error)
{
    // The library takes a mutable buffer. It looks a bitmap's colours up by the pixel's
    // index without checking it against the table's length: zeros after the file keep
    // such a look-up (at most 256 entries from the table) inside the buffer.
    constexpr std::size_t kColourTablePadding = 256 * 4;
    std::vector<char> contents(file.size() + kColourTablePadding, 0);
    std::copy(file.begin(), file.end(), contents.begin());
    generatorOptions options{};
    // No namespace prefix: the library would keep its copy of one after every call.
    options.nameSpace = nullptr;
    options.verbose = false;
    // EMF+ records (in comments) stay undrawn: libemf2svg parses them only in part,
    // and a file with both draws from its EMF records.
    options.emfplus = false;
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    char* out = nullptr;
    std::size_t length = 0;
    // The library keeps state of its own while it converts.
    static std::mutex mutex;
    int done = 0;
    {
        const std::lock_guard lock(mutex);
        done = emf2svg(contents.data(), file.size(), &out, &length, &options);
    }
    SvgDocument svg;
    svg.text.reset(out);
    svg.length = length;
    if (!done || out == nullptr || length == 0) {
        error = "the EMF file cannot be converted";
        return std::nullopt;
    }
    return svg;
}

} // namespace

std::optional<EmfPixels> DecodeEmf(std::span<const std::uint8_t> bytes, std::string& error)
{
    using namespace picture_budget;
    if (bytes.size() > kMaxEmfBytes) {
        error = "the EMF file is larger than " + std::to_string(kMaxEmfBytes >> 20) + " MiB";
        return std::nullopt;
    }
    if (!HasEmfSignature(bytes) || bytes.size() < kHeaderBytes) {
        error = "the EMF file has no valid header";
        return std::nullopt;
    }
    const std::uint32_t headerSize = EmfWord(bytes, 4);
    const std::uint32_t fileSize = EmfWord(bytes, kFileBytesOffset);
    if (headerSize < kHeaderBytes || headerSize % 4 != 0 || fileSize < headerSize) {
        error = "the EMF file has no valid header";
        return std::nullopt;
    }
    if (fileSize > bytes.size()) {
        error = "the EMF file is cut short";
        return std::nullopt;
    }
    const std::span<const std::uint8_t> file = bytes.first(fileSize);
    if (!CheckEmfRecords(file, error))
        return std::nullopt;

    // The picture's size on paper is its frame; it is drawn at the reference device's
    // resolution within the bounds.
    const double frameWidth = static_cast<double>(Signed(file, kFrameOffset + 8)) - Signed(file, kFrameOffset);
    const double frameHeight = static_cast<double>(Signed(file, kFrameOffset + 12)) - Signed(file, kFrameOffset + 4);
    if (frameWidth <= 0 || frameHeight <= 0) {
        error = "the EMF file's frame is empty";
        return std::nullopt;
    }
    const int dpi = DrawingDpi(file);
    const double width = std::round(frameWidth * dpi / kHundredthsMmPerInch);
    const double height = std::round(frameHeight * dpi / kHundredthsMmPerInch);
    if (width < 1 || height < 1) {
        error = "the EMF file's frame is smaller than a pixel";
        return std::nullopt;
    }
    if (width > kMaxEmfSide || height > kMaxEmfSide ||
        width * height > static_cast<double>(kMaxDecodedPixels)) {
        error = PictureTooLarge(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)) +
                " (the EMF drawn at " + std::to_string(dpi) + " dpi)";
        return std::nullopt;
    }
    EmfPixels picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.dpi = dpi;

    std::optional<SvgDocument> svg = ToSvg(file, picture.width, picture.height, error);
    if (!svg)
        return std::nullopt;
    // librsvg reads the library's buffer through a stream that owns it from here on.
    // Read from memory with no base file, the document can reach no file or address:
    // librsvg loads only data: URLs (the pictures libemf2svg embeds) then.
    const std::size_t length = svg->length;
    char* const text = svg->text.release();
    GBytes* const bytesView = g_bytes_new_with_free_func(text, length, &std::free, text);
    const std::unique_ptr<GInputStream, ObjectUnref> stream(g_memory_input_stream_new_from_bytes(bytesView));
    g_bytes_unref(bytesView);
    GError* raw = nullptr;
    const std::unique_ptr<RsvgHandle, ObjectUnref> handle(
        rsvg_handle_new_from_stream_sync(stream.get(), nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &raw));
    std::unique_ptr<GError, GErrorFree> failure(raw);
    if (!handle) {
        error = std::string("the EMF file's drawing cannot be read: ") + (failure ? failure->message : "");
        return std::nullopt;
    }
    const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height));
    const std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        error = "the EMF picture cannot be drawn";
        return std::nullopt;
    }
    cairo_set_source_rgb(cr.get(), 1, 1, 1); // the paper
    cairo_paint(cr.get());
    const RsvgRectangle viewport{0, 0, static_cast<double>(picture.width), static_cast<double>(picture.height)};
    raw = nullptr;
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &raw)) {
        failure.reset(raw);
        error = std::string("the EMF picture cannot be drawn: ") + (failure ? failure->message : "");
        return std::nullopt;
    }
    cairo_surface_flush(surface.get());

    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    std::uint8_t* to = picture.rgb.data();
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = row[x]; // 0x00RRGGBB in the machine's order
            *to++ = static_cast<std::uint8_t>(pixel >> 16);
            *to++ = static_cast<std::uint8_t>(pixel >> 8);
            *to++ = static_cast<std::uint8_t>(pixel);
        }
    }
    return picture;
}

} // namespace glyph

// The module's one exported name (everything else in it is hidden).
extern "C" __attribute__((visibility("default"))) const glyph::EmfDecoder* GlyphmillEmfDecoder(int version)
{
    static constexpr glyph::EmfDecoder decoder{&glyph::DecodeEmf};
    return version == glyph::kEmfModuleVersion ? &decoder : nullptr;
}
