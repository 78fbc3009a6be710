/*
 * Turns raster page streams back into monochrome sheets, and makes a PPD whose raster goes to the
 * device unchanged. ReadCupsRaster parses native CUPS raster by hand: a sync word, then for each
 * page a fixed-size header whose 32-bit fields are read at fixed offsets, followed by bytesPerLine
 * × height bytes of pixels. Each page is checked, converted to ink and cleared of lone dots by
 * WithoutSpecks. ReadPwgRaster instead gives the stream to libcups through the in-memory callback
 * ReadMemory, and RasterCloser closes the reader on every return. RasterPassThroughPpd fetches a
 * driver's PPD through cups-driverd and rewrites its filter lines.
 */
#include "support/CupsRaster.h"

#include "support/RunProgram.h"

#include <cups/raster.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>

namespace glyph::test {

namespace {

// cups_page_header2_t: four 64-byte strings, then 32-bit fields in the writer's order.
constexpr std::size_t kHeaderSize = 1796;
// The fields start after the four 64-byte strings, so field n lies at 256 + 4n; for example kWidth
// (29) is read at byte 372.
constexpr std::size_t kFieldsAt = 256;
enum Field {
    kHwResolutionX = 5,
    kHwResolutionY = 6,
    kImagingLeft = 7,
    kImagingBottom = 8,
    kImagingRight = 9,
    kImagingTop = 10,
    kPageWidth = 24,
    kPageLength = 25,
    kWidth = 29,
    kHeight = 30,
    kBitsPerColor = 32,
    kBitsPerPixel = 33,
    kBytesPerLine = 34,
    kColorSpace = 36,
};
// Read32 compares this in the host's byte order, so a stream written in the other byte order fails
// the check and yields nothing.
constexpr std::uint32_t kSyncNative = 0x52615333; // "RaS3"
constexpr std::uint32_t kColorSpaceBlack = 3;     // CUPS_CSPACE_K
constexpr std::uint32_t kColorSpaceWhite = 0;     // CUPS_CSPACE_W

// There is no bounds check, so callers must leave four bytes at `at`. The largest field, 36, ends
// at byte 404, well inside the 1796-byte header.
std::uint32_t Read32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// pdftoraster dithers the white of a page a shade off white into lone dots; a dot
// with no ink beside it is dropped.
CMonoBitmap WithoutSpecks(const CMonoBitmap& page)
{
    // Neighbours are read from the untouched `page`, not from `clean`, so dropping one dot never
    // makes its neighbour look lone. Only the four side neighbours count: two dots touching only
    // at a corner are both dropped.
    CMonoBitmap clean = page.Clone();
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < page.Width() && y < page.Height() && page.IsBlack(x, y);
    };
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            if (ink(x, y) && !ink(x - 1, y) && !ink(x + 1, y) && !ink(x, y - 1) && !ink(x, y + 1))
                clean.SetBlack(x, y, false);
    return clean;
}

} // namespace

std::optional<std::vector<RasterSheet>> ReadCupsRaster(std::string_view stream)
{
    if (stream.size() < 4 || Read32(stream, 0) != kSyncNative)
        return std::nullopt;
    std::vector<RasterSheet> sheets;
    std::size_t at = 4;
    // The pages must end exactly at the stream's end; a trailing partial header or short pixel
    // block makes the whole stream fail.
    while (at < stream.size()) {
        if (stream.size() - at < kHeaderSize)
            return std::nullopt;
        const std::string_view header = stream.substr(at, kHeaderSize);
        const auto field = [&](Field f) { return Read32(header, kFieldsAt + 4 * static_cast<std::size_t>(f)); };
        const std::uint32_t width = field(kWidth);
        const std::uint32_t height = field(kHeight);
        const std::uint32_t bytesPerLine = field(kBytesPerLine);
        const std::uint32_t bits = field(kBitsPerPixel);
        const std::uint32_t space = field(kColorSpace);
        // The 100000 cap keeps width × bits within 32 bits. bytesPerLine must hold at least one
        // row: 203 pixels at 1 bit need (203 + 7) / 8 = 26 bytes.
        if ((bits != 1 && bits != 8) || field(kBitsPerColor) != bits || width > 100000 || height > 100000
            || bytesPerLine < (width * bits + 7) / 8 || (space != kColorSpaceBlack && space != kColorSpaceWhite))
            return std::nullopt;
        at += kHeaderSize;
        const std::size_t size = static_cast<std::size_t>(bytesPerLine) * height;
        // Checking the remaining length, rather than at + size, avoids adding to the offset before
        // the size is known to fit.
        if (stream.size() - at < size)
            return std::nullopt;
        RasterSheet sheet;
        sheet.dpiX = static_cast<int>(field(kHwResolutionX));
        sheet.dpiY = static_cast<int>(field(kHwResolutionY));
        sheet.paperPoints = {static_cast<int>(field(kPageWidth)), static_cast<int>(field(kPageLength))};
        sheet.imagingPoints = CRect(static_cast<int>(field(kImagingLeft)), static_cast<int>(field(kImagingBottom)),
                                    static_cast<int>(field(kImagingRight)), static_cast<int>(field(kImagingTop)));
        sheet.page = CMonoBitmap(static_cast<int>(width), static_cast<int>(height));
        for (std::uint32_t y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(stream.data() + at + std::size_t{y} * bytesPerLine);
            for (std::uint32_t x = 0; x < width; ++x) {
                // In 1-bit rows the most significant bit is the leftmost pixel; in 8-bit rows a
                // value of 128 or more counts as set.
                const bool ink = bits == 1 ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : row[x] >= 128;
                // In the black colour space a set value is ink. In the white space an unset value
                // is ink: an 8-bit 30 gives ink false, which matches space != K, so the dot turns
                // black.
                if (ink == (space == kColorSpaceBlack))
                    sheet.page.SetBlack(static_cast<int>(x), static_cast<int>(y));
            }
        }
        sheet.page = WithoutSpecks(sheet.page);
        at += size;
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

namespace {

struct MemoryStream {
    std::string_view bytes;
    std::size_t at = 0;
};

ssize_t ReadMemory(void* context, unsigned char* buffer, size_t length)
{
    auto& stream = *static_cast<MemoryStream*>(context);
    // Once every byte has been handed out, this returns 0, which ends the stream for libcups.
    const std::size_t count = std::min(length, stream.bytes.size() - stream.at);
    std::memcpy(buffer, stream.bytes.data() + stream.at, count);
    stream.at += count;
    return static_cast<ssize_t>(count);
}

struct RasterCloser {
    void operator()(cups_raster_t* raster) const { cupsRasterClose(raster); }
};

} // namespace

std::optional<std::vector<RasterSheet>> ReadPwgRaster(std::string_view stream)
{
    // Checking the PWG sync word before libcups opens the stream keeps streams of other kinds out.
    if (!stream.starts_with("RaS2"))
        return std::nullopt;
    MemoryStream memory{stream};
    std::unique_ptr<cups_raster_t, RasterCloser> raster(cupsRasterOpenIO(&ReadMemory, &memory, CUPS_RASTER_READ));
    if (!raster)
        return std::nullopt;
    std::vector<RasterSheet> sheets;
    cups_page_header2_t header{};
    while (cupsRasterReadHeader2(raster.get(), &header)) {
        const bool grey = header.cupsBitsPerPixel == 8 && header.cupsColorSpace == CUPS_CSPACE_SW;
        const bool black = header.cupsBitsPerPixel == 1 && header.cupsColorSpace == CUPS_CSPACE_K;
        if ((!grey && !black) || header.cupsWidth > 100000 || header.cupsHeight > 100000)
            return std::nullopt;
        RasterSheet sheet;
        sheet.dpiX = static_cast<int>(header.HWResolution[0]);
        sheet.dpiY = static_cast<int>(header.HWResolution[1]);
        sheet.paperPoints = {static_cast<int>(header.PageSize[0]), static_cast<int>(header.PageSize[1])};
        // A PWG page covers the whole paper, so the printable area is the paper itself.
        sheet.imagingPoints = CRect(0, 0, sheet.paperPoints.cx, sheet.paperPoints.cy);
        sheet.page = CMonoBitmap(static_cast<int>(header.cupsWidth), static_cast<int>(header.cupsHeight));
        std::vector<unsigned char> row(header.cupsBytesPerLine);
        for (unsigned y = 0; y < header.cupsHeight; ++y) {
            if (cupsRasterReadPixels(raster.get(), row.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine)
                return std::nullopt;
            for (unsigned x = 0; x < header.cupsWidth; ++x) {
                const bool ink = black ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : row[x] < 128;
                if (ink)
                    sheet.page.SetBlack(static_cast<int>(x), static_cast<int>(y));
            }
        }
        sheets.push_back(std::move(sheet));
    }
    // This also covers a stream whose first header cannot be read.
    if (sheets.empty())
        return std::nullopt;
    return sheets;
}

std::string RasterPassThroughPpd(const std::string& driverUri)
{
    const std::optional<std::string> ppd = RunProgram({"/usr/lib/cups/daemon/cups-driverd", "cat", driverUri});
    // Output without the PPD marker is treated as a driver that could not be read.
    if (!ppd || ppd->find("*PPD-Adobe") == std::string::npos)
        return {};
    std::istringstream lines(*ppd);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        // Every *cupsFilter or *cupsFilter2 line becomes the same cost-0 filter with program "-",
        // which passes the raster to the device unchanged.
        if (line.rfind("*cupsFilter", 0) == 0)
            line = R"(*cupsFilter2: "application/vnd.cups-raster application/vnd.cups-raster 0 -")";
        out += line + '\n';
    }
    return out;
}

} // namespace glyph::test
