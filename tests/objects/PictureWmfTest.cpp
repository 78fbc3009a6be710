// Whole old-style metafiles (WMF) read into the picture object through the picture
// module and the metafile library: the program's own barcode export, a header and
// end record alone, polygons, polygons with text, a bitmap record and a thousand
// lines, with and without the placeable header, each drawn where its drawing lies. A record too short for its
// own head is told as damage before the library sees it, and nothing of the
// library's reaches the program's stdout or stderr.
#include "objects/PictureImage.h"

#include "document/UserInteraction.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "support/WmfWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    const Bytes minimal = test::WmfWriter(400, 200, 400, false).Bytes();

    const struct {
        const char* name;
        Bytes bytes;
        std::vector<Spot> spots;
        std::vector<Inked> inked = {};
    } cases[] = {
        {"exported barcode.wmf", exported, patternSpots},
        {"header and end.wmf", Bytes(minimal.begin(), minimal.begin() + 18), {}},
        {"boxes placeable.wmf", box(true), boxSpots},
        {"boxes.wmf", box(false), boxSpots},
        {"polygons placeable.wmf", triangles(true), triangleSpots},
        {"polygons.wmf", triangles(false), triangleSpots},
        {"polygons and text placeable.wmf", boxesText(true), boxesTextSpots, textBox},
        {"polygons and text.wmf", boxesText(false), boxesTextSpots, textBox},
        {"bitmap placeable.wmf", bitmap(true), bitmapSpots},
        {"bitmap.wmf", bitmap(false), bitmapSpots},
        {"one line.wmf", lines(1), {}},
        {"a thousand lines.wmf", lines(1000), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.bytes;
        if (std::string(c.name) == "header and end.wmf") {
            // 24 bytes: the metafile header and the end record.
            bytes[6] = 12, bytes[7] = 0;  // the file's words
            bytes[12] = 3, bytes[13] = 0; // the largest record's
            bytes.insert(bytes.end(), {3, 0, 0, 0, 0, 0});
            ASSERT_EQ(bytes.size(), 24u);
        }
        Messages messages;
        CImageObject image;
        const bool read = image.Load(Write(c.name, bytes), false);
        if (std::string(c.name) == "header and end.wmf") {
            // Nothing drawn: read as an empty picture, or refused with a reason.
            EXPECT_TRUE(read || !image.GetLastError().empty());
            continue;
        }
        ASSERT_TRUE(read) << image.GetLastError();
        ASSERT_GT(image.GetWidth(), 0);
        ASSERT_GT(image.GetHeight(), 0);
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
// are told as damage, whether or not a placeable header comes first; the metafile
// library never reads such a file, so none of its complaints reach stdout or stderr.
TEST_F(PictureWmf, DamageTheMetafileLibraryStopsAtIsToldBeforeItReadsTheFile)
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

} // namespace
} // namespace glyph
