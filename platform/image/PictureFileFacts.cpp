#include "platform/image/PictureFileFacts.h"

#include "platform/image/ImageTypes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace glyph {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Samples of a PNG pixel by colour type (0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA).
constexpr int kPngSamples[] = {1, 0, 3, 1, 2, 0, 4};

// The largest size or depth a picture's facts hold.
constexpr std::int64_t kMostFact = std::numeric_limits<int>::max();

constexpr int kTiffImageWidth = 256;
constexpr int kTiffImageLength = 257;
constexpr int kTiffBitsPerSample = 258;
constexpr int kTiffImageDescription = 270;
constexpr int kTiffSamplesPerPixel = 277;
constexpr int kTiffSoftware = 305;
constexpr int kTiffShort = 3;
constexpr int kTiffLong = 4;

// Bounds-checked reads of the file's bytes; a read past the end gives nullopt.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Size() const { return m_bytes.size(); }
    bool Has(std::size_t at, std::size_t count) const { return at <= m_bytes.size() && count <= m_bytes.size() - at; }
    std::optional<std::uint32_t> U8(std::size_t at) const
    {
        return Has(at, 1) ? std::optional<std::uint32_t>(m_bytes[at]) : std::nullopt;
    }
    std::optional<std::uint32_t> U16(std::size_t at, bool little) const
    {
        if (!Has(at, 2))
            return std::nullopt;
        return little ? m_bytes[at] | (m_bytes[at + 1] << 8) : (m_bytes[at] << 8) | m_bytes[at + 1];
    }
    std::optional<std::uint32_t> U32(std::size_t at, bool little) const
    {
        const auto a = U16(at, little), b = U16(at + 2, little);
        if (!a || !b)
            return std::nullopt;
        return little ? *a | (*b << 16) : (*a << 16) | *b;
    }
    std::string_view Text(std::size_t at, std::size_t count) const
    {
        if (!Has(at, count))
            return {};
        return {reinterpret_cast<const char*>(m_bytes.data() + at), count};
    }
    bool StartsWith(std::span<const std::uint8_t> prefix) const
    {
        return Has(0, prefix.size()) && std::equal(prefix.begin(), prefix.end(), m_bytes.begin());
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

// A comment as stored may end in NUL bytes (TIFF ASCII values do).
bool IsComment(std::string_view stored, std::string_view comment)
{
    while (!stored.empty() && stored.back() == '\0')
        stored.remove_suffix(1);
    return !comment.empty() && stored == comment;
}

PictureFileFacts ReadPng(const Bytes& b, std::string_view comment)
{
    PictureFileFacts facts;
    // IHDR comes first: width, height, bit depth, colour type.
    if (b.Text(12, 4) != "IHDR")
        return facts;
    const auto width = b.U32(16, false), height = b.U32(20, false), bits = b.U8(24), color = b.U8(25);
    if (!width || !height || !bits || !color || *color >= std::size(kPngSamples) || kPngSamples[*color] == 0)
        return facts;
    facts.type = IMAGE_FORMAT_PNG;
    facts.width = static_cast<int>(*width);
    facts.height = static_cast<int>(*height);
    facts.depth = static_cast<int>(*bits) * kPngSamples[*color];
    // The text chunks may stand before or after the picture data.
    for (std::size_t at = 8; b.Has(at, 12);) {
        const std::uint32_t length = *b.U32(at, false);
        const std::string_view kind = b.Text(at + 4, 4);
        if (!b.Has(at + 8, length))
            break;
        if (kind == "tEXt") {
            const std::string_view chunk = b.Text(at + 8, length);
            const std::size_t nul = chunk.find('\0');
            if (nul != std::string_view::npos && IsComment(chunk.substr(nul + 1), comment))
                facts.commented = true;
        }
        if (kind == "IEND")
            break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return facts;
}

PictureFileFacts ReadJpeg(const Bytes& b, std::string_view comment)
{
    PictureFileFacts facts;
    bool frame = false;
    for (std::size_t at = 2; b.Has(at, 4);) {
        if (*b.U8(at) != 0xFF)
            break;
        const std::uint32_t marker = *b.U8(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the scan's data follows, or the end
            break;
        const std::uint32_t length = *b.U16(at + 2, false);
        if (length < 2 || !b.Has(at + 2, length))
            break;
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && length >= 8) {
            frame = true;
            facts.height = static_cast<int>(*b.U16(at + 5, false));
            facts.width = static_cast<int>(*b.U16(at + 7, false));
            facts.depth = static_cast<int>(*b.U8(at + 4) * *b.U8(at + 9));
        }
        if (marker == 0xFE && IsComment(b.Text(at + 4, length - 2), comment))
            facts.commented = true;
        at += 2 + static_cast<std::size_t>(length);
    }
    if (frame)
        facts.type = IMAGE_FORMAT_JPG;
    return frame ? facts : PictureFileFacts{};
}

// The data of sub-blocks from `at` (each a length byte and that many bytes, ended by
// an empty one); `at` moves past them. False when the file ends first.
bool ReadSubBlocks(const Bytes& b, std::size_t& at, std::string* data)
{
    while (true) {
        const auto length = b.U8(at);
        if (!length || !b.Has(at + 1, *length))
            return false;
        if (*length == 0) {
            ++at;
            return true;
        }
        if (data)
            data->append(b.Text(at + 1, *length));
        at += 1 + *length;
    }
}

PictureFileFacts ReadGif(const Bytes& b, std::string_view comment)
{
    PictureFileFacts facts;
    const auto width = b.U16(6, true), height = b.U16(8, true), flags = b.U8(10);
    if (!width || !height || !flags)
        return facts;
    facts.type = IMAGE_FORMAT_GIF;
    facts.width = static_cast<int>(*width);
    facts.height = static_cast<int>(*height);
    facts.depth = static_cast<int>((*flags & 0x07) + 1);
    std::size_t at = 13 + ((*flags & 0x80) != 0 ? 3 * (std::size_t{2} << (*flags & 0x07)) : 0);
    while (b.Has(at, 1)) {
        const std::uint32_t block = *b.U8(at);
        if (block == 0x21) { // an extension: its label, then sub-blocks
            const auto label = b.U8(at + 1);
            std::string data;
            at += 2;
            if (!label || !ReadSubBlocks(b, at, &data))
                break;
            if (*label == 0xFE && IsComment(data, comment))
                facts.commented = true;
        } else if (block == 0x2C) { // an image: its descriptor, local table, code size, data
            const auto local = b.U8(at + 9);
            if (!local)
                break;
            at += 10 + ((*local & 0x80) != 0 ? 3 * (std::size_t{2} << (*local & 0x07)) : 0) + 1;
            if (!ReadSubBlocks(b, at, nullptr))
                break;
        } else {
            break; // the trailer, or what is no block
        }
    }
    return facts;
}

PictureFileFacts ReadTiff(const Bytes& b, std::string_view comment)
{
    PictureFileFacts facts;
    const bool little = b.Text(0, 2) == "II";
    const auto ifd = b.U32(4, little);
    const auto entries = ifd ? b.U16(*ifd, little) : std::nullopt;
    if (!entries)
        return facts;
    // Only a directory read to its end gives facts: a file cut short within it, the
    // comment read or not, is of no type.
    std::int64_t width = 0, height = 0, bits = 1, samples = 1;
    bool commented = false;
    for (std::uint32_t e = 0; e < *entries; ++e) {
        const std::size_t at = *ifd + 2 + 12 * static_cast<std::size_t>(e);
        const auto tag = b.U16(at, little), kind = b.U16(at + 2, little), count = b.U32(at + 4, little);
        if (!tag || !kind || !count)
            return facts;
        // A short or long value, the first of several kept elsewhere.
        auto number = [&]() -> std::int64_t {
            if (*kind == kTiffShort) {
                const std::size_t where = *count <= 2 ? at + 8 : b.U32(at + 8, little).value_or(0);
                return b.U16(where, little).value_or(0);
            }
            if (*kind == kTiffLong) {
                const std::size_t where = *count <= 1 ? at + 8 : b.U32(at + 8, little).value_or(0);
                return b.U32(where, little).value_or(0);
            }
            return 0;
        };
        switch (*tag) {
        case kTiffImageWidth:
            width = number();
            break;
        case kTiffImageLength:
            height = number();
            break;
        case kTiffBitsPerSample:
            bits = number();
            break;
        case kTiffSamplesPerPixel:
            samples = number();
            break;
        case kTiffImageDescription:
        case kTiffSoftware: {
            const std::size_t where = *count <= 4 ? at + 8 : b.U32(at + 8, little).value_or(0);
            if (IsComment(b.Text(where, *count), comment))
                commented = true;
            break;
        }
        default:
            break;
        }
    }
    // Values are read as unsigned 32 bits; a size or depth past what an int holds is
    // no picture that any program writes.
    const std::int64_t depth = bits * samples;
    if (width > kMostFact || height > kMostFact || depth > kMostFact)
        return facts;
    facts.type = IMAGE_FORMAT_TIF;
    facts.width = static_cast<int>(width);
    facts.height = static_cast<int>(height);
    facts.depth = static_cast<int>(depth);
    facts.commented = commented;
    return facts;
}

PictureFileFacts ReadBmp(const Bytes& b)
{
    PictureFileFacts facts;
    const auto header = b.U32(14, true);
    if (!header)
        return facts;
    if (*header == 12) { // the old core header
        const auto width = b.U16(18, true), height = b.U16(20, true), bits = b.U16(24, true);
        if (!width || !height || !bits)
            return facts;
        facts = {IMAGE_FORMAT_BMP, static_cast<int>(*width), static_cast<int>(*height), static_cast<int>(*bits), false};
        return facts;
    }
    const auto width = b.U32(18, true), height = b.U32(22, true), bits = b.U16(28, true);
    if (*header < 40 || !width || !height || !bits)
        return facts;
    // A negative height stores the rows from the top. Its size is taken in 64 bits:
    // the height -2^31 has no positive int, and is no picture that any program writes.
    const std::int64_t stored = static_cast<std::int32_t>(*height);
    const std::int64_t rows = stored < 0 ? -stored : stored;
    if (rows > kMostFact)
        return facts;
    facts = {IMAGE_FORMAT_BMP, static_cast<int>(static_cast<std::int32_t>(*width)), static_cast<int>(rows),
             static_cast<int>(*bits), false};
    return facts;
}

PictureFileFacts ReadPcx(const Bytes& b)
{
    PictureFileFacts facts;
    const auto bits = b.U8(3), xMin = b.U16(4, true), yMin = b.U16(6, true), xMax = b.U16(8, true),
               yMax = b.U16(10, true), planes = b.U8(65);
    if (!bits || !xMin || !yMin || !xMax || !yMax || !planes || *xMax < *xMin || *yMax < *yMin || !b.Has(0, 128))
        return facts;
    facts = {IMAGE_FORMAT_PCX, static_cast<int>(*xMax - *xMin + 1), static_cast<int>(*yMax - *yMin + 1),
             static_cast<int>(*bits * *planes), false};
    return facts;
}

} // namespace

PictureFileFacts ReadPictureFileFacts(std::span<const std::uint8_t> bytes, std::string_view comment)
{
    const Bytes b(bytes);
    if (b.StartsWith(kPngSignature))
        return ReadPng(b, comment);
    if (b.Text(0, 3) == "\xFF\xD8\xFF")
        return ReadJpeg(b, comment);
    if (b.Text(0, 6) == "GIF87a" || b.Text(0, 6) == "GIF89a")
        return ReadGif(b, comment);
    if (b.Text(0, 4) == std::string_view("II*\0", 4) || b.Text(0, 4) == std::string_view("MM\0*", 4))
        return ReadTiff(b, comment);
    if (b.Text(0, 2) == "BM")
        return ReadBmp(b);
    if (b.U8(0) == 0x0A && b.U8(2) == 1)
        return ReadPcx(b);
    return {};
}

} // namespace glyph
