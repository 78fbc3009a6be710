// Opening and closing a large document against reading its bytes.
//
// BM_DocumentOpen_Ratio: a document of 200,000 objects, texts in a system font and
// Code 128 symbols in turn, each bound to a variable of its own, saved once; then
// OnOpenDocument + DeleteContents against read(2) of the whole file. Counter "ratio"
// = best open / best read (the target is 20 or less).
// BM_DocumentOpen_Peak: the same open in a child process; counter "peak_ratio" =
// (the child's peak resident size - the peak of a child that does nothing, the
// program's base) / the file's size (the target is 3 or less).
//
// GLYPH_BENCH_LOAD_DOCUMENT=path makes the document at that path (only when it is
// missing) and keeps it, so that a profiler can run the child alone on it:
//   GLYPH_BENCH_OPEN_ONLY=path heaptrack glyphbench --benchmark_filter=BM_DocumentOpen_Child
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/FontsEnum.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

constexpr int kObjects = 200000;

// A document path given by the environment: made when missing, never removed.
const char* KeptDocumentPath() { return std::getenv("GLYPH_BENCH_LOAD_DOCUMENT"); }

// The document file, made once per run.
const std::string& DocumentPath()
{
    static const std::string path = [] {
        RegisterCatalogFontService();
        const char* kept = KeptDocumentPath();
        if (kept != nullptr && std::filesystem::exists(kept))
            return std::string(kept);
        const std::string file = kept != nullptr ? std::string(kept)
                                                 : (std::filesystem::temp_directory_path() /
                                                    ("glyph-bench-load-" + std::to_string(::getpid()) + ".gmd"))
                                                       .string();
        CGMDoc doc;
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_sizeLabel = {10000, 10000};
        for (int i = 0; i < kObjects; ++i) {
            const int x = (i % 40) * 240;
            const int y = (i / 40 % 40) * 240;
            auto variable = std::make_unique<CVariable>(VARKIND_CONSTANT);
            variable->m_strValue = "V" + std::to_string(100000 + i);
            CVariable* bound = doc.AddVariable(std::move(variable));
            if (i % 2 == 0) {
                auto text = std::make_unique<CDrawText>(CRect(x, y, x + 2000, y + 300));
                text->m_strFaceName = "Arial";
                text->AddVariable(bound);
                doc.AddObject(std::move(text));
            } else {
                auto barcode = std::make_unique<CDrawBarcode>(CRect(x, y, x + 3000, y + 1000));
                barcode->m_nSymbology = SYM_CODE128;
                barcode->AddVariable(bound);
                doc.AddObject(std::move(barcode));
            }
        }
        OnSaveDocument(doc, file);
        return file;
    }();
    return path;
}

struct FileRemover {
    ~FileRemover()
    {
        if (KeptDocumentPath() == nullptr)
            std::remove(DocumentPath().c_str());
    }
};

std::size_t ReadWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
    return done;
}

void OpenAndClose(const std::string& path, bool& ok, std::size_t& objects)
{
    CGMDoc doc;
    ok = OnOpenDocument(doc, path);
    objects = doc.GetObjectList().size();
    doc.DeleteContents();
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_DocumentOpen_Ratio(benchmark::State& state)
{
    static FileRemover remover;
    const std::string& path = DocumentPath();
    Clock::duration openTime = Clock::duration::max(), readTime = Clock::duration::max();
    bool ok = true;
    std::size_t objects = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        OpenAndClose(path, ok, objects);
        const auto t1 = Clock::now();
        bytes = ReadWhole(path);
        const auto t2 = Clock::now();
        openTime = std::min(openTime, t1 - t0);
        readTime = std::min(readTime, t2 - t1);
    }
    if (!ok || objects != static_cast<std::size_t>(kObjects))
        state.SkipWithError("the document did not open whole");
    state.counters["open_ms"] = Seconds(openTime) * 1e3;
    state.counters["read_ms"] = Seconds(readTime) * 1e3;
    state.counters["file_mb"] = static_cast<double>(bytes) / 1e6;
    state.counters["ratio"] = Seconds(openTime) / Seconds(readTime);
}
BENCHMARK(BM_DocumentOpen_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

// Run in a child process of its own (BM_DocumentOpen_Peak starts it with the
// document's path in the environment, or an empty one for the program's base).
constexpr const char* kChildVariable = "GLYPH_BENCH_OPEN_ONLY";

// A figure of this process in KiB from /proc/self/status: "VmHWM: %ld kB" the peak
// resident size since it started (exec included), "VmRSS: %ld kB" the present one.
long StatusKib(const char* format)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, format, &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

void BM_DocumentOpen_Child(benchmark::State& state)
{
    const std::string path = std::getenv(kChildVariable);
    for (auto _ : state) {
        if (path.empty())
            continue;
        RegisterCatalogFontService();
        bool ok = false;
        std::size_t objects = 0;
        OpenAndClose(path, ok, objects);
    }
    // The resident size once the document is closed, then the peak (the last
    // field of the csv line, which BM_DocumentOpen_Peak reads).
    state.counters["closed_kib"] = static_cast<double>(StatusKib("VmRSS: %ld kB"));
    state.counters["peak_kib"] = static_cast<double>(StatusKib("VmHWM: %ld kB"));
}
const bool g_childRegistered =
    std::getenv(kChildVariable) != nullptr &&
    benchmark::RegisterBenchmark("BM_DocumentOpen_Child", BM_DocumentOpen_Child)->Iterations(1) != nullptr;

// The peak resident size in KiB of this program run as the child for the path (its
// own image from exec on, as the child reports it).
long ChildPeakKib(const std::string& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv(kChildVariable, path.c_str(), 1);
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl("/proc/self/exe", "glyphbench", "--benchmark_filter=BM_DocumentOpen_Child",
                "--benchmark_format=csv", nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // The counter is the last field of the benchmark's csv line.
    const std::size_t line = output.find("\"BM_DocumentOpen_Child");
    const std::size_t comma = output.rfind(',', output.find('\n', line));
    return line == std::string::npos || comma == std::string::npos ? -1 : std::atol(output.c_str() + comma + 1);
}

void BM_DocumentOpen_Peak(benchmark::State& state)
{
    static FileRemover remover;
    const std::string& path = DocumentPath();
    long base = 0, open = 0;
    for (auto _ : state) {
        base = ChildPeakKib("");
        open = ChildPeakKib(path);
    }
    const double file = static_cast<double>(std::filesystem::file_size(path));
    if (base < 0 || open < 0)
        state.SkipWithError("a child process failed");
    state.counters["base_mb"] = static_cast<double>(base) * 1024 / 1e6;
    state.counters["open_mb"] = static_cast<double>(open) * 1024 / 1e6;
    state.counters["file_mb"] = file / 1e6;
    state.counters["peak_ratio"] = (static_cast<double>(open - base) * 1024) / file;
}
BENCHMARK(BM_DocumentOpen_Peak)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
