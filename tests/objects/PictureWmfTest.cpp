// Whole old-style metafiles (WMF) read into the picture object through the program's
// own metafile player: the program's own barcode export, polygons, polygons with
// text, a bitmap record and a thousand lines, with and without the placeable header,
// each drawn where its drawing lies and at its own size on the label. Text-heavy
// metafiles draw within the bounds; a metafile past a bound is refused naming it; a
// damaged one is told as damage; a read is given up when the run is asked to stop;
// and nothing of any library reaches the program's stdout or stderr.
#include "objects/PictureImage.h"

#include "document/UserInteraction.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/PictureStop.h"
#include "support/WmfWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class Messages : public IUserInteraction {
public:
    Messages() { SetUserInteraction(this); }
    ~Messages() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        ids.push_back(id);
        texts.push_back(args.size() == 2 ? std::get<std::string>(args[1]) : std::string());
        return MessageAnswer::ok;
    }
    std::vector<int> ids;
    std::vector<std::string> texts; // the reason
};

// What the process writes on its stdout and stderr while it lives, both streams
// sent to one file.
class CapturedOutput {
public:
    CapturedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_out = ::dup(1);
        m_err = ::dup(2);
        ::dup2(::fileno(m_file), 1);
        ::dup2(::fileno(m_file), 2);
    }
    ~CapturedOutput()
    {
        Restore();
        std::fclose(m_file);
    }
    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(m_file);
        for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file))
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    void Restore()
    {
        if (m_out < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, 1);
        ::dup2(m_err, 2);
        ::close(m_out);
        ::close(m_err);
        m_out = m_err = -1;
    }
    std::FILE* m_file = nullptr;
    int m_out = -1, m_err = -1;
};

class PictureWmf : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_folder); }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    const fs::path m_folder = fs::temp_directory_path() / ("glyph-wmf-" + std::to_string(::getpid()));
};

// The pattern fixture exported as the program exports a barcode to ".wmf".
Bytes ExportedPattern(CImage& pattern)
{
    Bytes wmf;
    EXPECT_TRUE(pattern.Load(std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png", IMAGE_FORMAT_PNG));
    EXPECT_TRUE(pattern.Encode(IMAGE_FORMAT_WMF, wmf)) << pattern.GetLastError();
    return wmf;
}

bool Black(COLORREF c) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; }
bool White(COLORREF c) { return GetRValue(c) > 192 && GetGValue(c) > 192 && GetBValue(c) > 192; }

// A picture's size on the label, in 0.01 mm.
struct Size {
    int width, height;
};

// Where a picture is black or white, as fractions of its width and height: the
// point (fx, fy) of the picture read.
struct Spot {
    double fx, fy;
    bool black;
};

// A box of a picture, as fractions of its width and height, where text is drawn:
// part of it black (the glyphs), part white (between them).
struct Inked {
    double left, top, right, bottom;
};

// The share of the box's pixels that are black.
double BlackShare(const CImageObject& image, const Inked& box)
{
    const int left = static_cast<int>(box.left * image.GetWidth()), right = static_cast<int>(box.right * image.GetWidth());
    const int top = static_cast<int>(box.top * image.GetHeight()), bottom = static_cast<int>(box.bottom * image.GetHeight());
    int black = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++all)
            black += Black(image.GetPixelColor(x, y)) ? 1 : 0;
    return all == 0 ? 0 : static_cast<double>(black) / all;
}

TEST_F(PictureWmf, EveryWholeMetafileIsDrawnWhereItsDrawingLies)
{
    CImage pattern;
    const Bytes exported = ExportedPattern(pattern);
    // The pattern's own colours at the middle of each of its 8 x 4 cells.
    std::vector<Spot> patternSpots;
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const double fx = (cx + 0.5) / 8, fy = (cy + 0.5) / 4;
            const COLORREF c = pattern.GetPixelColor(static_cast<int>(fx * pattern.GetWidth()),
                                                     static_cast<int>(fy * pattern.GetHeight()));
            if (Black(c) || White(c))
                patternSpots.push_back({fx, fy, Black(c)});
        }
    ASSERT_FALSE(patternSpots.empty());

    const auto box = test::WmfBoxes;
    const auto triangles = test::WmfTriangles;
    const auto boxesText = test::WmfBoxesAndText;
    const auto bitmap = test::WmfBitmap;
    const auto lines = [](int count) {
        test::WmfWriter wmf(400, 200, 400, true);
        wmf.Lines(count);
        return wmf.Bytes();
    };
    const std::vector<Spot> boxSpots = {{0.125, 0.25, true}, {0.875, 0.75, true}, {0.875, 0.25, false}, {0.125, 0.75, false}, {0.5, 0.5, false}};
    const std::vector<Spot> triangleSpots = {{0.1, 0.1, true}, {0.9, 0.9, true}, {0.9, 0.1, false}, {0.1, 0.9, false}};
    const std::vector<Spot> bitmapSpots = {{0.25, 0.25, true}, {0.75, 0.75, true}, {0.75, 0.25, false}, {0.25, 0.75, false}};
    // The boxes, and white above and below the text and beside it.
    const std::vector<Spot> boxesTextSpots = {{0.125, 0.25, true}, {0.875, 0.75, true}, {0.875, 0.25, false},
                                              {0.125, 0.75, false}, {0.45, 0.1, false}, {0.45, 0.9, false}};
    const std::vector<Inked> textBox = {{0.35, 0.35, 0.58, 0.65}};
    // The pattern's own size on the label, which its export keeps.
    CImageObject patternObject;
    ASSERT_TRUE(patternObject.Load(std::string(GLYPH_TEST_FIXTURES) + "/pictures/pattern.png", false));
    const Size patternSize{patternObject.m_nWidthMM, patternObject.m_nHeightMM};
    // A placeable 400 x 200 units at 400 to the inch is 1 x 0.5 inch; without the
    // header, 400 x 200 screen pixels at 96 to the inch.
    const Size inch{2540, 1270};
    const Size screen{10583, 5292};

    const struct {
        const char* name;
        Bytes bytes;
        std::vector<Spot> spots;
        Size size;
        std::vector<Inked> inked = {};
    } cases[] = {
        {"exported barcode.wmf", exported, patternSpots, patternSize},
        {"boxes placeable.wmf", box(true), boxSpots, inch},
        {"boxes.wmf", box(false), boxSpots, screen},
        {"polygons placeable.wmf", triangles(true), triangleSpots, inch},
        {"polygons.wmf", triangles(false), triangleSpots, screen},
        {"polygons and text placeable.wmf", boxesText(true), boxesTextSpots, inch, textBox},
        {"polygons and text.wmf", boxesText(false), boxesTextSpots, screen, textBox},
        {"bitmap placeable.wmf", bitmap(true), bitmapSpots, inch},
        {"bitmap.wmf", bitmap(false), bitmapSpots, screen},
        {"one line.wmf", lines(1), {}, inch},
        {"a thousand lines.wmf", lines(1000), {}, inch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Messages messages;
        CImageObject image;
        ASSERT_TRUE(image.Load(Write(c.name, c.bytes), false)) << image.GetLastError();
        ASSERT_GT(image.GetWidth(), 0);
        ASSERT_GT(image.GetHeight(), 0);
        EXPECT_NEAR(image.m_nWidthMM, c.size.width, 1);
        EXPECT_NEAR(image.m_nHeightMM, c.size.height, 1);
        for (const Spot& spot : c.spots) {
            const int x = static_cast<int>(spot.fx * image.GetWidth());
            const int y = static_cast<int>(spot.fy * image.GetHeight());
            const COLORREF colour = image.GetPixelColor(x, y);
            EXPECT_TRUE(spot.black ? Black(colour) : White(colour))
                << "at " << x << "," << y << " of " << image.GetWidth() << "x" << image.GetHeight() << ": "
                << std::hex << colour;
        }
        for (const Inked& box : c.inked) {
            const double share = BlackShare(image, box);
            EXPECT_GT(share, 0.1) << "the text is drawn";
            EXPECT_LT(share, 0.9) << "the text is drawn";
        }
    }
}

void SetWord(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A record shorter than its own size and function (0, 1 or 2 words), one longer than
// the header's largest record, and a largest record longer than the file's records
// are told as damage, whether or not a placeable header comes first, and nothing
// reaches stdout or stderr.
TEST_F(PictureWmf, ADamagedMetafileIsToldAsDamage)
{
    for (const bool placeable : {false, true}) {
        test::WmfWriter wmf(400, 200, 400, placeable);
        wmf.Box(100, 50, 300, 150);
        const Bytes good = wmf.Bytes();
        const std::size_t header = placeable ? 22 : 0;
        // The window's extent, the second record, after the header and the first.
        const std::size_t second = header + 18 + 10;
        const std::string damagedRecord = "the WMF file has a damaged record at byte " + std::to_string(second);
        const struct {
            const char* name;
            std::function<void(Bytes&)> damage;
            std::string reason;
        } cases[] = {
            {"a record of 0 words", [&](Bytes& b) { SetWord(b, second, 0); }, damagedRecord},
            {"a record of 1 word", [&](Bytes& b) { SetWord(b, second, 1); }, damagedRecord},
            {"a record of 2 words", [&](Bytes& b) { SetWord(b, second, 2); }, damagedRecord},
            {"a record longer than the largest",
             // The header's largest record of 1 word's parameters; the first record has 2.
             [&](Bytes& b) { SetWord(b, header + 12, 1); },
             "the WMF file has a damaged record at byte " + std::to_string(header + 18)},
            {"a largest record past the file",
             [&](Bytes& b) { SetWord(b, header + 12, 1000); }, "the WMF file's header is damaged"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (placeable ? ", placeable" : ""));
            Bytes bytes = good;
            c.damage(bytes);
            const std::string path = Write("damaged.wmf", bytes);
            Messages messages;
            CImageObject image;
            CapturedOutput output;
            EXPECT_FALSE(image.Load(path));
            EXPECT_EQ(output.Text(), "");
            ASSERT_EQ(messages.ids, std::vector<int>{MSG_PICTURE_NOT_READ});
            EXPECT_NE(messages.texts[0].find(c.reason), std::string::npos) << messages.texts[0];
        }
    }
}

// The text of a thousand characters, and 100 text records of 40 characters 3000
// units apart in a font 400 units high (13.5 KB), each drawn within the bounds with
// its text where it lies.
TEST_F(PictureWmf, TextHeavyMetafilesAreDrawnWithTheirText)
{
    {
        SCOPED_TRACE("a thousand characters");
        CImageObject image;
        ASSERT_TRUE(image.Load(Write("text.wmf", test::WmfTextLines(1000)), false)) << image.GetLastError();
        // Lines of 50 letters 8 units apart from the left edge, 14 units down each.
        const double share = BlackShare(image, {0.0, 0.0, 1.0, 0.06});
        EXPECT_GT(share, 0.1);
        EXPECT_LT(share, 0.9);
        EXPECT_NEAR(image.m_nWidthMM, 10160, 1); // 4 inches
    }
    {
        SCOPED_TRACE("100 records of 40 characters 3000 units apart");
        const Bytes wide = test::WmfWideText();
        EXPECT_NEAR(static_cast<double>(wide.size()), 13.5 * 1024, 300);
        CImageObject image;
        ASSERT_TRUE(image.Load(Write("wide text.wmf", wide), false)) << image.GetLastError();
        // The first character of each record at the left, the second 3000 units on
        // (three quarters of the 4000-unit window); nothing between them.
        EXPECT_GT(BlackShare(image, {0.0, 0.0, 0.1, 1.0}), 0.05);
        EXPECT_GT(BlackShare(image, {0.75, 0.0, 0.85, 1.0}), 0.05);
        EXPECT_EQ(BlackShare(image, {0.3, 0.0, 0.7, 1.0}), 0.0);
        EXPECT_NEAR(image.m_nWidthMM, 7056, 1); // 4000 twips
    }
}

// A metafile past each bound of what it may ask to draw is refused, its message
// naming what it passes and the bound.
TEST_F(PictureWmf, AMetafilePastABoundIsRefusedNamingIt)
{
    using namespace picture_budget;
    const auto records = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        for (std::int64_t i = 0; i <= kMaxWmfRecords; ++i)
            wmf.Record(0x0102, {1}); // SETBKMODE
        return wmf.Bytes();
    };
    const auto drawings = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        wmf.Lines(static_cast<int>(kMaxWmfDrawings) + 1);
        return wmf.Bytes();
    };
    const auto points = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        std::vector<std::int16_t> polyline{static_cast<std::int16_t>(kMaxWmfPoints / 2 + 1)};
        for (std::int64_t i = 0; i <= kMaxWmfPoints / 2; ++i)
            polyline.insert(polyline.end(), {static_cast<std::int16_t>(i % 400), static_cast<std::int16_t>(i % 200)});
        wmf.Record(0x0325, polyline);
        wmf.Record(0x0325, polyline);
        return wmf.Bytes();
    };
    const auto edgePairs = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        const auto count = static_cast<std::int64_t>(std::sqrt(static_cast<double>(kMaxWmfEdgePairs))) + 1;
        std::vector<std::int16_t> polygon{static_cast<std::int16_t>(count)};
        for (std::int64_t i = 0; i < count; ++i)
            polygon.insert(polygon.end(), {static_cast<std::int16_t>(i % 400), static_cast<std::int16_t>(i % 200)});
        wmf.Record(0x0324, polygon);
        return wmf.Bytes();
    };
    const auto characters = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        for (std::int64_t i = 0; i <= kMaxWmfCharacters / 1000; ++i)
            wmf.Text(0, 0, 10, std::string(1000, 'x'));
        return wmf.Bytes();
    };
    const auto bitmapPixels = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        const int side = static_cast<int>(std::sqrt(static_cast<double>(kMaxWmfBitmapPixels))) + 1;
        wmf.BadBitmap(side, side, (side + 31) / 32 * 4 * side);
        return wmf.Bytes();
    };
    const auto painted = [] {
        // Fills of a whole 2.4 inch square picture drawn at 1200 dpi.
        test::WmfWriter wmf(2880, 2880, 1200, true);
        for (int i = 0; i < 10000; ++i)
            wmf.Record(0x061D, {0x0062, 0x00FF, 2880, 2880, 0, 0}); // PATBLT whiteness
        return wmf.Bytes();
    };
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"records", records(), "more than " + std::to_string(kMaxWmfRecords) + " records"},
        {"drawing records", drawings(), std::to_string(kMaxWmfDrawings + 1) + " drawing records, more than the " +
                                            std::to_string(kMaxWmfDrawings)},
        {"points", points(), std::to_string(kMaxWmfPoints / 2 * 2 + 2) + " points in its poly records, more than the " +
                                 std::to_string(kMaxWmfPoints)},
        {"edge pairs", edgePairs(), "pairs of edges in its polygon records, more than the " +
                                        std::to_string(kMaxWmfEdgePairs)},
        {"characters", characters(), std::to_string((kMaxWmfCharacters / 1000 + 1) * 1000) +
                                         " characters in its text records, more than the " +
                                         std::to_string(kMaxWmfCharacters)},
        {"bitmap pixels", bitmapPixels(), "pixels in its bitmaps, more than the " + std::to_string(kMaxWmfBitmapPixels)},
        {"painted pixels", painted(), "paint more than " + std::to_string(kMaxWmfPaintedPixels) + " pixels at 1200 dpi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImage image;
        EXPECT_FALSE(image.Decode(c.bytes, IMAGE_FORMAT_WMF));
        EXPECT_NE(image.GetLastError().find(c.reason), std::string::npos) << image.GetLastError();
        EXPECT_FALSE(image.LastErrorIsDamage());
    }
}

// A metafile of a few bytes may state a picture of any size. One whose pixels at its
// own resolution would pass kMaxWmfPixels is drawn coarser and still takes its own
// size on the label; one too large even at kMinWmfDpi is refused as too large.
TEST_F(PictureWmf, AMetafileStatingAHugeSizeIsDrawnCoarserWithinItsPixels)
{
    using namespace picture_budget;
    const struct {
        const char* name;
        int width, height, unitsPerInch;
    } drawn[] = {
        {"a strip 96 inches wide, text on it", 9616, 200, 100},
        {"a 4 x 6 inch label at 1200 units an inch", 4800, 7200, 1200},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.name);
        test::WmfWriter wmf(c.width, c.height, c.unitsPerInch, true);
        wmf.Text(0, 0, c.height / 2, "Glyphmill");
        CImageObject image;
        ASSERT_TRUE(image.Load(Write("large.wmf", wmf.Bytes()), false)) << image.GetLastError();
        const std::int64_t pixels = std::int64_t{image.GetWidth()} * image.GetHeight();
        EXPECT_LE(pixels, kMaxWmfPixels);
        EXPECT_GT(pixels, kMaxWmfPixels * 9 / 10);
        EXPECT_NEAR(image.m_nWidthMM, c.width * 2540.0 / c.unitsPerInch, c.width * 2540.0 / c.unitsPerInch / 200);
        EXPECT_NEAR(image.m_nHeightMM, c.height * 2540.0 / c.unitsPerInch, c.height * 2540.0 / c.unitsPerInch / 200);
        EXPECT_GT(BlackShare(image, {0.0, 0.0, 0.05, 0.5}), 0.01) << "the text is drawn at the left";
    }
    test::WmfWriter huge(32000, 32000, 100, true);
    huge.Box(0, 0, 100, 100);
    CImage image;
    EXPECT_FALSE(image.Decode(huge.Bytes(), IMAGE_FORMAT_WMF));
    EXPECT_NE(image.GetLastError().find("too large"), std::string::npos) << image.GetLastError();
    EXPECT_FALSE(image.LastErrorIsDamage());
}

// Metafiles that the metafile library behind the picture library answered with its
// own lines on stdout and stderr: each is drawn or refused with the program's own
// words, and nothing reaches either stream.
TEST_F(PictureWmf, NothingReachesStdoutOrStderrForAnyMetafile)
{
    const auto fonts = [] {
        test::WmfWriter wmf(400, 200, 400, false);
        std::vector<std::int16_t> font{-20, 0, 0, 0, 400, 0, 0, 0, 0};
        font.insert(font.end(), {'S' | 'a' << 8, 'n' | 's' << 8, 0, 0});
        for (int i = 0; i < 100000; ++i)
            wmf.Record(0x02FB, font);
        return wmf.Bytes();
    };
    const auto badBitmap = [] {
        test::WmfWriter wmf(400, 200, 400, true);
        wmf.BadBitmap(1000, 1000, 16);
        wmf.Box(0, 0, 100, 100);
        return wmf.Bytes();
    };
    const auto oddFace = [] {
        // A face name of control characters, a comma, style and size words and a
        // byte that is no character in its set.
        test::WmfWriter wmf(400, 200, 400, true);
        wmf.Font(-40, 134, std::string("\x01\x1B,Bold Italic 99 ;=\xFF"));
        wmf.Text(10, 10, 40, "odd");
        return wmf.Bytes();
    };
    const auto headerAndEnd = [](bool placeable) {
        return test::WmfWriter::Bare(400, 200, 400, placeable).Bytes();
    };
    const struct {
        const char* name;
        Bytes bytes;
        bool read;
        std::string reason; // the refusal
    } cases[] = {
        {"one record of each kind", test::WmfEveryRecord(), true, ""},
        {"100000 fonts never selected", fonts(), true, ""},
        {"a bitmap record whose bitmap is bad", badBitmap(), true, ""},
        {"a font of an odd face name", oddFace(), true, ""},
        {"header and end", headerAndEnd(false), false, "the WMF file draws nothing"},
        {"placeable header, header and end", headerAndEnd(true), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("quiet.wmf", c.bytes);
        CImageObject image;
        CapturedOutput output;
        const bool read = image.Load(path, false);
        EXPECT_EQ(output.Text(), "");
        EXPECT_EQ(read, c.read) << image.GetLastError();
        if (!c.read) {
            EXPECT_NE(image.GetLastError().find(c.reason), std::string::npos) << image.GetLastError();
        }
    }
    // Bytes that start as a metafile but break its header, read as a type that has no
    // signature: refused by the program, never handed to the metafile library.
    for (const int type : {IMAGE_FORMAT_TGA, IMAGE_FORMAT_WBMP, IMAGE_FORMAT_UNKNOWN}) {
        for (Bytes bytes : {test::WmfBoxes(true), test::WmfBoxes(false)}) {
            const std::size_t header = bytes[0] == 0xD7 ? 22 : 0;
            bytes[header + 4] = 0x77; // no version a metafile has
            CImage image;
            CapturedOutput output;
            EXPECT_FALSE(image.Decode(bytes, type));
            EXPECT_EQ(output.Text(), "");
            EXPECT_EQ(image.GetLastError(), "the file is no WMF picture");
        }
    }
    // The metafile of header and end alone with a placeable header: white, 1 x 0.5 inch.
    CImageObject white;
    ASSERT_TRUE(white.Load(Write("white.wmf", headerAndEnd(true)), false));
    EXPECT_EQ(white.m_nWidthMM, 2540);
    EXPECT_EQ(white.m_nHeightMM, 1270);
    EXPECT_TRUE(White(white.GetPixelColor(white.GetWidth() / 2, white.GetHeight() / 2)));
    // The bad bitmap is skipped; the box after it is drawn.
    CImageObject boxed;
    ASSERT_TRUE(boxed.Load(Write("bad bitmap.wmf", badBitmap()), false));
    EXPECT_TRUE(Black(boxed.GetPixelColor(boxed.GetWidth() / 8, boxed.GetHeight() / 4)));
}

// The stop: a check that says stop after its tenth question gives a long metafile up
// with the reason kPictureStopped, and the same file reads whole without one.
std::atomic<int> g_questions{0};
bool StopAfterTen() { return ++g_questions > 10; }

TEST_F(PictureWmf, AReadIsGivenUpWhenTheRunIsAskedToStop)
{
    test::WmfWriter wmf(400, 200, 400, true);
    wmf.Lines(static_cast<int>(picture_budget::kMaxWmfDrawings) - 1);
    wmf.Text(0, 0, 20, std::string(5000, 'x'));
    const Bytes bytes = wmf.Bytes();
    {
        g_questions = 0;
        const CPictureStopScope scope(&StopAfterTen);
        CImage image;
        EXPECT_FALSE(image.Decode(bytes, IMAGE_FORMAT_WMF));
        EXPECT_EQ(image.GetLastError(), kPictureStopped);
        EXPECT_EQ(g_questions, 11);
    }
    CImage image;
    EXPECT_TRUE(image.Decode(bytes, IMAGE_FORMAT_WMF)) << image.GetLastError();

    // A metafile that draws nothing still asks once its bitmap is filled, before it
    // is handed on: the filling and handing on of the largest bitmap take as long
    // as drawing on it.
    g_questions = 11;
    const CPictureStopScope scope(&StopAfterTen);
    CImage white;
    EXPECT_FALSE(white.Decode(test::WmfWriter::Bare(2880, 2880, 1200, true).Bytes(), IMAGE_FORMAT_WMF));
    EXPECT_EQ(white.GetLastError(), kPictureStopped);
}

} // namespace
} // namespace glyph
