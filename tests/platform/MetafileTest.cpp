// Old-style metafiles of a picture, read by a reader of this test written from the
// record layout (placeable header, metafile header, records up to the end record)
// and drawn by libwmf's wmf2gd.
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include "support/BitmapText.h"
#include "support/PictureJudge.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace glyph {
namespace {

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes, std::size_t at = 0) : m_bytes(bytes), m_at(at) {}
    bool Has(std::size_t n) const { return m_at + n <= m_bytes.size(); }
    std::uint16_t U16()
    {
        const std::uint16_t v = static_cast<std::uint16_t>(m_bytes.at(m_at) | m_bytes.at(m_at + 1) << 8);
        m_at += 2;
        return v;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32()
    {
        const std::uint32_t low = U16();
        return low | static_cast<std::uint32_t>(U16()) << 16;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::size_t At() const { return m_at; }
    void Seek(std::size_t at) { m_at = at; }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at;
};

struct Record {
    std::uint16_t function = 0;
    std::size_t paramsAt = 0; // offset of the first parameter
    std::uint32_t words = 0;
};

struct Metafile {
    std::uint32_t key = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t inch = 0;
    bool checksumFits = false;
    std::uint16_t type = 0, headerWords = 0, version = 0;
    std::uint32_t totalWords = 0, maxRecordWords = 0;
    std::uint16_t objects = 0;
    std::vector<Record> records;
};

std::optional<Metafile> ParseMetafile(const std::vector<std::uint8_t>& bytes)
{
    Metafile m;
    Reader r(bytes);
    if (!r.Has(22 + 18))
        return std::nullopt;
    m.key = r.U32();
    r.U16(); // handle
    m.left = r.I16();
    m.top = r.I16();
    m.right = r.I16();
    m.bottom = r.I16();
    m.inch = r.U16();
    r.U32(); // reserved
    std::uint16_t xored = 0;
    Reader words(bytes);
    for (int i = 0; i < 10; ++i)
        xored ^= words.U16();
    m.checksumFits = r.U16() == xored;
    m.type = r.U16();
    m.headerWords = r.U16();
    m.version = r.U16();
    m.totalWords = r.U32();
    m.objects = r.U16();
    m.maxRecordWords = r.U32();
    r.U16(); // members
    for (;;) {
        if (!r.Has(6))
            return std::nullopt;
        const std::size_t start = r.At();
        Record record;
        record.words = r.U32();
        record.function = r.U16();
        record.paramsAt = r.At();
        if (record.words < 3 || !Reader(bytes, start).Has(record.words * std::size_t{2}))
            return std::nullopt;
        m.records.push_back(record);
        if (record.function == 0)
            break;
        r.Seek(start + record.words * std::size_t{2});
    }
    return m;
}

// The bitmap of a StretchDIB record's 1-bit DIB: its colour table says which index
// is dark.
CMonoBitmap DibOfStretchRecord(const std::vector<std::uint8_t>& bytes, const Record& record)
{
    Reader r(bytes, record.paramsAt + 4 + 2 + 8 * 2);
    const std::size_t header = r.At();
    const std::uint32_t headerSize = r.U32();
    const int width = r.I32();
    const int height = r.I32();
    r.U16(); // planes
    const int bits = r.U16();
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(r.U32(), 0u); // no compression
    Reader colours(bytes, header + headerSize);
    bool dark[2];
    for (bool& d : dark) {
        const std::uint32_t bgr = colours.U32();
        d = (bgr & 0xFF) + (bgr >> 8 & 0xFF) + (bgr >> 16 & 0xFF) < 3 * 128;
    }
    const std::size_t pixels = header + headerSize + 2 * 4;
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    CMonoBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
            bitmap.SetBlack(x, y, dark[bytes.at(row + x / 8) >> (7 - x % 8) & 1]);
    }
    return bitmap;
}

CMonoBitmap Pattern()
{
    const CMonoBitmap pattern = test::BitmapFromText("0110000001\n"
                                                     "1001000011\n"
                                                     "1111111111\n");
    CMonoBitmap bitmap(pattern.Width() * 8, pattern.Height() * 8);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetBlack(x, y, pattern.IsBlack(x / 8, y / 8));
    return bitmap;
}

std::vector<std::uint8_t> MetafileOf(const CMonoBitmap& bitmap, int dpi)
{
    CImage image;
    EXPECT_TRUE(image.CreateFromMonoBitmap(bitmap));
    image.SetXDPI(dpi);
    image.SetYDPI(dpi);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(image.Encode(IMAGE_FORMAT_WMF, bytes)) << image.GetLastError();
    return bytes;
}

// The placeable header states the pixel size at the picture's resolution; the one
// StretchDIB record copies the whole bitmap to (0, 0) in its own size.
TEST(Metafile, PlaceableHeaderAndOneStretchDibRecord)
{
    const CMonoBitmap bitmap = Pattern();
    const std::vector<std::uint8_t> bytes = MetafileOf(bitmap, 300);
    const std::optional<Metafile> m = ParseMetafile(bytes);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->key, 0x9AC6CDD7u);
    EXPECT_TRUE(m->checksumFits);
    EXPECT_EQ(m->left, 0);
    EXPECT_EQ(m->top, 0);
    EXPECT_EQ(m->right, 80);
    EXPECT_EQ(m->bottom, 24);
    EXPECT_EQ(m->inch, 300);
    EXPECT_EQ(m->headerWords, 9);
    EXPECT_EQ(m->version, 0x0300);
    EXPECT_EQ(m->totalWords * 2, bytes.size() - 22);
    EXPECT_EQ(m->objects, 0);
    ASSERT_EQ(m->records.size(), 2u);
    const Record& stretch = m->records[0];
    EXPECT_EQ(stretch.function, 0x0F43);
    EXPECT_EQ(m->maxRecordWords, stretch.words);
    EXPECT_EQ(m->records[1].function, 0);
    EXPECT_EQ(m->records[1].words, 3u);

    Reader r(bytes, stretch.paramsAt);
    EXPECT_EQ(r.U32(), 0x00CC0020u); // SRCCOPY
    EXPECT_EQ(r.U16(), 0);           // RGB colours
    // Source height, width, y, x; then the destination's.
    for (const int expected : {24, 80, 0, 0, 24, 80, 0, 0})
        EXPECT_EQ(r.I16(), expected);
    EXPECT_EQ(test::BitmapToText(DibOfStretchRecord(bytes, stretch)), test::BitmapToText(bitmap));
}

// libwmf draws the metafile at its stated size, at 72 dots per inch (a 300-dpi one
// at 72/300 of its pixels), and stretched to the bitmap's size it shows the bitmap,
// give or take a pixel at the edges where its rasteriser rounds.
TEST(Metafile, LibwmfDrawsTheBitmapAtItsStatedSize)
{
    const CMonoBitmap bitmap = Pattern();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("glyph-wmf-" + std::to_string(::getpid()) + ".wmf");
    for (const int dpi : {72, 300}) {
        SCOPED_TRACE(dpi);
        const std::vector<std::uint8_t> bytes = MetafileOf(bitmap, dpi);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::optional<test::ReadPicture> natural = test::RenderWmfWithLibwmf(file.string());
        ASSERT_TRUE(natural) << "wmf2gd (libwmf-bin) refused the file or is missing";
        EXPECT_NEAR(natural->width, bitmap.Width() * 72.0 / dpi, 1);
        EXPECT_NEAR(natural->height, bitmap.Height() * 72.0 / dpi, 1);
        const std::optional<test::ReadPicture> full =
            test::RenderWmfWithLibwmf(file.string(), bitmap.Width(), bitmap.Height());
        ASSERT_TRUE(full);
        EXPECT_TRUE(test::DiffersOnlyAtEdges(full->bitmap, bitmap)) << test::BitmapToText(full->bitmap);
    }
    std::filesystem::remove(file);
}

// Coordinates are 16-bit: a wider picture is refused with a reason, not cut.
TEST(Metafile, RefusesAPictureBeyondSixteenBitCoordinates)
{
    CImage image;
    ASSERT_TRUE(image.CreateFromMonoBitmap(CMonoBitmap(40000, 1)));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(image.Encode(IMAGE_FORMAT_WMF, bytes));
    EXPECT_FALSE(image.GetLastError().empty());
}

} // namespace
} // namespace glyph
