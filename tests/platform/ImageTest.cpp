/*
 * Checks the picture layer from several sides. Fixture files of several types are decoded and
 * turned into BMP file images, which are read back with the DIB helpers. Other tests carry
 * resolution through headers, refuse input that is not a picture, round-trip a one-bit bitmap
 * through every savable type and write old-style metafiles. Each test fills a CImage through Load,
 * Decode or CreateFromMonoBitmap before encoding or querying it. The metafile bytes are parsed by
 * a small local reader (Reader, Record, Metafile, ParseMetafile) and also rendered by an external
 * tool through the test support code.
 */
#include "platform/image/Dib.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureLibrary.h"

#include "support/BitmapText.h"
#include "support/PictureJudge.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace glyph {
namespace {

// File names are appended directly to this folder path, so it ends in a slash.
const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

// The fixtures show a 32 x 16 picture: white, a black square at (8..15, 0..7), a
// light grey square at (0..7, 8..15) and a red one at (24..31, 8..15).
struct Probe {
    int x, y;
    COLORREF color;
};
constexpr Probe kProbes[] = {
    {2, 2, RGB(255, 255, 255)},   {12, 3, RGB(0, 0, 0)},   {3, 12, RGB(220, 220, 220)},
    {28, 12, RGB(255, 0, 0)},     {20, 12, RGB(255, 255, 255)},
};

// Each of red, green and blue must differ by at most tolerance, so a tolerance of 0 demands an
// exact match.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(ImageTypes, ExtensionsAndTypes)
{
    EXPECT_EQ(GetFileExtension("a.b.PNG"), "PNG");
    // The extension is whatever follows the last dot, even when that dot sits in a folder name. A
    // name with no dot gives an empty string.
    EXPECT_EQ(GetFileExtension("folder.d/name"), "d/name");
    EXPECT_EQ(GetFileExtension("name"), "");
    // The lookup ignores case and maps alternative spellings onto one type. An extension it does
    // not know, such as svg, gives IMAGE_FORMAT_UNKNOWN.
    EXPECT_EQ(ImageTypeFromExtension("JPEG"), IMAGE_FORMAT_JPG);
    EXPECT_EQ(ImageTypeFromExtension("Tiff"), IMAGE_FORMAT_TIF);
    EXPECT_EQ(ImageTypeFromExtension("ppm"), IMAGE_FORMAT_PNM);
    EXPECT_EQ(ImageTypeFromExtension("svg"), IMAGE_FORMAT_UNKNOWN);
}

// Every fixture type decodes to the same picture, and the BMP file image made of
// it holds the same colours at the depth its kind asks for.
TEST(Image, FixturesDecodeToTheSameBmp)
{
    // bitCount is the depth expected in the BMP made from the decoded picture: 4 for the BMP and
    // GIF fixtures, 24 for the others.
    struct Case {
        const char* file;
        int bitCount;
        int tolerance; // JPEG is lossy
    };
    const Case cases[] = {
        {"pattern.bmp", 4, 0}, {"pattern.gif", 4, 0}, {"pattern.png", 24, 0},
        {"pattern.jpg", 24, 24}, {"pattern.tif", 24, 0}, {"pattern.pcx", 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CImage image;
        ASSERT_TRUE(image.Load(kPictures + c.file, ImageTypeFromExtension(GetFileExtension(c.file))))
            << image.GetLastError();
        EXPECT_EQ(image.GetWidth(), 32);
        EXPECT_EQ(image.GetHeight(), 16);
        const std::vector<std::uint8_t> bmp = image.EncodeBmp();
        const std::optional<DibLayout> layout = ParseDib(bmp);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->bitCount, c.bitCount);
        for (const Probe& p : kProbes) {
            // The probe reads the raw pixel value and then maps it through the layout, which
            // resolves palette indices in the 4-bit cases.
            const COLORREF got = DibValueToColor(*layout, bmp.data(), GetDibPixel(*layout, bmp.data(), p.x, p.y));
            EXPECT_TRUE(Near(got, p.color, c.tolerance)) << p.x << "," << p.y << " " << std::hex << got;
        }
    }
}

TEST(Image, ResolutionTravelsIntoTheBmpHeader)
{
    CImage image;
    ASSERT_TRUE(image.Load(kPictures + "pattern.bmp", IMAGE_FORMAT_BMP));
    EXPECT_EQ(image.GetXDPI(), 300);
    const std::optional<DibLayout> layout = ParseDib(image.EncodeBmp());
    ASSERT_TRUE(layout);
    // 300 dots per inch is 300 / 0.0254 = 11811.02 pixels per metre, stored as 11811.
    EXPECT_EQ(layout->xPelsPerMeter, 11811);
    // A PNG that states no resolution gives none.
    ASSERT_TRUE(image.Load(kPictures + "pattern.png", IMAGE_FORMAT_PNG));
    EXPECT_EQ(ParseDib(image.EncodeBmp())->xPelsPerMeter, 0);
}

// A resolution finer than a BMP header holds is read, and written, as the finest it
// holds: a 1 x 1 BMP claiming 0xFFFFFF00 pixels per metre, and a resolution set past
// it.
TEST(Image, AResolutionPastTheBmpHeaderIsHeldToIt)
{
    // A hand-built 58-byte BMP: a 14-byte file header, a 40-byte info header whose resolution
    // fields hold the oversized value, and one 32-bit pixel.
    std::string bmp("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0", 14);
    bmp += std::string("\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x20\0\0\0\0\0\x04\0\0\0", 24);
    bmp += std::string("\x00\xFF\xFF\xFF\x00\xFF\xFF\xFF", 8); // pixels per metre across and down
    bmp += std::string(8, '\0') + std::string("\0\0\xFF\0", 4);
    ASSERT_EQ(bmp.size(), 58u);
    constexpr int kFinestPelsPerMeter = 2147483622; // kMaxPictureDpi * 10000 / 254, rounded
    CImage image;
    // Decode reads the bytes from memory. The oversized resolution is accepted and clamped to
    // kMaxPictureDpi rather than refused.
    ASSERT_TRUE(image.Decode(std::span(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()),
                             IMAGE_FORMAT_BMP))
        << image.GetLastError();
    EXPECT_EQ(image.GetXDPI(), kMaxPictureDpi);
    EXPECT_EQ(image.GetYDPI(), kMaxPictureDpi);
    std::optional<DibLayout> layout = ParseDib(image.EncodeBmp());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->xPelsPerMeter, kFinestPelsPerMeter);
    EXPECT_EQ(layout->yPelsPerMeter, kFinestPelsPerMeter);

    // A resolution set past the limit is clamped again when the BMP header is written.
    image.SetXDPI(std::numeric_limits<int>::max());
    layout = ParseDib(image.EncodeBmp());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->xPelsPerMeter, kFinestPelsPerMeter);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(image.Encode(IMAGE_FORMAT_PNG, png)) << image.GetLastError();
    CImage again;
    ASSERT_TRUE(again.Decode(png, IMAGE_FORMAT_PNG)) << again.GetLastError();
    // PNG stores pixels per metre as a whole number, so converting back to dots per inch may come
    // out one off.
    EXPECT_NEAR(again.GetXDPI(), kMaxPictureDpi, 1) << "a PNG keeps whole pixels per metre";
}

TEST(Image, TransparentPartsBecomeWhite)
{
    CImage image;
    ASSERT_TRUE(image.Load(kPictures + "transparent.png", IMAGE_FORMAT_PNG));
    ASSERT_TRUE(image.HasTransparency());
    // MakeTransparentWhite replaces see-through pixels with white and leaves the image without
    // transparency. The opaque black at (12, 3) is kept as it was.
    image.MakeTransparentWhite();
    EXPECT_FALSE(image.HasTransparency());
    EXPECT_EQ(image.GetPixelColor(28, 12), RGB(255, 255, 255));
    EXPECT_EQ(image.GetPixelColor(12, 3), RGB(0, 0, 0));
}

// Only picture coders are reachable: content that would select a script, a vector
// format reading other files or plain text is refused, as is damaged data.
TEST(Image, RefusesWhatIsNotAPicture)
{
    // The two binary inputs are cut-off starts of a PNG and a BMP file. Each input is tried with
    // every type listed below.
    const std::string inputs[] = {
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>",
        "<?xml version=\"1.0\"?><image><read filename=\"/etc/passwd\"/></image>",
        "push graphic-context\nviewbox 0 0 4 4\nimage over 0,0 4,4 '/etc/passwd'\n",
        "just some text",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        std::string("BM\x10\0\0\0", 6),
        // PostScript, which the picture library would hand to Ghostscript.
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnewpath 0 0 moveto 10 10 lineto stroke showpage\n",
    };
    // Unknown, and read as each type whose reader the file's name chooses when the
    // bytes carry no signature the program knows.
    const int types[] = {IMAGE_FORMAT_UNKNOWN, IMAGE_FORMAT_TGA, IMAGE_FORMAT_WBMP, IMAGE_FORMAT_PCX,
                         IMAGE_FORMAT_ICO,     IMAGE_FORMAT_PNG, IMAGE_FORMAT_JPG};
    // A refused decode must also leave the image invalid. The streamed width and height show what
    // a wrong acceptance produced.
    for (const std::string& input : inputs)
        for (const int type : types) {
            CImage image;
            EXPECT_FALSE(image.Decode(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
                                      type))
                << input << " as type " << type << ": " << image.GetWidth() << "x" << image.GetHeight();
            EXPECT_FALSE(image.IsValid());
        }
    CImage image;
    // A missing file fails and leaves a message in GetLastError.
    EXPECT_FALSE(image.Load(kPictures + "missing.png", IMAGE_FORMAT_PNG));
    EXPECT_FALSE(image.GetLastError().empty());
}

// A 80 x 24 picture of blocks of 8 x 8 pixels, which JPEG keeps.
CMonoBitmap BlockPattern()
{
    // Each character becomes an 8 x 8 block, so the 10 x 3 text gives 80 x 24 pixels. Blocks
    // aligned to JPEG's 8 x 8 grid come back with little blur.
    const CMonoBitmap pattern = test::BitmapFromText("0110000001\n"
                                                     "1001000011\n"
                                                     "1111111111\n");
    CMonoBitmap bitmap(pattern.Width() * 8, pattern.Height() * 8);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetBlack(x, y, pattern.IsBlack(x / 8, y / 8));
    return bitmap;
}

// A label bitmap written in each savable type reads back with the same pixels and
// (where the type keeps one) resolution; JPEG after the grey conversion stays close.
TEST(Image, MonoBitmapRoundTripsThroughEverySavedType)
{
    const CMonoBitmap bitmap = BlockPattern();
    // Each type gets a fresh image at 203 dots per inch, encoded to memory and decoded again with
    // the same type.
    for (int type : {IMAGE_FORMAT_BMP, IMAGE_FORMAT_GIF, IMAGE_FORMAT_PNG, IMAGE_FORMAT_TIF, IMAGE_FORMAT_PCX,
                     IMAGE_FORMAT_JPG, IMAGE_FORMAT_TGA, IMAGE_FORMAT_WBMP, IMAGE_FORMAT_PNM, IMAGE_FORMAT_RAS}) {
        SCOPED_TRACE(type);
        CImage image;
        ASSERT_TRUE(image.CreateFromMonoBitmap(bitmap));
        image.SetXDPI(203);
        image.SetYDPI(203);
        // JPEG holds no one-bit pictures, so the image is widened to 8 bits and turned grey before
        // encoding.
        if (type == IMAGE_FORMAT_JPG) {
            ASSERT_TRUE(image.IncreaseBpp(8));
            ASSERT_TRUE(image.GrayScale());
        }
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(image.Encode(type, bytes)) << image.GetLastError();
        CImage back;
        ASSERT_TRUE(back.Decode(bytes, type)) << back.GetLastError();
        if (type != IMAGE_FORMAT_JPG) {
            // Every type other than JPEG must keep one bit per pixel through the round trip.
            EXPECT_EQ(back.GetBpp(), 1);
            // GIF, TGA, WBMP, PNM and Sun raster files have no place for a resolution.
            if (type == IMAGE_FORMAT_BMP || type == IMAGE_FORMAT_PNG || type == IMAGE_FORMAT_TIF ||
                type == IMAGE_FORMAT_PCX) {
                EXPECT_EQ(back.GetXDPI(), 203);
            }
        }
        // Decoded pixels are thresholded on the red channel at 128, which absorbs JPEG's small
        // errors. They are then compared as text, so a failure shows a readable picture.
        CMonoBitmap decoded(bitmap.Width(), bitmap.Height());
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                decoded.SetBlack(x, y, GetRValue(back.GetPixelColor(x, y)) < 128);
        EXPECT_EQ(test::BitmapToText(decoded), test::BitmapToText(bitmap));
    }
    CImage image;
    ASSERT_TRUE(image.CreateFromMonoBitmap(bitmap));
    std::vector<std::uint8_t> bytes;
    // The same bitmap cannot be encoded as ICO, which is why ICO is absent from the list above.
    EXPECT_FALSE(image.Encode(IMAGE_FORMAT_ICO, bytes));
}

TEST(Image, SaveReplacesThroughATemporaryFile)
{
    // A fixed folder under the temporary directory is cleared first, so files left by an earlier
    // run cannot change the entry count checked below.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyph-image-save";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CImage image;
    ASSERT_TRUE(image.CreateFromMonoBitmap(test::BitmapFromText("10\n01\n")));
    ASSERT_TRUE(image.Save((folder / "a.png").string(), IMAGE_FORMAT_PNG));
    CImage back;
    EXPECT_TRUE(back.Load((folder / "a.png").string(), IMAGE_FORMAT_PNG));
    // Saving into a folder that does not exist fails and reports why.
    EXPECT_FALSE(image.Save((folder / "missing" / "a.png").string(), IMAGE_FORMAT_PNG));
    EXPECT_FALSE(image.GetLastError().empty());
    // Exactly one entry, a.png, remains, so the save through a temporary file left nothing beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

// ---- BMP file images ----

std::vector<std::uint8_t> ValidDib() { return MakeDib(5, 3, 8, std::vector<COLORREF>{RGB(1, 2, 3)}); }

// Writes v little-endian, low byte first, which is how BMP header fields are stored.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(Dib, RefusesDamagedHeaders)
{
    // damage is a plain function pointer, which the captureless lambdas below convert to.
    struct Case {
        const char* why;
        void (*damage)(std::vector<std::uint8_t>&);
    };
    // Offsets follow the BMP headers: 10 is the pixel data offset, 14 the info header size, 18 the
    // width, 22 the height, 26 the planes, 28 the depth and 30 the compression. The valid 5 x 3
    // picture at 8 bits pads each row to 8 bytes, so dropping one byte leaves the rows short.
    const Case cases[] = {
        {"short", [](std::vector<std::uint8_t>& b) { b.resize(50); }},
        {"signature", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"info header past the end", [](std::vector<std::uint8_t>& b) { Put32(b, 14, 0x7FFFFFF0); }},
        {"info header too small", [](std::vector<std::uint8_t>& b) { Put32(b, 14, 12); }},
        {"zero width", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0); }},
        {"top-down rows", [](std::vector<std::uint8_t>& b) { Put32(b, 22, static_cast<std::uint32_t>(-3)); }},
        {"two planes", [](std::vector<std::uint8_t>& b) { b[26] = 2; }},
        {"depth 2", [](std::vector<std::uint8_t>& b) { b[28] = 2; }},
        {"run-length coded", [](std::vector<std::uint8_t>& b) { Put32(b, 30, 1); }},
        {"rows past the end", [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
        {"huge width", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0x40000000); }},
        {"height times stride overflows", [](std::vector<std::uint8_t>& b) {
             // With both dimensions at 0x7FFFFFFF, height times stride is about 2^62 bytes. That
             // is far past the data, and it overflows any 32-bit product.
             Put32(b, 18, 0x7FFFFFFF);
             Put32(b, 22, 0x7FFFFFFF);
         }},
        {"rows placed past the end", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0); }},
    };
    // The undamaged image must parse, so each failure below comes from its one change.
    ASSERT_TRUE(ParseDib(ValidDib()));
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = ValidDib();
        c.damage(bytes);
        EXPECT_FALSE(ParseDib(bytes)) << c.why;
    }
}

TEST(Dib, PixelsOfEveryDepth)
{
    // mask keeps each value within what the depth can hold. 32 bits get their own case because 1u
    // << 32 is undefined.
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bitCount);
        std::vector<std::uint8_t> dib = MakeDib(7, 3, bitCount, std::vector<COLORREF>{RGB(10, 20, 30), RGB(255, 255, 255)});
        const std::optional<DibLayout> layout = ParseDib(dib);
        ASSERT_TRUE(layout);
        // Rows are padded to four bytes at every depth, so 7 pixels at 1 bit still take 4 bytes.
        EXPECT_EQ(layout->stride % 4, 0u);
        const std::uint32_t mask = bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                SetDibPixel(*layout, dib.data(), x, y, static_cast<std::uint32_t>(x * 3 + y * 11 + 1) & mask);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(GetDibPixel(*layout, dib.data(), x, y), static_cast<std::uint32_t>(x * 3 + y * 11 + 1) & mask);
        // Row 0 is the last row in the file.
        SetDibPixel(*layout, dib.data(), 0, 0, 1);
        // With 3 rows stored bottom-up, row 0 starts two strides after the pixel data offset.
        EXPECT_EQ(layout->RowOffset(0), layout->pixelOffset + 2 * layout->stride);
    }
    // A 24-bit image takes no colour table, so the colour list is empty.
    std::vector<std::uint8_t> dib = MakeDib(1, 1, 24, {});
    const DibLayout layout = *ParseDib(dib);
    SetDibPixel(layout, dib.data(), 0, 0, DibColorToValue(24, RGB(1, 2, 3)));
    // The stored bytes run blue, green, red, so the first byte holds blue 3.
    EXPECT_EQ(dib[layout.pixelOffset], 3); // blue first
    EXPECT_EQ(DibValueToColor(layout, dib.data(), GetDibPixel(layout, dib.data(), 0, 0)), RGB(1, 2, 3));
}

// ---- old-style metafiles: read by a reader written here from the record layout
// (placeable header, metafile header, records up to the end record) and drawn by
// libwmf's wmf2gd ----

class Reader {
public:
    // The reader keeps a reference to the bytes, so the vector must outlive it. Reads go through
    // at(), which throws std::out_of_range rather than reading past the end.
    explicit Reader(const std::vector<std::uint8_t>& bytes, std::size_t at = 0) : m_bytes(bytes), m_at(at) {}
    // True when n more bytes remain from the current position.
    bool Has(std::size_t n) const { return m_at + n <= m_bytes.size(); }
    std::uint16_t U16()
    {
        // Little-endian: the first byte is the low one.
        const std::uint16_t v = static_cast<std::uint16_t>(m_bytes.at(m_at) | m_bytes.at(m_at + 1) << 8);
        m_at += 2;
        return v;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32()
    {
        // The low word is read in its own statement, so it is sure to come first. If both calls
        // were in one expression, they could run in either order.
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

// words counts the whole record in 16-bit words, including the 6-byte size-and-function header.
// The next record therefore starts words * 2 bytes after this one's start.
struct Record {
    std::uint16_t function = 0;
    std::size_t paramsAt = 0; // offset of the first parameter
    std::uint32_t words = 0;
};

// Holds the 22-byte placeable header and the 18-byte metafile header, in file order, plus every
// record up to and including the end record.
struct Metafile {
    std::uint32_t key = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t inch = 0;
    // True when the stored checksum equals the XOR of the ten words before it.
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
    // Both fixed headers must be present before any field is read.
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
    // A second reader from the start XORs the first ten 16-bit words, the 20 bytes ahead of the
    // checksum field.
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
    // Records are walked until one has function 0. Running out of bytes first rejects the file, as
    // does a record shorter than its own header or longer than the data left.
    for (;;) {
        if (!r.Has(6))
            return std::nullopt;
        const std::size_t start = r.At();
        Record record;
        record.words = r.U32();
        record.function = r.U16();
        record.paramsAt = r.At();
        // The Has check runs from the record's start, so the whole record, header included, must
        // fit.
        if (record.words < 3 || !Reader(bytes, start).Has(record.words * std::size_t{2}))
            return std::nullopt;
        m.records.push_back(record);
        if (record.function == 0)
            break;
        // The next record is found from this record's stated size, not from how far its parameters
        // were read.
        r.Seek(start + record.words * std::size_t{2});
    }
    return m;
}

// The bitmap of a StretchDIB record's 1-bit DIB: its colour table says which index
// is dark.
CMonoBitmap DibOfStretchRecord(const std::vector<std::uint8_t>& bytes, const Record& record)
{
    // Skips the parameters that come before the bitmap: a 4-byte raster operation, a 2-byte colour
    // usage and eight 16-bit coordinates, 22 bytes in all.
    Reader r(bytes, record.paramsAt + 4 + 2 + 8 * 2);
    const std::size_t header = r.At();
    const std::uint32_t headerSize = r.U32();
    const int width = r.I32();
    const int height = r.I32();
    r.U16(); // planes
    const int bits = r.U16();
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value.
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(r.U32(), 0u); // no compression
    Reader colours(bytes, header + headerSize);
    bool dark[2];
    for (bool& d : dark) {
        const std::uint32_t bgr = colours.U32();
        // An entry is dark when its three channels sum below 384, that is, three times 128. White
        // (765) is paper and black (0) is ink.
        d = (bgr & 0xFF) + (bgr >> 8 & 0xFF) + (bgr >> 16 & 0xFF) < 3 * 128;
    }
    // The pixel rows follow the two 4-byte colour table entries.
    const std::size_t pixels = header + headerSize + 2 * 4;
    // Rows are padded to 32 bits, so 80 pixels take 10 bytes, rounded up to 12.
    const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    CMonoBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so picture row y is file row height - 1 - y. Bits run from
        // the most significant one, so pixel 0 is bit 7.
        const std::size_t row = pixels + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
            bitmap.SetBlack(x, y, dark[bytes.at(row + x / 8) >> (7 - x % 8) & 1]);
    }
    return bitmap;
}

std::vector<std::uint8_t> MetafileOf(const CMonoBitmap& bitmap, int dpi)
{
    CImage image;
    // Any failure is recorded and an empty or partial byte vector is returned, which ParseMetafile
    // then refuses.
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
    const CMonoBitmap bitmap = BlockPattern();
    const std::vector<std::uint8_t> bytes = MetafileOf(bitmap, 300);
    const std::optional<Metafile> m = ParseMetafile(bytes);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->key, 0x9AC6CDD7u);
    EXPECT_TRUE(m->checksumFits);
    EXPECT_EQ(m->left, 0);
    EXPECT_EQ(m->top, 0);
    // The right and bottom edges are the picture's width and height in pixels, 80 and 24.
    EXPECT_EQ(m->right, 80);
    EXPECT_EQ(m->bottom, 24);
    EXPECT_EQ(m->inch, 300);
    EXPECT_EQ(m->headerWords, 9);
    EXPECT_EQ(m->version, 0x0300);
    // The metafile's own size leaves out the 22-byte placeable header, hence the subtraction.
    EXPECT_EQ(m->totalWords * 2, bytes.size() - 22);
    EXPECT_EQ(m->objects, 0);
    ASSERT_EQ(m->records.size(), 2u);
    const Record& stretch = m->records[0];
    EXPECT_EQ(stretch.function, 0x0F43);
    // The stretch record is the largest one, so it sets the maximum record size.
    EXPECT_EQ(m->maxRecordWords, stretch.words);
    EXPECT_EQ(m->records[1].function, 0);
    // The end record is only its 3-word header.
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
    const CMonoBitmap bitmap = BlockPattern();
    // The process id in the name keeps test runs that happen at the same time from sharing one
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("glyph-wmf-" + std::to_string(::getpid()) + ".wmf");
    for (const int dpi : {72, 300}) {
        SCOPED_TRACE(dpi);
        const std::vector<std::uint8_t> bytes = MetafileOf(bitmap, dpi);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::optional<test::ReadPicture> natural = test::RenderWmfWithLibwmf(file.string());
        ASSERT_TRUE(natural) << "wmf2gd (libwmf-bin) refused the file or is missing";
        // At 300 dpi the 80 x 24 picture covers 80 * 72 / 300 = 19.2 by 5.76 units, so about 19 x
        // 6 pixels. At 72 dpi it stays 80 x 24.
        EXPECT_NEAR(natural->width, bitmap.Width() * 72.0 / dpi, 1);
        EXPECT_NEAR(natural->height, bitmap.Height() * 72.0 / dpi, 1);
        // A second render is forced to the bitmap's own size and compared pixel by pixel. Only
        // differences at edges are allowed.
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
    // 40000 pixels is more than 32767, the largest 16-bit signed coordinate.
    ASSERT_TRUE(image.CreateFromMonoBitmap(CMonoBitmap(40000, 1)));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(image.Encode(IMAGE_FORMAT_WMF, bytes));
    EXPECT_FALSE(image.GetLastError().empty());
}

} // namespace
} // namespace glyph
