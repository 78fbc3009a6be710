// The file images of a monochrome bitmap that drivers download as files: a PCX
// with run-length encoded rows, and a BMP with bottom-up rows. Both keep the bit
// sense of CMonoBitmap (1 white, 0 black) with a black-then-white palette.
#include "printing/PrnProcessor.h"

#include <algorithm>

namespace glyph {

namespace {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::size_t kBmpHeaderSize = 62;
constexpr int kPcxDpi = 72;
// 203 dpi in pixels per metre.
constexpr int kBmpPixelsPerMetre = 7991;

void Put16(std::vector<std::uint8_t>& out, std::size_t at, int value)
{
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// Row y with every bit past the bitmap's width white.
std::vector<std::uint8_t> WhitePaddedRow(const CMonoBitmap& bitmap, int y)
{
    std::vector<std::uint8_t> row(bitmap.Row(y), bitmap.Row(y) + bitmap.Stride());
    const int width = bitmap.Width();
    for (int x = width; x < bitmap.Stride() * 8; ++x)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return row;
}

std::vector<std::uint8_t> MakePcx(const CMonoBitmap& bitmap)
{
    std::vector<std::uint8_t> out(kPcxHeaderSize, 0);
    out[0] = 0x0A;
    out[1] = 5; // version
    out[2] = 1; // run-length encoded
    out[3] = 1; // bits per pixel
    Put16(out, 8, bitmap.Width() - 1);
    Put16(out, 10, bitmap.Height() - 1);
    Put16(out, 12, kPcxDpi);
    Put16(out, 14, kPcxDpi);
    // Palette: black in bytes 16-18, then 0xFF in bytes 19-23 (the white entry
    // and the first two bytes of the next).
    std::fill(out.begin() + 19, out.begin() + 24, std::uint8_t{0xFF});
    out[65] = 1; // one colour plane
    Put16(out, 66, bitmap.Stride());
    Put16(out, 68, 1);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::vector<std::uint8_t> row = WhitePaddedRow(bitmap, y);
        for (std::size_t i = 0; i < row.size();) {
            std::size_t run = 1;
            while (i + run < row.size() && run < 63 && row[i + run] == row[i])
                ++run;
            if (run > 1 || row[i] >= 0xC0)
                out.push_back(static_cast<std::uint8_t>(0xC0 + run));
            out.push_back(row[i]);
            i += run;
        }
    }
    return out;
}

std::vector<std::uint8_t> MakeBmp(const CMonoBitmap& bitmap)
{
    const int stride = bitmap.Stride();
    const int padded = stride % 4 == 0 ? stride : stride + 2;
    const std::size_t size = kBmpHeaderSize + static_cast<std::size_t>(padded) * bitmap.Height();
    std::vector<std::uint8_t> out(size, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(size));
    Put32(out, 10, kBmpHeaderSize);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(bitmap.Width()));
    Put32(out, 22, static_cast<std::uint32_t>(bitmap.Height()));
    Put16(out, 26, 1);
    Put16(out, 28, 1);
    Put32(out, 38, kBmpPixelsPerMetre);
    Put32(out, 42, kBmpPixelsPerMetre);
    // Palette entry 1 is white; entry 0 stays black.
    std::fill(out.begin() + 58, out.begin() + 61, std::uint8_t{0xFF});
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::vector<std::uint8_t> row = WhitePaddedRow(bitmap, y);
        const std::size_t at = kBmpHeaderSize + static_cast<std::size_t>(bitmap.Height() - 1 - y) * padded;
        std::copy(row.begin(), row.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> CPrnProcessor::GetBitmapData(const CMonoBitmap& bitmap, int format) const
{
    if (bitmap.IsEmpty())
        return {};
    switch (format) {
    case BITMAPDATA_PCX:
        return MakePcx(bitmap);
    case BITMAPDATA_BMP:
        return MakeBmp(bitmap);
    default:
        return {};
    }
}

} // namespace glyph
