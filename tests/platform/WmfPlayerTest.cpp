// The program's own metafile player: text decoded from each character set, logical
// coordinates mapped through the mapping modes, the object table, text placed by its
// advances and alignment, arcs, bitmaps and saved states, each judged on the pixels
// drawn.
#include "platform/image/WmfPlayer.h"

#include "platform/image/WmfText.h"
#include "support/WmfWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace glyph {
namespace {

using Bytes = std::vector<std::uint8_t>;
using P = std::vector<std::int16_t>;

struct Rgb {
    int r, g, b;
};

Rgb At(const WmfPixels& p, double fx, double fy)
{
    const int x = std::clamp(static_cast<int>(fx * p.width), 0, p.width - 1);
    const int y = std::clamp(static_cast<int>(fy * p.height), 0, p.height - 1);
    const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 3;
    return {p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]};
}

bool Dark(Rgb c) { return c.r < 96 && c.g < 96 && c.b < 96; }
bool White(Rgb c) { return c.r > 224 && c.g > 224 && c.b > 224; }

// The share of dark pixels in a box of the picture (fractions of its sides).
double DarkShare(const WmfPixels& p, double left, double top, double right, double bottom)
{
    int dark = 0, all = 0;
    for (int y = static_cast<int>(top * p.height); y < static_cast<int>(bottom * p.height); ++y)
        for (int x = static_cast<int>(left * p.width); x < static_cast<int>(right * p.width); ++x, ++all) {
            const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 3;
            dark += Dark({p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]}) ? 1 : 0;
        }
    return all == 0 ? 0 : static_cast<double>(dark) / all;
}

WmfPixels Play(const Bytes& bytes)
{
    WmfFailure failure;
    std::optional<WmfPixels> pixels = PlayWmf(bytes, failure);
    EXPECT_TRUE(pixels) << failure.reason;
    return pixels ? std::move(*pixels) : WmfPixels{1, 1, 300, {255, 255, 255}};
}

std::string Utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6)), s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12)), s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(WmfPlayer, TextIsDecodedFromTheFontsCharacterSetKeepingTheBytesOfEachCharacter)
{
    const struct {
        const char* name;
        int charset;
        std::string bytes;
        std::string utf8;
        std::vector<int> perCharacter;
    } cases[] = {
        {"ANSI", 0, "caf\xE9", "caf" + Utf8(0xE9), {1, 1, 1, 1}},
        {"default", 1, "\x80", Utf8(0x20AC), {1}},
        {"ANSI, a byte CP1252 leaves out", 0, "a\x81", "a" + Utf8(0xFFFD), {1, 1}},
        {"GB2312", 134, "\xD6\xD0" "a", Utf8(0x4E2D) + "a", {2, 1}},
        {"GB2312 cut inside a character", 134, "a\xD6", "a" + Utf8(0xFFFD), {1, 1}},
        {"Big5", 136, "\xA4\xA4", Utf8(0x4E2D), {2}},
        {"Shift JIS", 128, "\x93\xFA\xB1", Utf8(0x65E5) + Utf8(0xFF71), {2, 1}},
        {"Hangul", 129, "\xC7\xD1", Utf8(0xD55C), {2}},
        {"Russian", 204, "\xC0", Utf8(0x410), {1}},
        {"Greek", 161, "\xE1", Utf8(0x3B1), {1}},
        {"East European", 238, "\x8A", Utf8(0x160), {1}},
        {"Symbol, into the Private Use Area", 2, "a\xB7", Utf8(0xF061) + Utf8(0xF0B7), {1, 1}},
        {"an unknown set, as ANSI", 99, "\xE9", Utf8(0xE9), {1}},
    };
    CWmfTextDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfText text = decoder.Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.charset);
        EXPECT_EQ(text.utf8, c.utf8);
        EXPECT_EQ(text.bytes, c.perCharacter);
    }
}

// A box in the left half of a 400 x 200 window, drawn through each way of mapping it.
TEST(WmfPlayer, LogicalCoordinatesAreMappedThroughWindowViewportAndMappingMode)
{
    const auto box = [](const std::vector<P>& mapping, std::vector<test::WmfPoint> corners) {
        test::WmfWriter wmf = test::WmfWriter::Bare(400, 200, 100, true);
        for (std::size_t i = 0; i < mapping.size(); i += 2)
            wmf.Record(static_cast<std::uint16_t>(mapping[i][0]), mapping[i + 1]);
        wmf.Polygon(corners);
        return wmf.Bytes();
    };
    const std::vector<test::WmfPoint> leftHalf = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"the placeable header's box", box({}, leftHalf)},
        {"a window of its own origin",
         box({{0x020B}, {100, 1000}, {0x020C}, {200, 400}}, {{1000, 100}, {1200, 100}, {1200, 300}, {1000, 300}})},
        {"a window twice as large", box({{0x020C}, {400, 800}}, {{0, 0}, {400, 0}, {400, 400}, {0, 400}})},
        {"a window turned upside down",
         box({{0x020B}, {200, 0}, {0x020C}, {-200, 400}}, {{0, 0}, {200, 0}, {200, 200}, {0, 200}})},
        {"a window moved by OffsetWindowOrg",
         box({{0x020F}, {0, 50}}, {{50, 0}, {250, 0}, {250, 200}, {50, 200}})},
        {"a window halved by ScaleWindowExt",
         box({{0x0410}, {2, 1, 2, 1}}, {{0, 0}, {100, 0}, {100, 100}, {0, 100}})},
        {"MM_TEXT: a logical unit the placeable header's",
         box({{0x0103}, {1}}, leftHalf)},
        {"MM_ISOTROPIC keeps the units square",
         box({{0x0103}, {7}, {0x020C}, {100, 400}}, {{0, 0}, {200, 0}, {200, 200}, {0, 200}})},
        {"MM_LOENGLISH: hundredths of an inch, y up",
         box({{0x0103}, {4}}, {{0, 0}, {200, 0}, {200, -200}, {0, -200}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfPixels p = Play(c.bytes);
        EXPECT_EQ(p.width, 1200);
        EXPECT_EQ(p.height, 600);
        EXPECT_EQ(p.dpi, 300);
        EXPECT_TRUE(Dark(At(p, 0.05, 0.1)));
        EXPECT_TRUE(Dark(At(p, 0.45, 0.9)));
        EXPECT_TRUE(White(At(p, 0.55, 0.1)));
        EXPECT_TRUE(White(At(p, 0.95, 0.9)));
    }
}

TEST(WmfPlayer, ObjectsTakeTheLowestFreeSlotAndBadIndexesAreIgnored)
{
    // Slot 0 a white brush, slot 1 a null pen; slot 0 deleted and taken by a black
    // brush, which selecting 0 then uses. Selecting and deleting past the table does
    // nothing, and an object made when the table is full is not made.
    test::WmfWriter wmf(400, 200, 100, true);
    wmf.Record(0x02FC, {0, -1, 0x00FF, 0}); // white brush -> 0
    wmf.Record(0x02FA, {5, 0, 0, 0, 0});     // null pen -> 1
    wmf.Record(0x01F0, {0});                 // delete 0
    wmf.Record(0x02FC, {0, 0, 0, 0});        // black brush -> 0
    wmf.Record(0x02FC, {0, -1, 0x00FF, 0});  // white brush: the table of two is full
    wmf.Record(0x012D, {1});
    wmf.Record(0x012D, {0});
    wmf.Record(0x012D, {2});
    wmf.Record(0x012D, {-1});
    wmf.Record(0x01F0, {7});
    wmf.Record(0x041B, {200, 200, 0, 0}); // RECTANGLE of the left half
    Bytes bytes = wmf.Bytes();
    bytes[22 + 10] = 2; // the header's objects: two
    const WmfPixels p = Play(bytes);
    EXPECT_TRUE(Dark(At(p, 0.25, 0.5)));
    EXPECT_TRUE(White(At(p, 0.75, 0.5)));
}

TEST(WmfPlayer, TextAdvancesAddUpPastTheSixteenBitCoordinates)
{
    // Characters 3000 units apart from x = 20000 on a window from 20000 to 50000:
    // the sixth lies at 35000, past what 16 bits hold, and each is drawn there.
    test::WmfWriter wmf = test::WmfWriter::Bare(400, 200, 100, true);
    wmf.Record(0x020B, {0, 20000});
    wmf.Record(0x020C, {15000, 30000});
    wmf.Font(-1500);
    wmf.ExtText(20000, 6000, "MMMMMMMMMM", 3000);
    const WmfPixels p = Play(wmf.Bytes());
    for (int i = 0; i < 10; ++i) {
        const double left = (3000.0 * i) / 30000;
        SCOPED_TRACE(i);
        EXPECT_GT(DarkShare(p, left, 0.4, left + 0.04, 0.5), 0.1) << "the character is drawn at its place";
        EXPECT_EQ(DarkShare(p, left + 0.06, 0.3, left + 0.095, 0.6), 0.0) << "nothing between characters";
    }
}

TEST(WmfPlayer, TextIsAlignedAtItsReferencePoint)
{
    // A text of 6 characters 30 units apart, aligned to the point (200, 100).
    const auto aligned = [](std::int16_t align) {
        test::WmfWriter wmf(400, 200, 100, true);
        wmf.Font(-30);
        wmf.Record(0x012E, {align});
        wmf.ExtText(200, 100, "MMMMMM", 30);
        return Play(wmf.Bytes());
    };
    const struct {
        const char* name;
        std::int16_t align;
        double left, top, right, bottom; // where the text lies
    } cases[] = {
        {"left top", 0, 0.5, 0.5, 0.95, 0.65},
        {"right top", 2, 0.05, 0.5, 0.5, 0.65},
        {"centre top", 6, 0.275, 0.5, 0.725, 0.65},
        {"left baseline", 24, 0.5, 0.38, 0.95, 0.5},
        {"left bottom", 8, 0.5, 0.3, 0.95, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfPixels p = aligned(c.align);
        EXPECT_GT(DarkShare(p, c.left + 0.02, c.top, c.right - 0.02, c.bottom), 0.15);
        // All the ink lies in the place, give or take a margin.
        const double top = std::max(0.0, c.top - 0.05), bottom = std::min(1.0, c.bottom + 0.05);
        const double all = DarkShare(p, 0, 0, 1, 1);
        const double left = std::max(0.0, c.left - 0.02), right = std::min(1.0, c.right + 0.02);
        const double inPlace = DarkShare(p, left, top, right, bottom) * (right - left) * (bottom - top);
        EXPECT_LT(all - inPlace, 0.0005) << "no text outside its place";
    }
}

// With TA_UPDATECP the text starts at the current position, which then moves to the
// text's far end (left-aligned) or its start (right-aligned): two texts of three
// characters 30 units apart lie side by side, at 20-110 and 110-200 units.
TEST(WmfPlayer, TextAtTheCurrentPositionMovesIt)
{
    const auto twice = [](std::int16_t align, std::int16_t from) {
        test::WmfWriter wmf(400, 200, 100, true);
        wmf.Font(-30);
        wmf.Record(0x012E, {align});
        wmf.Record(0x0214, {100, from}); // META_MOVETO (y, x)
        wmf.ExtText(0, 0, "MMM", 30);
        wmf.ExtText(0, 0, "MMM", 30);
        return Play(wmf.Bytes());
    };
    const struct {
        const char* name;
        std::int16_t align, from;
    } cases[] = {
        {"left-aligned from 20", 1, 20},
        {"right-aligned from 200", 3, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfPixels p = twice(c.align, c.from);
        EXPECT_GT(DarkShare(p, 0.07, 0.5, 0.25, 0.65), 0.15) << "the text at 20-110";
        EXPECT_GT(DarkShare(p, 0.3, 0.5, 0.48, 0.65), 0.15) << "the text at 110-200";
        EXPECT_EQ(DarkShare(p, 0.53, 0, 1, 1), 0.0);
        EXPECT_EQ(DarkShare(p, 0, 0, 0.04, 1), 0.0);
    }
}

TEST(WmfPlayer, ArcsPiesAndChordsRunCounterClockwiseFromStartToEnd)
{
    // A pie of the top-right quarter of a circle filling the picture (radials to
    // (400, 100) and (200, 0)), then the same with the ends swapped: three quarters.
    const auto pie = [](P ends) {
        test::WmfWriter wmf = test::WmfWriter::Bare(200, 200, 100, true);
        wmf.Record(0x02FC, {0, 0, 0, 0});
        wmf.Select(wmf.NewObject());
        ends.insert(ends.end(), {200, 200, 0, 0});
        wmf.Record(0x081A, ends);
        return Play(wmf.Bytes());
    };
    const WmfPixels quarter = pie({0, 100, 100, 200});
    EXPECT_TRUE(Dark(At(quarter, 0.7, 0.3)));
    EXPECT_TRUE(White(At(quarter, 0.3, 0.3)));
    EXPECT_TRUE(White(At(quarter, 0.3, 0.7)));
    EXPECT_TRUE(White(At(quarter, 0.7, 0.7)));
    const WmfPixels rest = pie({100, 200, 0, 100});
    EXPECT_TRUE(White(At(rest, 0.7, 0.3)));
    EXPECT_TRUE(Dark(At(rest, 0.3, 0.3)));
    EXPECT_TRUE(Dark(At(rest, 0.3, 0.7)));
    EXPECT_TRUE(Dark(At(rest, 0.7, 0.7)));
}

TEST(WmfPlayer, BitmapsAreDrawnEitherWayUpAndABadOneIsSkipped)
{
    test::WmfWriter wmf(400, 200, 100, true);
    wmf.BadBitmap(1000, 1000, 10); // rows missing: skipped
    wmf.BadBitmap(-5, 8, 400);     // a negative width: skipped
    wmf.Bitmap(0, 0, 200, 200, test::WmfWriter::Quarters(20, 20));
    // The same rows stored from the top (a negative height) on the right half.
    std::vector<std::uint8_t> dib = test::WmfWriter::OneBitDib(test::WmfWriter::Quarters(20, 20));
    const std::int32_t topDown = -20;
    std::memcpy(dib.data() + 8, &topDown, 4);
    P params{0x0020, 0x00CC, 0, 20, 20, 0, 0, 200, 200, 0, 200};
    test::WmfWriter::AppendBytes(params, dib);
    wmf.Record(0x0F43, params);
    const WmfPixels p = Play(wmf.Bytes());
    // Quarters: black top left and bottom right. Stored from the top, the rows are the
    // other way up: black bottom left and top right.
    EXPECT_TRUE(Dark(At(p, 0.1, 0.2)));
    EXPECT_TRUE(White(At(p, 0.4, 0.2)));
    EXPECT_TRUE(Dark(At(p, 0.4, 0.8)));
    EXPECT_TRUE(White(At(p, 0.6, 0.2)));
    EXPECT_TRUE(Dark(At(p, 0.6, 0.8)));
    EXPECT_TRUE(Dark(At(p, 0.9, 0.2)));
}

TEST(WmfPlayer, RestoreDcBringsBackTheSavedObjectsAndMapping)
{
    test::WmfWriter wmf(400, 200, 100, true);
    wmf.Record(0x02FC, {0, 0, 0, 0}); // black brush
    wmf.Select(wmf.NewObject());
    wmf.Record(0x02FA, {5, 0, 0, 0, 0}); // null pen
    wmf.Select(wmf.NewObject());
    wmf.Record(0x001E, {});
    wmf.Record(0x02FC, {1, 0, 0, 0}); // null brush
    wmf.Select(wmf.NewObject());
    wmf.Record(0x020C, {100, 100});    // a window four times smaller
    wmf.Record(0x001E, {});
    wmf.Record(0x0127, {-2});          // back to the first state
    wmf.Record(0x041B, {200, 200, 0, 0});
    const WmfPixels p = Play(wmf.Bytes());
    EXPECT_TRUE(Dark(At(p, 0.4, 0.9)));
    EXPECT_TRUE(White(At(p, 0.6, 0.5)));
}

TEST(WmfPlayer, ClipRectanglesKeepTheDrawingInsideAndRestoreDcTakesThemBack)
{
    // A black rectangle over the whole picture after each clip.
    const auto clipped = [](const std::vector<P>& clip) {
        test::WmfWriter wmf(400, 200, 100, true);
        wmf.Record(0x02FC, {0, 0, 0, 0});
        wmf.Select(wmf.NewObject());
        for (std::size_t i = 0; i < clip.size(); i += 2)
            wmf.Record(static_cast<std::uint16_t>(clip[i][0]), clip[i + 1]);
        wmf.Record(0x041B, {200, 400, 0, 0});
        return Play(wmf.Bytes());
    };
    const struct {
        const char* name;
        std::vector<P> clip;
        bool left, right; // dark
    } cases[] = {
        {"IntersectClipRect of the left half", {{0x0416}, {200, 200, 0, 0}}, true, false},
        {"ExcludeClipRect of the left half", {{0x0415}, {200, 200, 0, 0}}, false, true},
        {"a clip taken back by RestoreDC", {{0x001E}, {}, {0x0416}, {200, 200, 0, 0}, {0x0127}, {-1}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WmfPixels p = clipped(c.clip);
        EXPECT_EQ(Dark(At(p, 0.25, 0.5)), c.left);
        EXPECT_EQ(Dark(At(p, 0.75, 0.5)), c.right);
    }
}

TEST(WmfPlayer, SetRop2MixesTheShapesWithThePicture)
{
    // A black left half, then a rectangle over everything in R2_NOT: the picture
    // turned over, white where it was black.
    test::WmfWriter wmf(400, 200, 100, true);
    wmf.Record(0x02FC, {0, 0, 0, 0});
    wmf.Select(wmf.NewObject());
    wmf.Record(0x041B, {200, 200, 0, 0});
    wmf.Record(0x0104, {6});
    wmf.Record(0x041B, {200, 400, 0, 0});
    wmf.Record(0x041F, {0, 0, 10, 10}); // SETPIXEL black, R2_NOT not applying
    const WmfPixels p = Play(wmf.Bytes());
    EXPECT_TRUE(White(At(p, 0.25, 0.5)));
    EXPECT_TRUE(Dark(At(p, 0.75, 0.5)));
    EXPECT_TRUE(Dark(At(p, 10.5 / 400, 10.5 / 200)));
}

TEST(WmfPlayer, AHatchedBrushFillsWithItsLinesAndTheGapsBetween)
{
    test::WmfWriter wmf(400, 200, 100, true);
    wmf.Record(0x0102, {1});               // transparent: the gaps stay white
    wmf.Record(0x02FC, {2, 0, 0, 4});      // hatched black, HS_CROSS
    wmf.Select(wmf.NewObject());
    wmf.Record(0x041B, {200, 400, 0, 0});
    const WmfPixels p = Play(wmf.Bytes());
    const double share = DarkShare(p, 0.1, 0.1, 0.9, 0.9);
    EXPECT_GT(share, 0.1);
    EXPECT_LT(share, 0.5);
}

} // namespace
} // namespace glyph
