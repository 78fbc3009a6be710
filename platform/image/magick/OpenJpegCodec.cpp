#include "platform/image/magick/OpenJpegCodec.h"

#include "platform/image/Jpeg2000Signature.h"
#include "platform/image/PictureBudget.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace glyph {
namespace {

using namespace picture_budget;

// What the codestream's SIZ marker segment says, read before OpenJPEG sees the file.
struct CodestreamSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int components = 0;
    std::int64_t tiles = 0;
};

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// One box of a JP2 file: its type and its contents.
struct Box {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> contents;
    bool whole = true; // false for a last box cut short
};

constexpr std::uint32_t kJp2Header = 0x6A703268;  // "jp2h"
constexpr std::uint32_t kPalette = 0x70636C72;    // "pclr"
constexpr std::uint32_t kComponentMap = 0x636D6170; // "cmap"
constexpr std::uint32_t kCodestream = 0x6A703263; // "jp2c"

// The boxes of `bytes` one after the other, handed to `visit` until it answers false.
// A box that runs past the end is handed over cut short as the last one (OpenJPEG
// says where a codestream cut short ends); one whose length cannot be is not.
template <typename Visit>
void ForEachBox(std::span<const std::uint8_t> bytes, Visit visit)
{
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        std::uint64_t length = BigEndian32(bytes.data() + at);
        const std::uint32_t type = BigEndian32(bytes.data() + at + 4);
        std::size_t header = 8;
        if (length == 1) {
            if (bytes.size() - at < 16)
                return;
            length = static_cast<std::uint64_t>(BigEndian32(bytes.data() + at + 8)) << 32 |
                     BigEndian32(bytes.data() + at + 12);
            header = 16;
        } else if (length == 0) {
            length = bytes.size() - at; // the last box runs to the end
        }
        if (length < header)
            return;
        const bool whole = length <= bytes.size() - at;
        const std::size_t end = whole ? at + static_cast<std::size_t>(length) : bytes.size();
        if (!visit(Box{type, bytes.subspan(at + header, end - at - header), whole}) || !whole)
            return;
        at = end;
    }
}

// Where the codestream begins: at once for a bare one, else in the JP2 file's
// contiguous codestream box ("jp2c") among its top-level boxes.
std::optional<std::size_t> CodestreamStart(std::span<const std::uint8_t> bytes, std::string_view coder)
{
    if (coder == kJ2kCoder)
        return 0;
    std::optional<std::size_t> start;
    ForEachBox(bytes, [&](const Box& box) {
        if (box.type != kCodestream)
            return true;
        start = static_cast<std::size_t>(box.contents.data() - bytes.data());
        return false;
    });
    return start;
}

// The components OpenJPEG makes of a JP2 file's palette: it applies a palette
// ("pclr") that a component map ("cmap") follows while it decodes, giving one
// full-size component for each of the palette's columns in place of the
// codestream's. The most columns of any palette in the header boxes; 0 when no
// palette applies.
int PaletteComponents(std::span<const std::uint8_t> bytes, std::string_view coder)
{
    if (coder != kJp2Coder)
        return 0;
    int columns = 0;
    bool mapped = false;
    ForEachBox(bytes, [&](const Box& top) {
        if (top.type == kCodestream)
            return false;
        if (top.type == kJp2Header)
            ForEachBox(top.contents, [&](const Box& inner) {
                // The entry count (2 bytes), then the column count.
                if (inner.type == kPalette && inner.contents.size() >= 3)
                    columns = std::max(columns, static_cast<int>(inner.contents[2]));
                else if (inner.type == kComponentMap && columns > 0)
                    mapped = true;
                return true;
            });
        return true;
    });
    return mapped ? columns : 0;
}

std::optional<CodestreamSize> ReadSize(std::span<const std::uint8_t> bytes, std::string_view coder)
{
    const std::optional<std::size_t> start = CodestreamStart(bytes, coder);
    // SOC, SIZ and its fixed part up to the component count: 42 bytes.
    if (!start || bytes.size() - *start < 42)
        return std::nullopt;
    const std::uint8_t* siz = bytes.data() + *start;
    if (!std::equal(kCodestreamSignature.begin(), kCodestreamSignature.end(), siz))
        return std::nullopt;
    const std::uint32_t xsiz = BigEndian32(siz + 8), ysiz = BigEndian32(siz + 12);
    const std::uint32_t x0 = BigEndian32(siz + 16), y0 = BigEndian32(siz + 20);
    const std::uint32_t tileWidth = BigEndian32(siz + 24), tileHeight = BigEndian32(siz + 28);
    const std::uint32_t tileX0 = BigEndian32(siz + 32), tileY0 = BigEndian32(siz + 36);
    if (xsiz <= x0 || ysiz <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0)
        return std::nullopt;
    CodestreamSize size;
    size.width = xsiz - x0;
    size.height = ysiz - y0;
    size.components = siz[40] << 8 | siz[41];
    const std::int64_t across = (static_cast<std::int64_t>(xsiz) - tileX0 + tileWidth - 1) / tileWidth;
    const std::int64_t down = (static_cast<std::int64_t>(ysiz) - tileY0 + tileHeight - 1) / tileHeight;
    size.tiles = across * down;
    return size;
}

// The bytes being read, for OpenJPEG's stream callbacks.
struct ReadSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

OPJ_SIZE_T ReadBytes(void* buffer, OPJ_SIZE_T count, void* data)
{
    auto* source = static_cast<ReadSource*>(data);
    const std::size_t left = source->bytes.size() - source->at;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t taken = std::min<std::size_t>(left, count);
    std::copy_n(source->bytes.data() + source->at, taken, static_cast<std::uint8_t*>(buffer));
    source->at += taken;
    return taken;
}

OPJ_OFF_T SkipRead(OPJ_OFF_T count, void* data)
{
    auto* source = static_cast<ReadSource*>(data);
    if (count < 0)
        return -1;
    const std::size_t skipped = std::min<std::size_t>(static_cast<std::size_t>(count), source->bytes.size() - source->at);
    source->at += skipped;
    return static_cast<OPJ_OFF_T>(skipped);
}

OPJ_BOOL SeekRead(OPJ_OFF_T to, void* data)
{
    auto* source = static_cast<ReadSource*>(data);
    if (to < 0 || static_cast<std::uint64_t>(to) > source->bytes.size())
        return OPJ_FALSE;
    source->at = static_cast<std::size_t>(to);
    return OPJ_TRUE;
}

// The bytes being written.
struct WriteSink {
    std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
};

OPJ_SIZE_T WriteBytes(void* buffer, OPJ_SIZE_T count, void* data)
{
    auto* sink = static_cast<WriteSink*>(data);
    const auto* from = static_cast<const std::uint8_t*>(buffer);
    if (sink->bytes.size() < sink->at + count)
        sink->bytes.resize(sink->at + count);
    std::copy_n(from, count, sink->bytes.data() + sink->at);
    sink->at += count;
    return count;
}

OPJ_OFF_T SkipWrite(OPJ_OFF_T count, void* data)
{
    auto* sink = static_cast<WriteSink*>(data);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxFileBytes)
        return -1;
    sink->at += static_cast<std::size_t>(count);
    if (sink->bytes.size() < sink->at)
        sink->bytes.resize(sink->at);
    return count;
}

OPJ_BOOL SeekWrite(OPJ_OFF_T to, void* data)
{
    auto* sink = static_cast<WriteSink*>(data);
    if (to < 0 || static_cast<std::uint64_t>(to) > sink->bytes.size())
        return OPJ_FALSE;
    sink->at = static_cast<std::size_t>(to);
    return OPJ_TRUE;
}

// OpenJPEG's last error message, without its line end.
void KeepError(const char* message, void* data)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        *static_cast<std::string*>(data) = std::move(text);
}
void Ignore(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;
using Stream = std::unique_ptr<opj_stream_t, StreamDeleter>;
using Image = std::unique_ptr<opj_image_t, ImageDeleter>;

OPJ_CODEC_FORMAT FormatOf(std::string_view coder) { return coder == kJp2Coder ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K; }

void SetHandlers(opj_codec_t* codec, std::string& error)
{
    opj_set_error_handler(codec, KeepError, &error);
    opj_set_warning_handler(codec, Ignore, nullptr);
    opj_set_info_handler(codec, Ignore, nullptr);
}

// A component's sample under image pixel (x, y): components may be subsampled.
std::int32_t SampleAt(const opj_image_comp_t& component, int x, int y, int width, int height)
{
    const auto cx = std::min<std::int64_t>(static_cast<std::int64_t>(x) * component.w / width, component.w - 1);
    const auto cy = std::min<std::int64_t>(static_cast<std::int64_t>(y) * component.h / height, component.h - 1);
    return component.data[cy * component.w + cx];
}

// A sample brought to 0-255: signed samples are moved up by half their range.
int ToByte(std::int32_t value, const opj_image_comp_t& component)
{
    const std::int64_t max = (std::int64_t{1} << component.prec) - 1;
    std::int64_t v = value;
    if (component.sgnd)
        v += std::int64_t{1} << (component.prec - 1);
    v = std::clamp<std::int64_t>(v, 0, max);
    return static_cast<int>((v * 255 + max / 2) / max);
}

std::uint8_t Clamp255(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

std::optional<Jpeg2000Pixels> DecodeJpeg2000(std::span<const std::uint8_t> bytes, std::string_view coder,
                                             std::string& error)
{
    const std::optional<CodestreamSize> size = ReadSize(bytes, coder);
    if (!size) {
        error = "the JPEG 2000 picture has no valid codestream header";
        return std::nullopt;
    }
    // The sides are checked first: the header's sides of up to 2^32 - 1 each would
    // overflow their product.
    if (size->width > kMaxSide || size->height > kMaxSide || size->width * size->height > kMaxDecodedPixels) {
        error = PictureTooLarge(size->width, size->height);
        return std::nullopt;
    }
    const std::int64_t area = size->width * size->height;
    // A palette turns the codestream's components into as many as it has columns.
    const int paletteComponents = PaletteComponents(bytes, coder);
    const int components = paletteComponents > 0 ? paletteComponents : size->components;
    for (const int count : {size->components, components})
        if (count < 1 || count > 4) {
            error = "JPEG 2000 pictures of " + std::to_string(count) + " components are not read (1 to 4)";
            return std::nullopt;
        }
    // OpenJPEG holds 4 bytes a sample of every component while it decodes, those of
    // the codestream and those the palette makes together while it applies it.
    const std::int64_t decodingBytes = area * (size->components + paletteComponents) * 4;
    if (decodingBytes > kLibraryMemoryBytes) {
        error = "the JPEG 2000 picture " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                " is too large: decoding its " + std::to_string(size->components + paletteComponents) +
                " components takes " + std::to_string(decodingBytes >> 20) + " MiB (4 bytes a sample), more than the " +
                std::to_string(kLibraryMemoryBytes >> 20) + " MiB a picture may take";
        return std::nullopt;
    }
    if (size->tiles > kMaxJpeg2000Tiles) {
        error = "the JPEG 2000 picture's " + std::to_string(size->tiles) + " tiles are not read";
        return std::nullopt;
    }

    const Codec codec(opj_create_decompress(FormatOf(coder)));
    if (!codec) {
        error = "the JPEG 2000 decoder cannot be made";
        return std::nullopt;
    }
    std::string reason;
    SetHandlers(codec.get(), reason);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    ReadSource source{bytes};
    const Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream || !opj_setup_decoder(codec.get(), &parameters)) {
        error = "the JPEG 2000 decoder cannot be made";
        return std::nullopt;
    }
    opj_stream_set_read_function(stream.get(), ReadBytes);
    opj_stream_set_skip_function(stream.get(), SkipRead);
    opj_stream_set_seek_function(stream.get(), SeekRead);
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), bytes.size());

    opj_image_t* raw = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &raw);
    const Image image(raw);
    if (!headerRead || !image || !opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get())) {
        error = reason.empty() ? "the JPEG 2000 picture cannot be read" : "JPEG 2000: " + reason;
        return std::nullopt;
    }
    // The decoded image must be the one the header promised.
    const std::int64_t width = static_cast<std::int64_t>(image->x1) - image->x0;
    const std::int64_t height = static_cast<std::int64_t>(image->y1) - image->y0;
    if (width != size->width || height != size->height || image->numcomps != static_cast<OPJ_UINT32>(components)) {
        error = "the JPEG 2000 picture cannot be read";
        return std::nullopt;
    }
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t& component = image->comps[c];
        if (!component.data || component.w == 0 || component.h == 0 || component.prec < 1 || component.prec > 31) {
            error = "the JPEG 2000 picture cannot be read";
            return std::nullopt;
        }
    }

    Jpeg2000Pixels pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    const int count = static_cast<int>(image->numcomps);
    static constexpr std::string_view kMaps[] = {"I", "IA", "RGB", "RGBA"};
    pixels.map = kMaps[count - 1];
    // Colour held as luma and chroma: stated so, or guessed as OpenJPEG's own tools
    // guess it for a codestream, from chroma sampled more coarsely than luma.
    const bool ycc = count >= 3 && (image->color_space == OPJ_CLRSPC_SYCC ||
                                    (image->color_space != OPJ_CLRSPC_SRGB && image->comps[0].dx == 1 &&
                                     image->comps[0].dy == 1 && image->comps[1].dx != 1));
    pixels.samples.resize(static_cast<std::size_t>(width * height * count));
    std::uint8_t* out = pixels.samples.data();
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            int values[4] = {};
            for (int c = 0; c < count; ++c)
                values[c] = ToByte(SampleAt(image->comps[c], x, y, pixels.width, pixels.height), image->comps[c]);
            if (ycc) {
                const double luma = values[0], cb = values[1] - 128.0, cr = values[2] - 128.0;
                values[0] = Clamp255(luma + 1.402 * cr);
                values[1] = Clamp255(luma - 0.344136 * cb - 0.714136 * cr);
                values[2] = Clamp255(luma + 1.772 * cb);
            }
            for (int c = 0; c < count; ++c)
                *out++ = static_cast<std::uint8_t>(values[c]);
        }
    return pixels;
}

bool EncodeJpeg2000(const Jpeg2000Pixels& pixels, std::string_view coder, std::vector<std::uint8_t>& out,
                    std::string& error)
{
    const int count = pixels.map == "I" ? 1 : pixels.map == "RGB" ? 3 : 0;
    const std::size_t area = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
    if (count == 0 || pixels.width < 1 || pixels.height < 1 || pixels.samples.size() != area * count) {
        error = "the picture cannot be written as JPEG 2000";
        return false;
    }
    opj_image_cmptparm_t parts[3] = {};
    for (int c = 0; c < count; ++c) {
        parts[c].dx = parts[c].dy = 1;
        parts[c].w = static_cast<OPJ_UINT32>(pixels.width);
        parts[c].h = static_cast<OPJ_UINT32>(pixels.height);
        parts[c].prec = 8;
        parts[c].sgnd = 0;
    }
    const Image image(opj_image_create(static_cast<OPJ_UINT32>(count), parts,
                                       count == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
    if (!image) {
        error = "the picture cannot be written as JPEG 2000";
        return false;
    }
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(pixels.width);
    image->y1 = static_cast<OPJ_UINT32>(pixels.height);
    for (std::size_t i = 0; i < area; ++i)
        for (int c = 0; c < count; ++c)
            image->comps[c].data[i] = pixels.samples[i * count + c];

    // Lossless (the reversible wavelet, one layer at no set rate), with as many
    // resolution levels as the picture's shorter side allows, six at most.
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    parameters.tcp_mct = count == 3 ? 1 : 0;
    const int shorter = std::min(pixels.width, pixels.height);
    parameters.numresolution = 1;
    while (parameters.numresolution < 6 && (1 << parameters.numresolution) <= shorter)
        ++parameters.numresolution;

    const Codec codec(opj_create_compress(FormatOf(coder)));
    if (!codec) {
        error = "the JPEG 2000 encoder cannot be made";
        return false;
    }
    std::string reason;
    SetHandlers(codec.get(), reason);
    out.clear();
    WriteSink sink{out};
    const Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream) {
        error = "the JPEG 2000 encoder cannot be made";
        return false;
    }
    opj_stream_set_write_function(stream.get(), WriteBytes);
    opj_stream_set_skip_function(stream.get(), SkipWrite);
    opj_stream_set_seek_function(stream.get(), SeekWrite);
    opj_stream_set_user_data(stream.get(), &sink, nullptr);
    if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
        !opj_end_compress(codec.get(), stream.get())) {
        error = reason.empty() ? "the picture cannot be written as JPEG 2000" : "JPEG 2000: " + reason;
        out.clear();
        return false;
    }
    return true;
}

} // namespace glyph
