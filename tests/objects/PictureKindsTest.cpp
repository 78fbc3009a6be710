// Picture files of the kinds labels meet (fixtures/pictures/kinds, made from
// pattern.png by make-kinds.sh with GraphicsMagick) read into the picture object's
// BMP image: colour models, depths, row orders, transparency, orientation, and
// damaged or oversized files.
#include "objects/PictureImage.h"
#include "platform/image/Dib.h"
#include "platform/image/PictureBudget.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace glyph {
namespace {

const std::string kKinds = std::string(GLYPH_TEST_FIXTURES) + "/pictures/kinds/";

// pattern.png: 32 x 16, white, a black square at (8..15, 0..7), a light grey square
// at (0..7, 8..15) and a red one at (24..31, 8..15).
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(220, 220, 220),
                   kRed = RGB(255, 0, 0), kRedAsGrey = RGB(76, 76, 76);

struct Probe {
    int x, y;
};
// White ground, black square, grey square, red square, white ground.
constexpr Probe kProbes[] = {{2, 2}, {12, 3}, {3, 12}, {28, 12}, {20, 12}};

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

COLORREF PixelOf(const std::vector<std::uint8_t>& bmp, const DibLayout& layout, int x, int y)
{
    return DibValueToColor(layout, bmp.data(), GetDibPixel(layout, bmp.data(), x, y));
}

// Every kind reads as the pattern, upright, at 32 x 16, with the colours a viewer
// shows on white paper.
TEST(PictureKinds, ReadAsTheViewerShowsThemOnWhite)
{
    struct Case {
        const char* file;
        COLORREF red;  // what the red square shows as
        COLORREF grey; // what the grey square shows as
        int tolerance; // JPEG is lossy
    };
    const Case cases[] = {
        {"cmyk.jpg", kRed, kGrey, 24},
        {"cmyk.tif", kRed, kGrey, 2},
        {"progressive.jpg", kRed, kGrey, 24},
        {"grey.jpg", kRedAsGrey, kGrey, 24},
        {"grey16.png", kRedAsGrey, kGrey, 2},
        {"rgb16.png", kRed, kGrey, 0},
        {"palette.png", kRed, kGrey, 0},
        {"grey-alpha.png", kRedAsGrey, kGrey, 2},
        {"bmp1.bmp", kBlack, kWhite, 0},
        {"bmp4.bmp", kRed, kGrey, 0},
        {"bmp24.bmp", kRed, kGrey, 0},
        {"bmp24-topdown.bmp", kRed, kGrey, 0},
        {"bmp32.bmp", kRed, kGrey, 0},
        {"tiff-lzw.tif", kRed, kGrey, 0},
        {"animated.gif", kRed, kGrey, 0},      // the first frame
        {"transparent.gif", kWhite, kGrey, 0}, // the red square is transparent
        {"alpha-hidden-black.png", kWhite, kGrey, 0}, // transparent black underneath
        {"exif-turned.jpg", kRed, kGrey, 24},  // stored turned, shown upright
        {"exif-turned-dpi.jpg", kRed, kGrey, 24},
        {"turned.tif", kRed, kGrey, 0},
        {"turned-jpeg.tif", kRed, kGrey, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const std::vector<std::uint8_t> bmp = CImageObject::LoadFile(kKinds + c.file, &error);
        const std::optional<DibLayout> layout = ParseDib(bmp);
        ASSERT_TRUE(layout) << error;
        EXPECT_EQ(layout->width, 32);
        EXPECT_EQ(layout->height, 16);
        if (layout->width != 32 || layout->height != 16)
            continue;
        const COLORREF expected[] = {kWhite, kBlack, c.grey, c.red, kWhite};
        for (std::size_t i = 0; i < std::size(kProbes); ++i) {
            const COLORREF got = PixelOf(bmp, *layout, kProbes[i].x, kProbes[i].y);
            EXPECT_TRUE(Near(got, expected[i], c.tolerance))
                << kProbes[i].x << "," << kProbes[i].y << " " << std::hex << got << " wanted " << expected[i];
        }
    }
}

// A picture turned upright by its file's orientation turns its resolutions too, so
// that it keeps its printed size: 150 dpi across and 300 down once upright.
TEST(PictureKinds, TurningUprightSwapsTheResolutions)
{
    const std::vector<std::uint8_t> bmp = CImageObject::LoadFile(kKinds + "exif-turned-dpi.jpg", nullptr);
    const std::optional<DibLayout> layout = ParseDib(bmp);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->xPelsPerMeter, 5906);
    EXPECT_EQ(layout->yPelsPerMeter, 11811);
}

// A whole JPEG reads though the picture library warns of it: bytes that are no marker
// before one (as some cameras and editors leave), bytes after its end, a second
// picture after it (as a file of several views holds).
TEST(PictureKinds, AWholeJpegThatDrawsAWarningStillReads)
{
    const auto bytesOf = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string jpeg = bytesOf(std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.jpg");
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glyph-whole-jpegs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"extraneous.jpg", jpeg.substr(0, scan) + "\x12\x34\x56" + jpeg.substr(scan)},
        {"trailing.jpg", jpeg + "trailing bytes"},
        {"two views.jpg", jpeg + bytesOf(kKinds + "progressive.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / c.name, std::ios::binary) << c.bytes;
        std::string error;
        const std::vector<std::uint8_t> bmp = CImageObject::LoadFile((folder / c.name).string(), &error);
        const std::optional<DibLayout> layout = ParseDib(bmp);
        ASSERT_TRUE(layout) << error;
        const COLORREF expected[] = {kWhite, kBlack, kGrey, kRed, kWhite};
        for (std::size_t i = 0; i < std::size(kProbes); ++i)
            EXPECT_TRUE(Near(PixelOf(bmp, *layout, kProbes[i].x, kProbes[i].y), expected[i], 24)) << i;
    }
    std::filesystem::remove_all(folder);
}

// Damaged and oversized files give no picture and say why, without exhausting memory.
TEST(PictureKinds, DamagedAndOversizedFilesAreRefusedWithAReason)
{
    for (const char* file : {"bomb.png", "cut-palette.png", "cut-progressive.jpg"}) {
        SCOPED_TRACE(file);
        std::string error;
        EXPECT_TRUE(CImageObject::LoadFile(kKinds + file, &error).empty());
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(error.ends_with("()")) << error;
    }
}

// A file cut short or damaged is said to be so in words, the picture library's own
// after them; a file refused for another reason keeps that reason as it stands.
TEST(PictureKinds, ADamagedFileIsSaidToBeDamaged)
{
    SetResourceSource(nullptr);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glyph-damaged-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto bytesOf = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    const std::string pictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";
    const std::string png = bytesOf(pictures + "pattern.png");
    std::string lossless = bytesOf(pictures + "pattern.jpg");
    const std::size_t frame = lossless.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    lossless[frame + 1] = '\xC3';
    const auto damaged = [](const std::string& detail) { return "文件不完整或已损坏（图片库的说明：" + detail + "）"; };
    const struct {
        const char* why;
        std::string file;
        std::string reason;
    } cases[] = {
        {"a PNG cut inside its pixels", write("cut-short.png", png.substr(0, png.size() * 2 / 3)),
         damaged("Read Exception")},
        {"a PNG cut before its pixels", kKinds + "cut-palette.png", damaged("Insufficient image data in file")},
        {"a JPEG cut inside its tables", kKinds + "cut-progressive.jpg", damaged("Bogus Huffman table definition")},
        {"a lossless JPEG, which the library does not decode: no damage",
         write("lossless.jpg", lossless), "Unsupported JPEG process: SOF type 0xc3"},
        {"past the pixel limit: no damage", pictures + "limits/over-pixels.png",
         picture_budget::PictureTooLarge(8192, 4097)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        EXPECT_TRUE(CImageObject::LoadFile(c.file, &error).empty());
        EXPECT_EQ(error, c.reason);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace glyph
