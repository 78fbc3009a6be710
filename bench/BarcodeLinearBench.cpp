// Linear symbols at one-dot modules: ours against libzint encoding the same data and
// rendering its bitmap. The *_Ratio benchmarks time both in the same loop and report
// ours / zint as the counter "ratio" (the target is 0.5 or less).
#include "barcode/SymbolRender.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCode128Data = "GLYPHMILL-2024-00042"; // 20 characters
constexpr const char* kEan13Data = "590123412345";
constexpr int kHeight = 50;

glyph::SymbolBitmap OursCode128()
{
    return glyph::SymRenderCode128(glyph::C128_AUTO, kCode128Data, 1, 0, kHeight, 0, 0, 0);
}

glyph::SymbolBitmap OursEan13()
{
    return glyph::SymRenderEanUpc(glyph::SYM_EAN13, kEan13Data, 0, 1, 0, kHeight, 0, 0, glyph::SYM_TEXT_DIGITS);
}

// zint's whole road from data to a raster bitmap, at one pixel per module.
int ZintRender(int symbology, const char* data, bool text)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->scale = 0.5f; // raster output draws 2 pixels per module at scale 1
    symbol->height = kHeight;
    symbol->show_hrt = text ? 1 : 0;
    ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(data),
                               static_cast<int>(std::strlen(data)), 0);
    return symbol->bitmap_width;
}

int ZintCode128() { return ZintRender(BARCODE_CODE128, kCode128Data, false); }
int ZintEan13() { return ZintRender(BARCODE_EANX, kEan13Data, true); }

void BM_Code128_Ours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OursCode128());
}
void BM_Code128_Zint(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZintCode128());
}
void BM_Ean13_Ours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OursEan13());
}
void BM_Ean13_Zint(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZintEan13());
}

// Times both renderers alternately, so that both see the same machine state.
template <typename Ours, typename Zint>
void RunRatio(benchmark::State& state, Ours ours, Zint zint)
{
    Clock::duration oursTime{}, zintTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ours());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(zint());
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        zintTime += t2 - t1;
    }
    const auto ns = [&](Clock::duration d) {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
               static_cast<double>(state.iterations());
    };
    state.counters["ours_ns"] = ns(oursTime);
    state.counters["zint_ns"] = ns(zintTime);
    state.counters["ratio"] = ns(oursTime) / ns(zintTime);
}

void BM_Code128_Ratio(benchmark::State& state) { RunRatio(state, OursCode128, ZintCode128); }
void BM_Ean13_Ratio(benchmark::State& state) { RunRatio(state, OursEan13, ZintEan13); }

BENCHMARK(BM_Code128_Ours);
BENCHMARK(BM_Code128_Zint);
BENCHMARK(BM_Code128_Ratio);
BENCHMARK(BM_Ean13_Ours);
BENCHMARK(BM_Ean13_Zint);
BENCHMARK(BM_Ean13_Ratio);

} // namespace
