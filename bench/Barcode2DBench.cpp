// The two-dimensional symbologies against libzint, in one run: each benchmark times
// our renderer (data to finished bitmap) and zint (data to module matrix, with the
// symbol created and deleted as a caller would) on the same data, alternately, and
// reports both mean times and the ratio ours / zint. Like the linear comparisons
// their names end in _Ratio: `glyphbench --benchmark_filter=Ratio` runs them all.
#include "barcode/SymbolRender.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <chrono>
#include <functional>
#include <string>

namespace glyph {
namespace {

using Clock = std::chrono::steady_clock;

std::string SampleText(std::size_t length)
{
    static const std::string kText =
        "Glyphmill label 2024-06-01, lot A-1742, 500 pcs; ship to: Warehouse 7, Dock 3. "
        "Best before 2025-12-31. Batch 0099812374651 checked by QA team (pass). ";
    std::string text;
    while (text.size() < length)
        text += kText;
    text.resize(length);
    return text;
}

bool ZintEncode(int symbology, int option1, int option2, int option3, const std::string& data)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->option_1 = option1;
    symbol->option_2 = option2;
    symbol->option_3 = option3;
    symbol->input_mode = DATA_MODE;
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    benchmark::DoNotOptimize(symbol->encoded_data[0][0]);
    ZBarcode_Delete(symbol);
    return result < ZINT_ERROR;
}

void Compare(benchmark::State& state, const std::function<bool()>& ours, const std::function<bool()>& zint)
{
    if (!ours() || !zint()) {
        state.SkipWithError("encoding failed");
        return;
    }
    Clock::duration oursTime{};
    Clock::duration zintTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ours());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(zint());
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        zintTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / n;
    const double zintUs = std::chrono::duration<double, std::micro>(zintTime).count() / n;
    state.counters["ours_us"] = oursUs;
    state.counters["zint_us"] = zintUs;
    state.counters["ratio"] = oursUs / zintUs;
}

void BM_QrCode100BytesLevelM_Ratio(benchmark::State& state)
{
    const std::string data = SampleText(100);
    Compare(
        state,
        [&] { return SymRenderQrCode(data.data(), static_cast<int>(data.size()), 1, 1, 0, 0, 0).has_value(); },
        [&] { return ZintEncode(BARCODE_QRCODE, 2, 0, 0, data); });
}
BENCHMARK(BM_QrCode100BytesLevelM_Ratio);

void BM_DataMatrix50Bytes_Ratio(benchmark::State& state)
{
    const std::string data = SampleText(50);
    Compare(
        state,
        [&] { return SymRenderDataMatrix(data.data(), static_cast<int>(data.size()), 0, 1, 0, 0, 0).has_value(); },
        [&] { return ZintEncode(BARCODE_DATAMATRIX, -1, 0, DM_SQUARE, data); });
}
BENCHMARK(BM_DataMatrix50Bytes_Ratio);

void BM_Pdf417200Bytes_Ratio(benchmark::State& state)
{
    const std::string data = SampleText(200);
    Compare(
        state,
        [&] {
            return SymRenderPdf417(data.data(), static_cast<int>(data.size()), 0, 0, -1, 0, 0, 1, 3, 0, 0)
                .has_value();
        },
        [&] { return ZintEncode(BARCODE_PDF417, -1, 0, 0, data); });
}
BENCHMARK(BM_Pdf417200Bytes_Ratio);

} // namespace
} // namespace glyph
