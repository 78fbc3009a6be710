#include "ObjectTestSupport.h"

#include "objects/CompressedFile.h"
#include "objects/DrawPicture.h"
#include "platform/image/Dib.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace glyph {
namespace {

using test::FakeView;
using test::Loaded;
using test::Stored;

const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

// A picture of w x h pixels, white, with the listed pixels black; without a
// resolution (96 dpi) unless pixels per metre are given.
std::vector<std::uint8_t> Picture(int w, int h, std::initializer_list<CPoint> black = {}, int bitCount = 24,
                                  int pelsPerMeter = 0)
{
    const std::vector<COLORREF> palette{RGB(255, 255, 255), RGB(0, 0, 0)};
    std::vector<std::uint8_t> dib = MakeDib(w, h, bitCount, palette, pelsPerMeter, pelsPerMeter);
    const DibLayout layout = *ParseDib(dib);
    const std::uint32_t white = bitCount <= 8 ? 0 : DibColorToValue(bitCount, RGB(255, 255, 255));
    const std::uint32_t ink = bitCount <= 8 ? 1 : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetDibPixel(layout, dib.data(), x, y, white);
    for (CPoint p : black)
        SetDibPixel(layout, dib.data(), p.x, p.y, ink);
    return dib;
}

std::unique_ptr<CDrawPicture> Embedded(std::vector<std::uint8_t> dib, int compression)
{
    auto picture = std::make_unique<CDrawPicture>(CRect(0, 0, 1000, 1000));
    picture->m_nSource = PICSOURCE_EMBEDDED;
    picture->m_nCompression = compression;
    EXPECT_TRUE(picture->GetImage().Attach(std::move(dib)));
    return picture;
}

TEST(DrawPicture, NewObjectHoldsThePlaceholder)
{
    CDrawPicture picture;
    EXPECT_EQ(OBJKIND_PICTURE, picture.m_nKind);
    EXPECT_EQ(0, picture.m_bTransparent);
    EXPECT_EQ(PICSOURCE_LINKED, picture.m_nSource);
    EXPECT_EQ(PICSCALE_PROPORTIONAL, picture.m_nScaling);
    EXPECT_EQ(1, picture.m_bKeepAspect);
    EXPECT_EQ(PICALIGN_CENTER, picture.m_nAlign);
    EXPECT_EQ(2, picture.m_nCompression);
    EXPECT_EQ(PICINVALID_IGNORE, picture.m_nInvalidAction);
    const CImageObject& image = picture.GetImage();
    EXPECT_EQ(320, image.GetWidth());
    EXPECT_EQ(200, image.GetHeight());
    EXPECT_EQ(8, image.m_nBitCount);
    EXPECT_EQ(256, image.m_nColors);
    EXPECT_EQ(1024, image.m_nPaletteBytes);
    EXPECT_EQ(8467, picture.m_nImageWidth);
    EXPECT_EQ(5292, picture.m_nImageHeight);
}

// An embedded picture is stored in each compression kind and reads back to the
// same bytes; the compressed kinds take 16 + coded + 16 bytes.
TEST(DrawPicture, EmbeddedPictureInEveryCompressionKind)
{
    const std::vector<std::uint8_t> dib = Picture(61, 17, {{0, 0}, {60, 16}, {30, 8}});
    for (int kind : {0, 1, 2, 3, 9}) {
        SCOPED_TRACE(kind);
        auto picture = Embedded(dib, kind);
        picture->m_nRotation = 0;
        const std::vector<std::uint8_t> bytes = Stored(*picture);
        if (kind >= 1 && kind <= 3) {
            // The stream header tells the uncompressed size and the coded count.
            const std::size_t at = bytes.size() - picture->m_nStoredLength;
            std::int32_t uncompressed, coded;
            std::memcpy(&uncompressed, &bytes[at + 8], 4);
            std::memcpy(&coded, &bytes[at + 12], 4);
            EXPECT_EQ(static_cast<std::int32_t>(dib.size()), uncompressed);
            EXPECT_LE(static_cast<std::size_t>(coded), picture->m_nStoredLength - 16u);
            EXPECT_GE(static_cast<std::size_t>(coded), picture->m_nStoredLength - 32u);
        } else {
            EXPECT_EQ(static_cast<int>(dib.size()), picture->m_nStoredLength);
        }
        std::size_t left = 1;
        const auto loaded = Loaded<CDrawPicture>(bytes, &left);
        EXPECT_EQ(0u, left);
        EXPECT_EQ(dib, loaded->GetImage().GetDib());
        EXPECT_TRUE(loaded->IsEqual(*picture));
        EXPECT_EQ(bytes, Stored(*loaded)) << "stored again byte for byte";
    }
}

// A picture whose coded form would not fit the work buffer is stored uncompressed.
TEST(DrawPicture, PictureTooLargeToCodeIsStoredPlain)
{
    std::vector<std::uint8_t> dib = MakeDib(1600, 1600, 24, {});
    const DibLayout layout = *ParseDib(dib);
    std::uint32_t noise = 12345;
    for (std::size_t i = layout.pixelOffset; i < dib.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        dib[i] = static_cast<std::uint8_t>(noise >> 24);
    }
    auto picture = Embedded(dib, 1);
    const std::vector<std::uint8_t> bytes = Stored(*picture);
    EXPECT_EQ(static_cast<int>(dib.size()), picture->m_nStoredLength);
    const auto loaded = Loaded<CDrawPicture>(bytes);
    EXPECT_EQ(0, loaded->m_nCompression);
    EXPECT_EQ(dib, loaded->GetImage().GetDib());
}

TEST(DrawPicture, LinkedPictureStoresNoPictureBytes)
{
    CDrawPicture picture(CRect(0, 0, 500, 500));
    picture.m_strFileName = "/nowhere/a.png";
    const std::vector<std::uint8_t> bytes = Stored(picture);
    const auto loaded = Loaded<CDrawPicture>(bytes);
    EXPECT_EQ("/nowhere/a.png", loaded->m_strFileName);
    EXPECT_FALSE(loaded->GetImage().IsValid()) << "read again by RecalcRect";
    EXPECT_EQ(bytes, Stored(*loaded));
}

// Picture bytes that claim more than the file holds end the load; picture bytes that
// fit but do not decode leave the object without its picture and the rest readable.
TEST(DrawPicture, DamagedPictureBytes)
{
    auto source = Embedded(Picture(8, 8, {{1, 1}}), 2);
    const std::vector<std::uint8_t> good = Stored(*source);
    const std::size_t lengthAt = good.size() - source->m_nStoredLength - 4;
    ASSERT_TRUE(Loaded<CDrawPicture>(good)->GetImage().IsValid());

    for (std::int32_t length : {-1, static_cast<std::int32_t>(good.size()), 0x7FFFFFFF}) {
        std::vector<std::uint8_t> bad = good;
        std::memcpy(&bad[lengthAt], &length, 4);
        EXPECT_THROW(Loaded<CDrawPicture>(bad), CArchiveException) << length;
    }

    struct Case {
        const char* why;
        std::size_t offset; // from the start of the picture bytes
        std::uint8_t value;
    } cases[] = {
        {"uncompressed size larger than the coded bits give", 10, 0x7F},
        {"coded bits damaged", 20, 0xFF},
        {"signature of another kind", 6, 'W'},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        bad[lengthAt + 4 + c.offset] = c.value;
        bad.push_back(0x5A); // something after the object
        std::size_t left = 0;
        std::unique_ptr<CDrawPicture> loaded;
        ASSERT_NO_THROW(loaded = Loaded<CDrawPicture>(bad, &left)) << c.why;
        EXPECT_EQ(1u, left) << c.why;
        if (loaded->GetImage().IsValid()) {
            EXPECT_TRUE(ParseDib(loaded->GetImage().GetDib())) << c.why;
        }
    }

    // A plain picture whose BMP header lies about its rows.
    std::vector<std::uint8_t> dib = Picture(8, 8);
    dib[22] = 0x7F; // height
    auto picture = Embedded(Picture(8, 8), 0);
    std::vector<std::uint8_t> plain = Stored(*picture);
    std::copy(dib.begin(), dib.end(), plain.end() - static_cast<std::ptrdiff_t>(dib.size()));
    EXPECT_FALSE(Loaded<CDrawPicture>(plain)->GetImage().IsValid());
}

TEST(DrawPicture, EmbeddingAFileKeepsItsBytesInTheDocument)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glyph-picture-embed";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kPictures + "pattern.png", folder / "p.png");

    CDrawPicture picture(CRect(0, 0, 1000, 1000));
    picture.m_nSource = PICSOURCE_EMBEDDED;
    picture.m_nScaling = PICSCALE_NATURAL;
    picture.m_strFileName = (folder / "p.png").string();
    picture.RecalcRect();
    EXPECT_TRUE(picture.m_strFileName.empty());
    ASSERT_EQ(32, picture.GetImage().GetWidth());
    // 32 x 16 pixels at 96 dpi, placed about the old middle.
    EXPECT_EQ(CRect(76, 288, 76 + 847, 288 + 423), picture.m_rect);

    const std::vector<std::uint8_t> bytes = Stored(picture);
    std::filesystem::remove_all(folder);
    auto loaded = Loaded<CDrawPicture>(bytes);
    loaded->RecalcRect();
    EXPECT_EQ(picture.GetImage().GetDib(), loaded->GetImage().GetDib());
    EXPECT_EQ(picture.m_rect, loaded->m_rect);
}

// The frame after a new picture of 2000 x 1000 replaces one of 1000 x 1000 in a
// frame of 400 x 600 at (1000, 1000).
TEST(DrawPicture, FittingTheFrame)
{
    struct Case {
        int scaling;
        int keepAspect;
        int align;
        CRect expected;
    } cases[] = {
        {PICSCALE_NATURAL, 1, PICALIGN_TOPLEFT, {1000, 1000, 3000, 2000}},
        {PICSCALE_NATURAL, 1, PICALIGN_CENTER, {200, 800, 2200, 1800}},
        {PICSCALE_NATURAL, 1, PICALIGN_BOTTOMRIGHT, {-600, 600, 1400, 1600}},
        {PICSCALE_PROPORTIONAL, 1, PICALIGN_TOPLEFT, {1000, 1000, 1800, 1600}},
        {PICSCALE_PROPORTIONAL, 0, PICALIGN_BOTTOM, {800, 1000, 1600, 1600}},
        {PICSCALE_FIT, 0, PICALIGN_CENTER, {1000, 1000, 1400, 1600}},
        {PICSCALE_FIT, 1, PICALIGN_CENTER, {1000, 1200, 1400, 1400}},
        {PICSCALE_FIT, 1, PICALIGN_LEFT, {1000, 1200, 1400, 1400}},
        {PICSCALE_FIT, 1, PICALIGN_TOPRIGHT, {1000, 1000, 1400, 1200}},
        {7, 1, PICALIGN_CENTER, {1000, 1000, 1400, 1600}},
    };
    for (const Case& c : cases) {
        // 20 x 10 pixels at 1000 pixels per metre: 2000 x 1000 (0.01 mm).
        auto picture = Embedded(Picture(20, 10, {}, 24, 1000), 0);
        const CSize size{picture->GetImage().m_nWidthMM, picture->GetImage().m_nHeightMM};
        ASSERT_EQ((CSize{2000, 1000}), size);
        picture->m_rect = CRect(1000, 1000, 1400, 1600);
        picture->m_nImageWidth = 1000;
        picture->m_nImageHeight = 1000;
        picture->m_nScaling = c.scaling;
        picture->m_bKeepAspect = c.keepAspect;
        picture->m_nAlign = c.align;
        picture->RecalcRect();
        EXPECT_EQ(c.expected, picture->m_rect) << c.scaling << "/" << c.keepAspect << "/" << c.align;
        EXPECT_EQ(2000, picture->m_nImageWidth);
    }
}

TEST(DrawPicture, KeepingTheAspectWhileDragging)
{
    auto picture = Embedded(Picture(4, 2), 0);
    picture->m_nImageWidth = 2000;
    picture->m_nImageHeight = 1000;
    picture->m_rect = CRect(0, 0, 2000, 1000);
    FakeView view;
    // Right edge: the height follows around the middle.
    picture->MoveHandleTo(4, {3000, 500}, 0, &view);
    EXPECT_EQ(CRect(0, -250, 3000, 1250), picture->m_rect);
    // Bottom-right corner pulled more in height than in width: the width follows.
    picture->m_rect = CRect(0, 0, 2000, 1000);
    picture->MoveHandleTo(5, {2200, 2000}, 0, &view);
    EXPECT_EQ(CRect(0, 0, 2200, 1100), picture->m_rect);
    // Top edge: the width follows around the middle.
    picture->m_rect = CRect(0, 0, 2000, 1000);
    picture->MoveHandleTo(2, {1000, -1000}, 0, &view);
    EXPECT_EQ(CRect(-1000, -1000, 3000, 1000), picture->m_rect);
    // Without the aspect the edge alone moves; at natural size nothing does.
    picture->m_rect = CRect(0, 0, 2000, 1000);
    picture->m_bKeepAspect = 0;
    picture->MoveHandleTo(4, {3000, 500}, 0, &view);
    EXPECT_EQ(CRect(0, 0, 3000, 1000), picture->m_rect);
    picture->m_nScaling = PICSCALE_NATURAL;
    picture->MoveHandleTo(4, {5000, 500}, 0, &view);
    EXPECT_EQ(CRect(0, 0, 3000, 1000), picture->m_rect);
}

// A quarter turn of the object turns the pixels counter-clockwise with it; turning
// there and back gives the stored bytes again at every depth.
TEST(DrawPicture, TurningThePicture)
{
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bitCount);
        const std::vector<std::uint8_t> dib = Picture(5, 3, {{4, 0}, {0, 2}}, bitCount);
        auto picture = Embedded(dib, 0);
        picture->m_nImageWidth = 1000;
        picture->m_nImageHeight = 600;
        picture->Rotate(1, 0, 0, nullptr);
        const CImageObject& image = picture->GetImage();
        EXPECT_EQ(3, image.GetWidth());
        EXPECT_EQ(5, image.GetHeight());
        EXPECT_EQ(90, image.m_nDegrees);
        EXPECT_EQ(600, picture->m_nImageWidth);
        // The top-right pixel comes to the top-left corner, the bottom-left one to
        // the bottom-right.
        EXPECT_EQ(RGB(0, 0, 0), image.GetPixelColor(0, 0));
        EXPECT_EQ(RGB(0, 0, 0), image.GetPixelColor(2, 4));
        EXPECT_EQ(RGB(255, 255, 255), image.GetPixelColor(2, 0));
        picture->Rotate(2, 0, 0, nullptr);
        EXPECT_EQ(RGB(0, 0, 0), image.GetPixelColor(2, 4));
        EXPECT_EQ(RGB(255, 255, 255), image.GetPixelColor(0, 4));
        picture->Rotate(1, 0, 0, nullptr);
        EXPECT_EQ(0, image.m_nDegrees);
        EXPECT_EQ(dib, image.GetDib());
    }
    CImageObject image;
    ASSERT_TRUE(image.Attach(Picture(2, 2)));
    EXPECT_FALSE(image.Rotate(45));
    EXPECT_EQ(IMAGE_ERR_ANGLE, image.m_nError);
}

TEST(DrawPicture, CopiesCompareEqualAndLeaveTheSourceAlone)
{
    auto picture = Embedded(Picture(6, 4, {{1, 1}}), 3);
    picture->GetImage().Rotate(90);
    picture->m_nProcessing = PICTURE_INVERT;
    const std::vector<std::uint8_t> before = picture->GetImage().GetDib();
    const std::unique_ptr<CDrawObj> copy = picture->Clone();
    EXPECT_TRUE(copy->IsEqual(*picture));
    EXPECT_TRUE(picture->IsEqual(*copy));
    EXPECT_EQ(before, picture->GetImage().GetDib());
    EXPECT_EQ(90, static_cast<CDrawPicture&>(*copy).GetImage().m_nDegrees);
    static_cast<CDrawPicture&>(*copy).GetImage().Rotate(90);
    EXPECT_FALSE(copy->IsEqual(*picture));
}

} // namespace
} // namespace glyph
