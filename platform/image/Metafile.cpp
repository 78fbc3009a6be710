#include "platform/image/Metafile.h"

#include "platform/image/Dib.h"

#include <limits>

namespace glyph {
namespace {

constexpr std::size_t kPlaceableHeaderBytes = 22;
constexpr std::uint16_t kMetaHeaderWords = 9;
constexpr std::uint16_t kMetaVersion = 0x0300;
constexpr std::uint16_t kMemoryMetafile = 1;
// Record size and function, raster operation, colour usage and the eight coordinates.
constexpr std::uint32_t kStretchDibFixedWords = 14;
constexpr std::uint32_t kEofWords = 3;
constexpr int kMaxCoordinate = std::numeric_limits<std::int16_t>::max();

class LittleEndian {
public:
    explicit LittleEndian(std::vector<std::uint8_t>& out) : m_out(out) {}
    void Word(std::uint32_t v)
    {
        m_out.push_back(static_cast<std::uint8_t>(v));
        m_out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Dword(std::uint32_t v)
    {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }

private:
    std::vector<std::uint8_t>& m_out;
};

} // namespace

std::vector<std::uint8_t> EncodePlaceableMetafile(std::span<const std::uint8_t> dib, int unitsPerInch)
{
    const std::optional<DibLayout> layout = ParseDib(dib);
    if (!layout || layout->width > kMaxCoordinate || layout->height > kMaxCoordinate || unitsPerInch <= 0 ||
        unitsPerInch > 0xFFFF)
        return {};
    // The record holds the info header, colours and rows: the BMP image less its file
    // header, an even number of bytes since rows are padded to four.
    const std::span<const std::uint8_t> packed = dib.subspan(kBmpFileHeaderSize);
    const std::uint64_t recordWords = kStretchDibFixedWords + (packed.size() + 1) / 2;
    const std::uint64_t totalWords = kMetaHeaderWords + recordWords + kEofWords;
    if (totalWords > std::numeric_limits<std::uint32_t>::max())
        return {};
    const auto width = static_cast<std::uint16_t>(layout->width);
    const auto height = static_cast<std::uint16_t>(layout->height);

    std::vector<std::uint8_t> out;
    out.reserve(kPlaceableHeaderBytes + totalWords * 2);
    LittleEndian put(out);
    // Placeable header: key, no handle, bounding box, units per inch, reserved,
    // and the XOR of the ten words before the checksum.
    put.Dword(kPlaceableMetafileKey);
    put.Word(0);
    put.Word(0);
    put.Word(0);
    put.Word(width);
    put.Word(height);
    put.Word(static_cast<std::uint16_t>(unitsPerInch));
    put.Dword(0);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
    put.Word(checksum);

    put.Word(kMemoryMetafile);
    put.Word(kMetaHeaderWords);
    put.Word(kMetaVersion);
    put.Dword(static_cast<std::uint32_t>(totalWords));
    put.Word(0); // no objects
    put.Dword(static_cast<std::uint32_t>(recordWords));
    put.Word(0);

    // StretchDIB: the coordinates stand in reverse order, source before destination.
    put.Dword(static_cast<std::uint32_t>(recordWords));
    put.Word(kMetaStretchDib);
    put.Dword(kRasterSrcCopy);
    put.Word(0); // colours are RGB values
    put.Word(height);
    put.Word(width);
    put.Word(0);
    put.Word(0);
    put.Word(height);
    put.Word(width);
    put.Word(0);
    put.Word(0);
    out.insert(out.end(), packed.begin(), packed.end());
    if (packed.size() % 2 != 0)
        out.push_back(0);

    put.Dword(kEofWords);
    put.Word(0);
    return out;
}

} // namespace glyph
