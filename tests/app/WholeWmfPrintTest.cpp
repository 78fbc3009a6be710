// Whole old-style metafiles (WMF) as a label's picture, printed by the program itself
// from its command line ("/p") to the picture printer: each is drawn on the label
// where its drawing lies, its text too, and the program ends normally. And the libraries the program
// and its picture modules load keep their own functions: the loader's record of such
// a print (LD_DEBUG=bindings) holds no call of a library to a function it defines
// itself that binds to another library's, beyond the pairs accepted by design
// (architecture/library-bindings-accepted.txt, judged by library-bindings.sh).
#include "platform/MonoBitmap.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "DriverTestDocument.h"
#include "support/EmfWriter.h"
#include "support/ProgramChild.h"
#include "support/WmfWriter.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kProgram = GLYPH_BUILD_DIR "/glyphmill";

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Black(COLORREF c) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; }

// A point of the picture, as fractions of its width and height, and whether it is black.
struct Spot {
    double fx, fy;
    bool black;
};

// A box of a picture, as fractions of its width and height, where text is drawn:
// part of it black (the glyphs), part white (between them).
struct Inked {
    double left, top, right, bottom;
};

// Each whole WMF fills the label; the printed picture is black where its drawing is
// and white elsewhere (its spots), and the program ends with status 0 having written
// it. Before the metafile library's names were kept from libuemf's, every one of
// these ended the program by SIGBUS.
TEST(WholeWmfPrint, EveryWholeMetafileIsDrawnOnTheLabelAndTheProgramEndsNormally)
{
    test::TempFolder home;
    const auto box = test::WmfBoxes;
    const auto triangles = test::WmfTriangles;
    const auto boxesText = test::WmfBoxesAndText;
    const auto bitmap = test::WmfBitmap;
    // The program's own barcode export: a bitmap of bars, every other column black.
    Bytes exported;
    {
        CMonoBitmap ink(40, 20);
        ink.FillRect(0, 0, 10, 20);
        ink.FillRect(30, 0, 40, 20);
        CImage bars;
        ASSERT_TRUE(bars.CreateFromMonoBitmap(ink)) << bars.GetLastError();
        ASSERT_TRUE(bars.Encode(IMAGE_FORMAT_WMF, exported)) << bars.GetLastError();
    }
    const std::vector<Spot> boxSpots = {{0.125, 0.25, true}, {0.875, 0.75, true}, {0.875, 0.25, false}, {0.125, 0.75, false}, {0.5, 0.5, false}};
    const std::vector<Spot> triangleSpots = {{0.1, 0.1, true}, {0.9, 0.9, true}, {0.9, 0.1, false}, {0.1, 0.9, false}};
    const std::vector<Spot> bitmapSpots = {{0.25, 0.25, true}, {0.75, 0.75, true}, {0.75, 0.25, false}, {0.25, 0.75, false}};
    // The boxes, and white above and below the text and beside it.
    const std::vector<Spot> boxesTextSpots = {{0.125, 0.25, true}, {0.875, 0.75, true}, {0.875, 0.25, false},
                                              {0.125, 0.75, false}, {0.45, 0.1, false}, {0.45, 0.9, false}};
    const std::vector<Inked> textBox = {{0.35, 0.35, 0.58, 0.65}};
    const std::vector<Spot> barSpots = {{0.125, 0.5, true}, {0.375, 0.5, false}, {0.625, 0.5, false}, {0.875, 0.5, true}};
    // 24 bytes: the metafile header and the end record, which draws nothing: the
    // picture library reads no picture of it and says so.
    Bytes empty = test::WmfWriter(400, 200, 400, false).Bytes();
    empty.resize(18);
    empty[6] = 12, empty[12] = 3; // the file's words, the largest record's
    empty.insert(empty.end(), {3, 0, 0, 0, 0, 0});
    const struct {
        const char* name;
        Bytes bytes;
        std::vector<Spot> spots;
        bool read = true;
        std::vector<Inked> inked = {};
    } cases[] = {
        {"header and end.wmf", empty, {}, false},
        {"exported barcode.wmf", exported, barSpots},
        {"boxes placeable.wmf", box(true), boxSpots},
        {"boxes.wmf", box(false), boxSpots},
        {"polygons placeable.wmf", triangles(true), triangleSpots},
        {"polygons.wmf", triangles(false), triangleSpots},
        {"polygons and text placeable.wmf", boxesText(true), boxesTextSpots, true, textBox},
        {"polygons and text.wmf", boxesText(false), boxesTextSpots, true, textBox},
        {"bitmap placeable.wmf", bitmap(true), bitmapSpots},
        {"bitmap.wmf", bitmap(false), bitmapSpots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = home / c.name;
        WriteBytes(picture, c.bytes);
        const std::string folder = home / "printed";
        fs::remove_all(folder);
        const std::string label = home / "label.gmd";
        ASSERT_TRUE(test::SavePictureFilesLabel(label, folder, {{picture, CRect(0, 0, 4000, 2000)}}));
        const test::ChildResult run = test::RunChild(kProgram, {"/p", label}, home.Path(), {"CUPS_SERVER=127.0.0.1:1"});
        EXPECT_EQ(run.status, 0) << run.errorText;
        EXPECT_EQ(run.errorText.find(picture) == std::string::npos, c.read) << run.errorText;
        CImage printed;
        ASSERT_TRUE(printed.Load(folder + "/00001.bmp", IMAGE_FORMAT_BMP)) << run.errorText;
        if (c.spots.empty())
            continue;
        // The picture's place on the label: the box around its black (each drawing
        // here reaches its picture's edges), the frame's 40 x 20 mm at the picture
        // printer's 300 dpi.
        int left = printed.GetWidth(), top = printed.GetHeight(), right = -1, bottom = -1;
        for (int y = 0; y < printed.GetHeight(); ++y)
            for (int x = 0; x < printed.GetWidth(); ++x)
                if (Black(printed.GetPixelColor(x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "the label shows the picture";
        EXPECT_NEAR(right - left + 1, 472, 6);
        EXPECT_NEAR(bottom - top + 1, 236, 6);
        for (const Spot& spot : c.spots) {
            const int x = left + static_cast<int>(spot.fx * (right - left + 1));
            const int y = top + static_cast<int>(spot.fy * (bottom - top + 1));
            EXPECT_EQ(Black(printed.GetPixelColor(x, y)), spot.black) << "at " << x << "," << y;
        }
        for (const Inked& box : c.inked) {
            int black = 0, all = 0;
            for (int y = top + static_cast<int>(box.top * (bottom - top + 1));
                 y < top + static_cast<int>(box.bottom * (bottom - top + 1)); ++y)
                for (int x = left + static_cast<int>(box.left * (right - left + 1));
                     x < left + static_cast<int>(box.right * (right - left + 1)); ++x, ++all)
                    black += Black(printed.GetPixelColor(x, y)) ? 1 : 0;
            EXPECT_GT(black, all / 10) << "the text is drawn";
            EXPECT_LT(black, all * 9 / 10) << "the text is drawn";
        }
    }
}

// The loader's record of the program printing a label with a WMF and an EMF picture,
// without a display and with one: every call a library makes to a function it
// defines itself binds to its own, or is a pair accepted by design.
TEST(LibraryBindings, NoLibraryOfTheProgramCallsItsOwnFunctionsInAnotherLibrary)
{
    test::TempFolder home;
    const std::string wmf = home / "box.wmf";
    {
        test::WmfWriter box(400, 200, 400, true);
        box.Box(100, 50, 300, 150);
        WriteBytes(wmf, box.Bytes());
    }
    const std::string emf = home / "box.emf";
    {
        test::EmfWriter box(60, 30, 300);
        box.Box({20, 10, 40, 20});
        WriteBytes(emf, box.Bytes());
    }
    const std::string label = home / "label.gmd";
    ASSERT_TRUE(test::SavePictureFilesLabel(label, home / "printed",
                                            {{wmf, CRect(0, 0, 2000, 1000)}, {emf, CRect(2000, 1000, 4000, 2000)}}));
    const std::string source = GLYPH_TEST_FIXTURES "/../architecture/";
    for (const test::ChildDisplay display : {test::ChildDisplay::none, test::ChildDisplay::xvfb}) {
        SCOPED_TRACE(display == test::ChildDisplay::xvfb ? "with a display" : "without a display");
        const std::string records = home / "loader";
        fs::remove_all(records);
        fs::create_directories(records);
        // The loader records the program alone (through env), not the X server that
        // xvfb-run starts for it.
        const test::ChildResult run =
            test::RunChild("/usr/bin/env",
                           {"LD_DEBUG=bindings", "LD_BIND_NOW=1", "LD_DEBUG_OUTPUT=" + records + "/ld", kProgram, "/p",
                            label},
                           home.Path(), {"CUPS_SERVER=127.0.0.1:1"}, display);
        EXPECT_EQ(run.status, 0) << run.errorText.substr(0, 4000);
        EXPECT_EQ(run.errorText.find(".wmf"), std::string::npos) << "the WMF is read: " << run.errorText;
        EXPECT_EQ(run.errorText.find(".emf"), std::string::npos) << "the EMF is read: " << run.errorText;
        const std::string report = home / "bindings.txt";
        const std::string command = "'" + source + "library-bindings.sh' '" + kProgram + "' '" + source +
                                    "library-bindings-accepted.txt' '" + records + "'/ld.* > '" + report +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(report);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(status, 0) << text;
    }
}

} // namespace
} // namespace glyph
