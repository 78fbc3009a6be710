// Print jobs of the ZPL driver against the cost of only delivering their bytes. The
// label holds a serial the program counts, shown as a text in a resident font and as
// a native Code 128, so every label is its own label format.
//
// BM_ZplJob_Ratio: 10,000 labels into the memory sink against writing the same bytes
//   to a file with write(2), one label format per call. Counter "ratio" = best job /
//   best write (the target is 3 or less).
// BM_ZplJob_Heap: the heap in use between batches, beside the sink's buffer, for
//   1,000 and 10,000 labels. Counter "growth_kib" = the difference (the target is at
//   most 1024).
// BM_ZplCupsJob_Ratio: 1,000 labels through a private scheduler's socket queue against
//   sending the same bytes as one raw libcups job, each timed until the scheduler has
//   taken the job. Counter "ratio" = the median of job / the raw job sent right after
//   it (the target is 1.5 or less); job_ms and raw_ms are the best times.
#include "DriverTestDocument.h"

#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/PrintProgress.h"
#include "printing/PrinterCatalog.h"
#include "printing/Printer.h"
#include "printing/PrnProcessor.h"
#include "support/CupsFixture.h"

#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

constexpr int kDpi = 203;

// A 50 x 30 mm ZPL label: "Lot " and a program-counted serial as a resident-font
// text, and the serial as a Code 128 with the printer's interpretation line.
class SerialLabel {
public:
    SerialLabel() : m_job(PL_ZPL, kDpi)
    {
        CDrawBarcode& barcode = m_job.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4500, 1800), "000001");
        CVariable* serial = barcode.GetVariables().front();
        serial->m_nSerialMode = SERIALMODE_PRINTED;
        CDrawText& text = m_job.AddText(CRect(300, 2000, 4500, 2600), "Zebra Font A", 900, "Lot ");
        text.AddVariable(serial);
    }

    CGMDoc& Doc() { return m_job.doc; }

    // The job into a sink of the caller's, as the driver runs it.
    void PrintTo(CPrinter& sink, int labels) { m_job.PrintTo(sink, labels); }

    std::string Print(int labels)
    {
        std::vector<std::uint8_t> bytes;
        CMemoryPrinter sink(bytes);
        PrintTo(sink, labels);
        return {bytes.begin(), bytes.end()};
    }

private:
    test::DriverDocument m_job;
};

// The stream cut after each label format's "^XZ" (the header's and each label's).
std::vector<std::string_view> LabelFormats(std::string_view stream)
{
    std::vector<std::string_view> formats;
    std::size_t start = 0;
    for (std::size_t end = stream.find("^XZ"); end != std::string_view::npos; end = stream.find("^XZ", start)) {
        std::size_t stop = end + 3;
        if (stop < stream.size() && stream[stop] == '\n')
            ++stop;
        formats.push_back(stream.substr(start, stop - start));
        start = stop;
    }
    if (start < stream.size())
        formats.push_back(stream.substr(start));
    return formats;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ZplJob_Ratio(benchmark::State& state)
{
    constexpr int kLabels = 10000;
    SerialLabel label;
    const std::string stream = label.Print(kLabels);
    const std::vector<std::string_view> formats = LabelFormats(stream);
    char path[] = "/tmp/glyph-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    unlink(path);

    // The best time of each side: a busy machine slows single runs, not the best one.
    Clock::duration jobTime = Clock::duration::max(), writeTime = Clock::duration::max();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        bytes.clear();
        const auto t0 = Clock::now();
        CMemoryPrinter sink(bytes);
        label.PrintTo(sink, kLabels);
        const auto t1 = Clock::now();
        for (const std::string_view format : formats)
            benchmark::DoNotOptimize(::write(fd, format.data(), format.size()));
        const auto t2 = Clock::now();
        jobTime = std::min(jobTime, t1 - t0);
        writeTime = std::min(writeTime, t2 - t1);
        state.PauseTiming();
        if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
            state.SkipWithError("the file does not reset");
        state.ResumeTiming();
    }
    ::close(fd);
    if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != stream)
        state.SkipWithError("the job wrote other bytes than the reference");
    state.counters["job_ms"] = Seconds(jobTime) * 1e3;
    state.counters["write_ms"] = Seconds(writeTime) * 1e3;
    state.counters["formats"] = static_cast<double>(formats.size());
    state.counters["ratio"] = Seconds(jobTime) / Seconds(writeTime);
}
BENCHMARK(BM_ZplJob_Ratio)->Iterations(7)->Unit(benchmark::kMillisecond);

// Samples the heap in use after every batch of a job, less the sink's buffer.
class HeapSampler : public IPrintProgress {
public:
    explicit HeapSampler(const std::vector<std::uint8_t>& buffer) : m_buffer(buffer) {}
    static long long InUse()
    {
        const struct mallinfo2 info = ::mallinfo2();
        return static_cast<long long>(info.uordblks + info.hblkhd);
    }
    void Sample()
    {
        peak = std::max(peak, InUse() - static_cast<long long>(m_buffer.capacity()));
    }
    void BeginJob(const PrintStatusTexts&) override { Sample(); }
    void SetPageText(const std::string&) override { Sample(); }
    bool Pump() override { return true; }
    bool IsAborted() const override { return false; }
    void EndJob() override { Sample(); }
    void BeginPort(const std::string&, int) override {}
    void SetPortPercent(int) override {}
    void EndPort() override {}
    bool ChooseOutputFile(std::string&) override { return false; }

    long long peak = 0;

private:
    const std::vector<std::uint8_t>& m_buffer;
};

// The most heap in use at a batch boundary of a job, above what was in use before it.
long long JobHeap(SerialLabel& label, int labels)
{
    std::vector<std::uint8_t> bytes;
    HeapSampler sampler(bytes);
    SetPrintProgress(&sampler);
    const long long before = HeapSampler::InUse();
    CMemoryPrinter sink(bytes);
    label.PrintTo(sink, labels);
    SetPrintProgress(nullptr);
    return sampler.peak - before;
}

void BM_ZplJob_Heap(benchmark::State& state)
{
    SerialLabel label;
    label.Print(10); // caches and tables the first job fills
    long long small = 0, large = 0;
    for (auto _ : state) {
        small = JobHeap(label, 1000);
        large = JobHeap(label, 10000);
    }
    state.counters["heap_1000_kib"] = static_cast<double>(small) / 1024;
    state.counters["heap_10000_kib"] = static_cast<double>(large) / 1024;
    state.counters["growth_kib"] = static_cast<double>(large - small) / 1024;
}
BENCHMARK(BM_ZplJob_Heap)->Iterations(1)->Unit(benchmark::kMillisecond);

// One raw job of the queue with all bytes in one write.
bool SendRawJob(const std::string& queue, const std::string& bytes)
{
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), "raw", 0, nullptr);
    if (id <= 0)
        return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), id, "raw", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return false;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
        return false;
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

void BM_ZplCupsJob_Ratio(benchmark::State& state)
{
    constexpr int kLabels = 1000;
    test::RawJobListener listener;
    test::CupsScheduler cups;
    cups.AddQueue(test::SocketQueue("label", listener));
    if (!cups.Start()) {
        state.SkipWithError(cups.ErrorText().c_str());
        return;
    }
    CPrinterEnum printers;
    CupsQueueInfo queue;
    queue.name = "label";
    printers.AddQueues({queue});
    SetApplicationPrinters(&printers);

    SerialLabel label;
    CGMDoc& doc = label.Doc();
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_strPrinterName = "label";
    format.m_nCopies = 1;
    CPrnProcessor& driver = *doc.GetPrinterDriver();
    auto printJob = [&] {
        format.m_nQuantity = kLabels;
        const bool ok = driver.BeginPrint(true) && driver.Print("label", false);
        driver.EndPrint();
        return ok;
    };
    if (!printJob()) {
        state.SkipWithError("the job does not reach the queue");
        return;
    }
    const std::string stream = listener.WaitForJob().value_or("");

    // The scheduler shares a busy machine: each job is compared with the raw job sent
    // right after it, and the middle of those ratios counts.
    Clock::duration jobTime = Clock::duration::max(), rawTime = Clock::duration::max();
    std::vector<double> ratios;
    bool ok = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ok = printJob() && ok;
        const auto t1 = Clock::now();
        ok = listener.WaitForJob().value_or("") == stream && ok;
        const auto t2 = Clock::now();
        ok = SendRawJob("label", stream) && ok;
        const auto t3 = Clock::now();
        ok = listener.WaitForJob().value_or("") == stream && ok;
        jobTime = std::min(jobTime, t1 - t0);
        rawTime = std::min(rawTime, t3 - t2);
        ratios.push_back(Seconds(t1 - t0) / Seconds(t3 - t2));
    }
    SetApplicationPrinters(nullptr);
    if (!ok)
        state.SkipWithError("a job did not arrive whole");
    state.counters["job_ms"] = Seconds(jobTime) * 1e3;
    state.counters["raw_ms"] = Seconds(rawTime) * 1e3;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_ZplCupsJob_Ratio)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
