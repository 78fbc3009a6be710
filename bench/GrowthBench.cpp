// How the cost of two paths grows with their input: a small and a large input timed
// in one run, each the best of a few runs of the thread's CPU time. A cost that grows
// with the square of the input shows as a ratio far above the inputs' ratio.
//
// BM_CodePageBadBytes_Growth: decoding 1 MB of bytes that are no character against
// 64 KB (16 times the bytes); "ratio" = large / small (linear is 16, the target is 40
// or less; a square would be 256).
// BM_DocumentOpenClose_Growth: opening and closing a document of 200,000 objects
// bound to one variable against one of 20,000 (ten times the objects); "ratio" =
// large / small (linear is 10, the target is 15 or less; a square would be 100).
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/FontsEnum.h"
#include "document/Variable.h"
#include "objects/DrawRect.h"
#include "platform/CodePage.h"
#include "support/RatioTiming.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace glyph;

void BM_CodePageBadBytes_Growth(benchmark::State& state)
{
    const auto text = [](std::size_t bytes) { return std::string(bytes, '\x80'); };
    // Sixteen small texts touch as much memory as the large one, so the caches favour
    // neither size.
    const std::vector<std::string> smalls(16, text(64 * 1024));
    const std::string large = text(1024 * 1024);
    double small = 0, big = 0;
    for (auto _ : state) {
        small = test::BestSeconds(7, [&] {
                    for (const std::string& s : smalls)
                        benchmark::DoNotOptimize(FromCodePage(s));
                }) / 16;
        big = test::BestSeconds(7, [&] { benchmark::DoNotOptimize(FromCodePage(large)); });
    }
    state.counters["small_ms"] = small * 1e3;
    state.counters["large_ms"] = big * 1e3;
    state.counters["ratio"] = big / small;
}
BENCHMARK(BM_CodePageBadBytes_Growth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DocumentOpenClose_Growth(benchmark::State& state)
{
    RegisterCatalogFontService();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glyph-bench-growth-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](int count) {
        CGMDoc doc;
        CVariable* shared = doc.AddVariable(std::make_unique<CVariable>(std::string_view("1")));
        for (int i = 0; i < count; ++i)
            doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 100, 100)))->AddVariable(shared);
        const std::string path = (folder / (std::to_string(count) + ".gmd")).string();
        OnSaveDocument(doc, path);
        return path;
    };
    // Ten small documents held at once take as much memory as one large one.
    const auto openAndClose = [](const std::string& path, int documents) {
        std::vector<CGMDoc> docs(static_cast<std::size_t>(documents));
        for (CGMDoc& doc : docs)
            OnOpenDocument(doc, path);
        for (CGMDoc& doc : docs)
            doc.DeleteContents();
    };
    const std::string smallFile = write(20000), largeFile = write(200000);
    double small = 0, big = 0;
    for (auto _ : state) {
        small = test::BestSeconds(5, [&] { openAndClose(smallFile, 10); }) / 10;
        big = test::BestSeconds(5, [&] { openAndClose(largeFile, 1); });
    }
    std::filesystem::remove_all(folder);
    state.counters["small_ms"] = small * 1e3;
    state.counters["large_ms"] = big * 1e3;
    state.counters["ratio"] = big / small;
}
BENCHMARK(BM_DocumentOpenClose_Growth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
