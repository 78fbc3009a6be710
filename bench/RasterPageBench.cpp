// A 1,000-label job of 100 x 60 mm labels at 203 dpi (a serial as Code 128 and as
// text, and a box; each label made by the program) through the raster printer into
// a memory sink, against rendering the same objects for the same labels with
// CreateMonoBitmap alone (the fixed box once, as the job does). BM_RasterPage_Ratio
// reports job / rendering as the counter "ratio" (the target is 2 or less): what the
// page adds is blitting, reading its rows and writing them.
#include "bench/ProcessCpuClock.h"
#include "DriverTestDocument.h"
#include "barcode/Symbology.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/Printer.h"
#include "printing/PrnProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = glyph::bench::ProcessCpuClock;

using namespace glyph;

constexpr int kLabels = 1000;

std::unique_ptr<test::DriverDocument> MakeDocument()
{
    auto job = std::make_unique<test::DriverDocument>(PL_RASTER, 203);
    job->doc.GetLabelFormat().m_sizeLabel = {10000, 6000};
    CDrawBarcode& barcode = job->AddSerialBarcode(SYM_CODE128, CRect(500, 2000, 9000, 4500), "000001");
    // The text shows the serial after an empty constant.
    job->AddText(CRect(500, 500, 6000, 1500), "Liberation Sans", 1200, "").AddVariable(barcode.GetVariables()[0]);
    job->AddBox(CRect(200, 200, 9800, 5800), 50);
    return job;
}

// The objects rendered as the job renders them: the fixed ones once, the others for
// every label (the job has classified them).
std::size_t RenderOnly(CGMDoc& doc)
{
    std::size_t pixels = 0;
    for (int i = 0; i < kLabels; ++i) {
        CLabelNo label;
        label.m_nIndex = i;
        doc.GetPrinterDriver()->GetLabelNo(&label);
        for (CDrawObj* object : doc.GetObjectList()) {
            if (i > 0 && object->m_nVariability == VARIABILITY_FIXED)
                continue;
            const CMonoBitmap bitmap = object->CreateMonoBitmap(&label);
            pixels += static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
        }
    }
    return pixels;
}

void BM_RasterPage_Ratio(benchmark::State& state)
{
    const std::unique_ptr<test::DriverDocument> job = MakeDocument();
    CGMDoc& doc = job->doc;
    Clock::duration jobTime{}, renderTime{};
    // One buffer for every run, so that the job's bytes land in memory already touched.
    std::vector<std::uint8_t> buffer;
    std::size_t bytes = 0;
    {
        // A run first that is not measured: the buffer's pages, the fonts and the
        // symbol tables are then ready, as they are for every job after the first.
        CMemoryPrinter sink(buffer);
        job->PrintTo(sink, kLabels);
        benchmark::DoNotOptimize(RenderOnly(doc));
    }
    for (auto _ : state) {
        buffer.clear();
        CMemoryPrinter sink(buffer);
        const auto t0 = Clock::now();
        job->PrintTo(sink, kLabels);
        bytes = buffer.size();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(RenderOnly(doc));
        const auto t2 = Clock::now();
        jobTime += t1 - t0;
        renderTime += t2 - t1;
    }
    const auto ms = [&](Clock::duration d) {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) / 1000.0 /
               static_cast<double>(state.iterations());
    };
    state.counters["job_ms"] = ms(jobTime);
    state.counters["render_ms"] = ms(renderTime);
    state.counters["ratio"] = ms(jobTime) / ms(renderTime);
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_RasterPage_Ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
