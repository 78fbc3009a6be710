// WMF pictures drawn by the program's own metafile player. BM_WmfText_Ratio draws a
// metafile of 1,000 characters of text (20 lines of 50, 4 x 2 inches, drawn at 300
// dpi) and the same text by CDC::ExtTextOut on a canvas of the same size, and
// reports player / context as the counter "ratio" (the target is 3 or less): what
// the player adds is reading the records, decoding the text and mapping it.
// BM_WmfBound draws, for each bound of PictureBudget.h, a metafile just within it:
// the bounds are chosen so that each takes about a second at most.
// BM_WmfLargestPicture loads a few bytes stating a picture 96 inches wide, drawn on
// the most pixels a WMF is drawn on, as a label's picture is loaded: drawn, held as
// a BMP image and turned a quarter.
#include "bench/ProcessCpuClock.h"
#include "objects/PictureImage.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureBudget.h"
#include "platform/image/WmfPlayer.h"
#include "support/WmfWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace glyph;

using Clock = glyph::bench::ProcessCpuClock;

constexpr int kCharacters = 1000;

void PlayOrFail(benchmark::State& state, const std::vector<std::uint8_t>& bytes)
{
    WmfFailure failure;
    const auto pixels = PlayWmf(bytes, failure);
    if (!pixels)
        state.SkipWithError(failure.reason.c_str());
    benchmark::DoNotOptimize(pixels);
}

// The text of test::WmfTextLines drawn straight on a context: 300 dpi of its
// 100 units an inch, 3 pixels a unit.
void DrawSameText()
{
    CDC dc = CDC::CreateColor(1200, 600, kWhite);
    LOGFONT lf;
    lf.lfHeight = -36;
    lf.lfWeight = 700;
    lf.lfFaceName = "Sans";
    CFont font;
    font.CreateFontIndirect(lf);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    for (int line = 0; line * 50 < kCharacters; ++line) {
        std::string text;
        for (int i = line * 50; i < std::min(kCharacters, line * 50 + 50); ++i)
            text.push_back(static_cast<char>('A' + i % 26));
        const std::vector<int> dx(text.size(), 24);
        dc.ExtTextOut(0, (line * 14) % 196 * 3, text, dx);
    }
    // The player hands its pixels over as red, green and blue: so does this side.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(1200) * 600 * 3);
    const unsigned char* data = cairo_image_surface_get_data(dc.GetSurface());
    for (std::size_t i = 0; i < rgb.size() / 3; ++i)
        rgb[3 * i] = data[4 * i + 2], rgb[3 * i + 1] = data[4 * i + 1], rgb[3 * i + 2] = data[4 * i];
    benchmark::DoNotOptimize(rgb);
}

void BM_WmfText_Player(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = test::WmfTextLines(kCharacters);
    for (auto _ : state)
        PlayOrFail(state, bytes);
}
BENCHMARK(BM_WmfText_Player)->Unit(benchmark::kMillisecond);

void BM_WmfText_Context(benchmark::State& state)
{
    for (auto _ : state)
        DrawSameText();
}
BENCHMARK(BM_WmfText_Context)->Unit(benchmark::kMillisecond);

void BM_WmfText_Ratio(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = test::WmfTextLines(kCharacters);
    Clock::duration player{}, context{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlayOrFail(state, bytes);
        const auto t1 = Clock::now();
        DrawSameText();
        const auto t2 = Clock::now();
        player += t1 - t0;
        context += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(player.count()) / static_cast<double>(context.count());
}
BENCHMARK(BM_WmfText_Ratio)->Unit(benchmark::kMillisecond);

// A metafile just within one bound, at its dearest: drawn at 1200 dpi on the most
// pixels a WMF is drawn on where the bound is of pixels.
std::vector<std::uint8_t> WithinBound(int which)
{
    using namespace picture_budget;
    // 2.4 inches square at 1200 dpi: 8.3 million pixels, within kMaxWmfPixels.
    constexpr int kSide = 2880;
    static_assert(std::int64_t{kSide} * kSide <= kMaxWmfPixels);
    switch (which) {
    case 0: { // records: objects made and deleted, the dearest records that draw nothing
        test::WmfWriter wmf(400, 200, 100, true);
        for (std::int64_t i = 0; i + 4 < kMaxWmfRecords; i += 2) {
            wmf.Record(0x02FB, {-20, 0, 0, 0, 400, 0, 0, 0, 0, 'S' | 'a' << 8, 'n' | 's' << 8, 0});
            wmf.Record(0x01F0, {0});
        }
        std::vector<std::uint8_t> bytes = wmf.Bytes();
        bytes[22 + 10] = 1; // one object
        return bytes;
    }
    case 1: { // drawing records: ellipses filling the whole 2.4 inch square picture at 1200 dpi,
              // as many as the painted pixels allow, then small ones
        test::WmfWriter wmf(kSide, kSide, 1200, true);
        wmf.Record(0x02FC, {0, 0, 0, 0});
        wmf.Select(wmf.NewObject());
        const std::int64_t whole = std::int64_t{kSide} * kSide;
        for (std::int64_t i = 0; i < kMaxWmfDrawings; ++i) {
            const bool large = (i + 6) * whole < kMaxWmfPaintedPixels;
            wmf.Record(0x0418, {static_cast<std::int16_t>(large ? kSide : i % (kSide - 800) + 40),
                                static_cast<std::int16_t>(large ? kSide : i % (kSide - 800) + 40),
                                static_cast<std::int16_t>(large ? 0 : i % (kSide - 800)),
                                static_cast<std::int16_t>(large ? 0 : i % (kSide - 800))});
        }
        return wmf.Bytes();
    }
    case 2: { // points and edge pairs: one polygon of as many points as the edge pairs
              // allow, its edges crossing a 2.4 inch square picture at 1200 dpi to and fro,
              // and polylines of the rest
        test::WmfWriter wmf(kSide, kSide, 1200, true);
        wmf.Record(0x02FC, {0, 0, 0, 0});
        wmf.Select(wmf.NewObject());
        wmf.Record(0x02FA, {5, 0, 0, 0, 0}); // the polygon without outline
        wmf.Select(wmf.NewObject());
        const auto zigzag = [](std::int64_t count) {
            std::vector<std::int16_t> points{static_cast<std::int16_t>(count)};
            for (std::int64_t i = 0; i < count; ++i)
                points.insert(points.end(), {static_cast<std::int16_t>(i * 7919 % kSide),
                                             static_cast<std::int16_t>(i * 104729 % kSide)});
            return points;
        };
        const auto polygon = static_cast<std::int64_t>(std::sqrt(static_cast<double>(kMaxWmfEdgePairs)));
        wmf.Record(0x0324, zigzag(polygon));
        wmf.Record(0x02FA, {0, 1, 0, 0, 0});
        wmf.Select(wmf.NewObject());
        // Polylines of short segments, as many as the painted pixels allow.
        std::vector<std::int16_t> polyline{8000};
        for (int i = 0; i < 8000; ++i)
            polyline.insert(polyline.end(), {static_cast<std::int16_t>(i % kSide), static_cast<std::int16_t>(i % 2)});
        for (std::int64_t left = kMaxWmfPoints - polygon, lines = 0; left >= 8000 && lines < 7; left -= 8000, ++lines)
            wmf.Record(0x0325, polyline);
        return wmf.Bytes();
    }
    case 3: { // characters: text in lines over a 2.4 inch square picture at 1200 dpi
        test::WmfWriter wmf(kSide, kSide, 1200, true);
        wmf.Font(-60);
        std::string text;
        for (int i = 0; i < 1000; ++i)
            text.push_back(static_cast<char>('A' + i % 26));
        for (std::int64_t i = 0; i < kMaxWmfCharacters / 1000; ++i)
            wmf.ExtText(0, static_cast<int>(i * 90 % (kSide - 100)), text, 48);
        return wmf.Bytes();
    }
    case 4: { // bitmap pixels: one 24-bit bitmap of them stretched over the picture
        test::WmfWriter wmf(kSide, kSide, 1200, true);
        const int side = static_cast<int>(std::sqrt(static_cast<double>(kMaxWmfBitmapPixels)));
        std::vector<std::uint8_t> dib;
        const auto put = [&](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                dib.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        const std::size_t stride = (static_cast<std::size_t>(side) * 3 + 3) / 4 * 4;
        put(40, 4), put(side, 4), put(side, 4), put(1, 2), put(24, 2);
        put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
        dib.resize(dib.size() + stride * static_cast<std::size_t>(side), 0x80);
        std::vector<std::int16_t> params{0x0020, 0x00CC, 0, static_cast<std::int16_t>(side),
                                         static_cast<std::int16_t>(side), 0, 0, kSide, kSide, 0, 0};
        test::WmfWriter::AppendBytes(params, dib);
        wmf.Record(0x0F43, params);
        return wmf.Bytes();
    }
    default: { // painted pixels: whole-picture fills up to the bound, 2.4 inches square at 1200 dpi
        test::WmfWriter wmf(kSide, kSide, 1200, true);
        const std::int64_t fills = kMaxWmfPaintedPixels / (std::int64_t{kSide} * kSide);
        for (std::int64_t i = 0; i < fills; ++i)
            wmf.Record(0x061D, {0x0062, 0x00FF, kSide, kSide, 0, 0});
        return wmf.Bytes();
    }
    }
}

void BM_WmfBound(benchmark::State& state)
{
    static const char* const kNames[] = {"records", "drawings", "points and edge pairs", "characters",
                                         "bitmap pixels",
                                         "painted pixels"};
    state.SetLabel(kNames[state.range(0)]);
    const std::vector<std::uint8_t> bytes = WithinBound(static_cast<int>(state.range(0)));
    for (auto _ : state)
        PlayOrFail(state, bytes);
}
BENCHMARK(BM_WmfBound)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WmfLargestPicture(benchmark::State& state)
{
    test::WmfWriter wmf(9616, 200, 100, true);
    wmf.Text(0, 0, 100, "Glyphmill");
    const std::vector<std::uint8_t> bytes = wmf.Bytes();
    for (auto _ : state) {
        CImage image;
        if (!image.Decode(bytes, IMAGE_FORMAT_WMF)) {
            state.SkipWithError(image.GetLastError().c_str());
            break;
        }
        CImageObject holder;
        if (!holder.Attach(image.EncodeBmp()) || !holder.Rotate(90)) {
            state.SkipWithError("the picture was not held");
            break;
        }
        state.counters["pixels"] = static_cast<double>(image.GetWidth()) * image.GetHeight();
    }
}
BENCHMARK(BM_WmfLargestPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
