// The program printing from its command line without a display, as a whole process,
// against `lp -o raw` sending the same bytes to the same queue of a private
// scheduler. Each run is timed from the start of the process until it has ended and
// the queue's socket has received the whole job.
//
// BM_CommandLinePrint_Ratio/1: `glyphmill /p` of a one-label ZPL document (the
//   target is 1.5 or less).
// BM_CommandLinePrint_Ratio/10000: the same document with -q10000 (the target is 2.0
//   or less).
// Counter "ratio" = the median of each program run / the lp run right after it;
// glyphmill_ms and lp_ms are the best times, exit_ratio the median ratio of the times
// until each process ended. GLYPH_BENCH_PROGRAM names another glyphmill to time.
#include "DriverTestDocument.h"

#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "support/CupsFixture.h"
#include "support/ProgramChild.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string ProgramPath()
{
    const char* other = std::getenv("GLYPH_BENCH_PROGRAM");
    return other != nullptr && *other != '\0' ? other : GLYPH_BUILD_DIR "/glyphmill";
}

// Starts the program with the arguments; the environment is this process's without a
// display, with HOME in `home`. Answers the process id, or -1.
pid_t Start(const std::vector<std::string>& arguments, const std::string& home)
{
    std::vector<std::string> env = test::ChildEnvironment(home);
    const std::vector<char*> envp = test::ExecList(env);
    std::vector<std::string> args = arguments;
    const std::vector<char*> argv = test::ExecList(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Timed {
    bool ok = false;
    Clock::duration exited{};   // until the process ended (status 0)
    Clock::duration delivered{}; // until it ended and the queue received the job
    std::string job;
};

Timed Run(const std::vector<std::string>& arguments, const std::string& home, test::RawJobListener& listener)
{
    Timed timed;
    const auto start = Clock::now();
    const pid_t pid = Start(arguments, home);
    if (pid < 0)
        return timed;
    int status = -1;
    const bool ended = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    timed.exited = Clock::now() - start;
    const auto job = listener.WaitForJob();
    timed.delivered = Clock::now() - start;
    timed.ok = ended && job.has_value();
    timed.job = job.value_or("");
    return timed;
}

// A 50 x 30 mm ZPL label for the queue "label": a resident-font text and a Code 128,
// both with a printed serial, so every label is its own label format.
void SaveDocument(const std::string& path)
{
    test::DriverDocument label(PL_ZPL, 203);
    CLabelFormat& format = label.doc.GetLabelFormat();
    format.m_strPrinterName = "label";
    format.m_nQuantity = 1;
    format.m_nCopies = 1;
    CDrawBarcode& barcode = label.AddSerialBarcode(SYM_CODE128, CRect(300, 300, 4500, 1800), "000001");
    barcode.GetVariables().front()->m_nSerialMode = SERIALMODE_PRINTED;
    CDrawText& text = label.AddText(CRect(300, 2000, 4500, 2600), "Zebra Font A", 900, "Lot ");
    text.AddVariable(barcode.GetVariables().front());
    OnSaveDocument(label.doc, path);
}

void BM_CommandLinePrint_Ratio(benchmark::State& state)
{
    const int labels = static_cast<int>(state.range(0));
    test::RawJobListener listener;
    test::CupsScheduler cups;
    cups.AddQueue(test::SocketQueue("label", listener, "Zebra ZM400 (203 dpi)"));
    if (!cups.Start()) {
        state.SkipWithError(cups.ErrorText().c_str());
        return;
    }
    char pattern[] = "/tmp/glyph-bench-cl-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string home = pattern;
    const std::string document = home + "/label.gmd";
    const std::string bytes = home + "/label.zpl";
    SaveDocument(document);
    const std::vector<std::string> glyphmill = {ProgramPath(), "/p", document, "-q" + std::to_string(labels)};
    const std::vector<std::string> lp = {"/usr/bin/lp", "-s", "-d", "label", "-o", "raw", bytes};

    // The program's first job gives the bytes that lp sends.
    const Timed first = Run(glyphmill, home, listener);
    if (!first.ok) {
        state.SkipWithError("the program's job does not reach the queue");
        std::filesystem::remove_all(home);
        return;
    }
    std::ofstream(bytes, std::ios::binary) << first.job;

    // The scheduler shares a busy machine: each run is compared with the lp run right
    // after it, and the middle of those ratios counts.
    Clock::duration best = Clock::duration::max(), bestLp = Clock::duration::max();
    std::vector<double> ratios, exitRatios;
    bool ok = true;
    for (auto _ : state) {
        const Timed ours = Run(glyphmill, home, listener);
        const Timed theirs = Run(lp, home, listener);
        ok = ok && ours.ok && theirs.ok && ours.job == first.job && theirs.job == first.job;
        best = std::min(best, ours.delivered);
        bestLp = std::min(bestLp, theirs.delivered);
        ratios.push_back(Milliseconds(ours.delivered) / Milliseconds(theirs.delivered));
        exitRatios.push_back(Milliseconds(ours.exited) / Milliseconds(theirs.exited));
    }
    std::filesystem::remove_all(home);
    if (!ok)
        state.SkipWithError("a job did not arrive whole");
    auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                         values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["glyphmill_ms"] = Milliseconds(best);
    state.counters["lp_ms"] = Milliseconds(bestLp);
    state.counters["ratio"] = median(ratios);
    state.counters["exit_ratio"] = median(exitRatios);
    state.counters["job_kib"] = static_cast<double>(first.job.size()) / 1024;
}
BENCHMARK(BM_CommandLinePrint_Ratio)->Arg(1)->Arg(10000)->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace
