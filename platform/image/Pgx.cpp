#include "platform/image/Pgx.h"

#include "platform/image/PictureBudget.h"

#include <string_view>

namespace glyph {
namespace {

// Most digits of a header number: enough for any side the budget allows, too few
// to overflow.
constexpr std::size_t kMaxDigits = 9;

// Reads the header line, field by field, never past its end.
class HeaderReader {
public:
    explicit HeaderReader(std::string_view line) : m_line(line) {}

    // Skips spaces and tabs; true when there was at least one.
    bool SkipBlanks()
    {
        const std::size_t start = m_at;
        while (m_at < m_line.size() && (m_line[m_at] == ' ' || m_line[m_at] == '\t'))
            ++m_at;
        return m_at > start;
    }
    bool Take(std::string_view text)
    {
        if (m_line.substr(m_at, text.size()) != text)
            return false;
        m_at += text.size();
        return true;
    }
    bool TakeChar(char c) { return Take(std::string_view(&c, 1)); }
    // A decimal number of at most kMaxDigits digits.
    std::optional<int> Number()
    {
        const std::size_t start = m_at;
        int value = 0;
        while (m_at < m_line.size() && m_line[m_at] >= '0' && m_line[m_at] <= '9') {
            if (m_at - start == kMaxDigits)
                return std::nullopt;
            value = value * 10 + (m_line[m_at] - '0');
            ++m_at;
        }
        if (m_at == start)
            return std::nullopt;
        return value;
    }
    bool AtEnd() const { return m_at == m_line.size(); }

private:
    std::string_view m_line;
    std::size_t m_at = 0;
};

struct Header {
    bool bigEndian = true;
    bool isSigned = false;
    int depth = 0;
    int width = 0;
    int height = 0;
};

std::optional<Header> ParseHeader(std::string_view line)
{
    HeaderReader reader(line);
    Header header;
    if (!reader.Take("PG") || !reader.SkipBlanks())
        return std::nullopt;
    if (reader.Take("ML"))
        header.bigEndian = true;
    else if (reader.Take("LM"))
        header.bigEndian = false;
    else
        return std::nullopt;
    // At least one separator before the depth; the sign, when there is one, among them.
    bool separated = reader.SkipBlanks();
    if (reader.TakeChar('-')) {
        header.isSigned = true;
        separated = true;
    } else if (reader.TakeChar('+')) {
        separated = true;
    }
    reader.SkipBlanks();
    std::optional<int> depth = separated ? reader.Number() : std::nullopt;
    if (!depth || !reader.SkipBlanks())
        return std::nullopt;
    const std::optional<int> width = reader.Number();
    if (!width || !reader.SkipBlanks())
        return std::nullopt;
    const std::optional<int> height = reader.Number();
    reader.SkipBlanks();
    reader.TakeChar('\r');
    if (!height || !reader.AtEnd())
        return std::nullopt;
    header.depth = *depth;
    header.width = *width;
    header.height = *height;
    return header;
}

} // namespace

bool HasPgxSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 'P' && bytes[1] == 'G' && (bytes[2] == ' ' || bytes[2] == '\t');
}

std::optional<PgxPicture> ReadPgx(std::span<const std::uint8_t> bytes, std::string& error)
{
    std::size_t lineEnd = 0;
    while (lineEnd < bytes.size() && lineEnd < kPgxMaxHeaderBytes && bytes[lineEnd] != '\n')
        ++lineEnd;
    if (!HasPgxSignature(bytes) || lineEnd == bytes.size() || bytes[lineEnd] != '\n') {
        error = "the PGX picture has no valid header";
        return std::nullopt;
    }
    const std::optional<Header> header =
        ParseHeader(std::string_view(reinterpret_cast<const char*>(bytes.data()), lineEnd));
    if (!header) {
        error = "the PGX picture has no valid header";
        return std::nullopt;
    }
    if (header->depth < 1 || header->depth > kPgxMaxDepth) {
        error = "PGX pictures of " + std::to_string(header->depth) + " bits per sample are not read (1 to " +
                std::to_string(kPgxMaxDepth) + ")";
        return std::nullopt;
    }
    const std::int64_t pixels = static_cast<std::int64_t>(header->width) * header->height;
    if (pixels == 0) {
        error = "the PGX picture's size " + std::to_string(header->width) + " x " + std::to_string(header->height) +
                " holds no pixel";
        return std::nullopt;
    }
    if (header->width > picture_budget::kMaxSide ||
        header->height > picture_budget::kMaxSide || pixels > picture_budget::kMaxDecodedPixels) {
        error = picture_budget::PictureTooLarge(header->width, header->height);
        return std::nullopt;
    }
    const std::size_t sampleBytes = header->depth <= 8 ? 1 : 2;
    const std::span<const std::uint8_t> samples = bytes.subspan(lineEnd + 1);
    if (samples.size() / sampleBytes < static_cast<std::uint64_t>(pixels)) {
        error = "the PGX picture is cut short";
        return std::nullopt;
    }

    PgxPicture picture;
    picture.width = header->width;
    picture.height = header->height;
    picture.depth = header->depth;
    picture.isSigned = header->isSigned;
    picture.bigEndian = header->bigEndian;
    picture.grey.resize(static_cast<std::size_t>(pixels));
    const std::uint32_t mask = (std::uint32_t{1} << header->depth) - 1;
    const std::uint32_t half = std::uint32_t{1} << (header->depth - 1);
    for (std::size_t i = 0; i < picture.grey.size(); ++i) {
        const std::uint8_t* p = samples.data() + i * sampleBytes;
        std::uint32_t raw = sampleBytes == 1 ? p[0] : header->bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
        std::uint32_t level;
        if (header->isSigned) {
            // The low `depth` bits in two's complement, moved up by half the range.
            level = ((raw & mask) + half) & mask;
        } else {
            // Bits above the depth are no part of the sample: the level stays in range.
            level = raw > mask ? mask : raw;
        }
        picture.grey[i] = static_cast<std::uint8_t>((level * 255 + mask / 2) / mask);
    }
    return picture;
}

std::vector<std::uint8_t> WritePgx(int width, int height, std::span<const std::uint8_t> grey)
{
    if (width < 1 || height < 1 || grey.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    const std::string header = "PG ML + 8 " + std::to_string(width) + " " + std::to_string(height) + "\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), grey.begin(), grey.end());
    return out;
}

} // namespace glyph
