// The program opening a document in its windows, measured from outside as a whole
// process: exec of `glyphmill /dde file` on an X server with a window manager until
// its main window is mapped and the process has used no CPU for 0.5 s. The moment
// counted is the last one at which the process still used CPU (the quiet half second
// is not counted). Each open is paired with an empty start (`glyphmill` alone) right
// before it, since the machine may be shared. The start's splash window stays up for
// a second; hiding it repaints what it covered, and when that costs a clock tick of
// CPU time the moment counted is the splash's end.
//
// `make bench` runs this under tests/support/with-display.sh (Xvfb and openbox).
//
// BM_WindowedOpen/500, /20000: a ZPL label of that many objects (rectangles, lines,
//   resident-font texts and Code 128 symbols in turn) on a private scheduler's ZPL
//   queue. "ready_ms" is the median open, "empty_ms" the median empty start,
//   "ratio" the median of open / empty start over the pairs (the targets on a quiet
//   machine: 500 ms and 2 s, the empty start no slower). "empty_cpu_ms" and
//   "ready_cpu_ms" are the CPU time the processes used until then, steadier on a
//   shared machine. GLYPH_BENCH_PROGRAM names another glyphmill to time.
#include "DriverTestDocument.h"

#include "document/DocumentFile.h"
#include "document/LabelFormat.h"
#include "objects/DrawBarcode.h"
#include "support/CupsFixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

constexpr auto kQuiet = std::chrono::milliseconds(500);
constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kGiveUp = std::chrono::seconds(120);

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A label of `count` objects in a grid of 2 x 1 cm cells: box, line, text in the
// printer's resident font A, Code 128, in turn.
void SaveDocument(const std::string& path, int count)
{
    const int columns = 50;
    const int rows = (count + columns - 1) / columns;
    test::DriverDocument label(PL_ZPL, 203);
    CLabelFormat& format = label.doc.GetLabelFormat();
    format.m_strPrinterName = "label";
    format.m_sizeLabel = {columns * 2000 + 200, rows * 1000 + 200};
    for (int i = 0; i < count; ++i) {
        const int x = 100 + (i % columns) * 2000;
        const int y = 100 + (i / columns) * 1000;
        const CRect cell(x, y, x + 1800, y + 800);
        switch (i % 4) {
        case 0: label.AddBox(cell, 20); break;
        case 1: label.AddLine(CRect(x, y, x + 1800, y + 20), 0, 20); break;
        case 2: label.AddText(cell, "Zebra Font A", 900, "T" + std::to_string(100000 + i)); break;
        default: label.AddBarcode(SYM_CODE128, cell, std::to_string(100000 + i)); break;
        }
    }
    OnSaveDocument(label.doc, path);
}

// Process CPU time (user + system) in clock ticks, or nothing once it has ended.
std::optional<long> CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 3 && field == "Z")
            return std::nullopt;
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// True when a viewable top-level window of the process is on the screen (the window
// manager's client list, with the clients' _NET_WM_PID).
bool WindowMapped(Display* display, pid_t pid)
{
    const Atom clients = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clients, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr)
        return false;
    bool mapped = false;
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count && !mapped; ++i) {
        unsigned char* value = nullptr;
        unsigned long n = 0;
        if (XGetWindowProperty(display, windows[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                               &value) == Success &&
            value != nullptr) {
            if (n == 1 && static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(value)) == pid) {
                XWindowAttributes attributes;
                mapped = XGetWindowAttributes(display, windows[i], &attributes) &&
                         attributes.map_state == IsViewable;
            }
            XFree(value);
        }
    }
    XFree(data);
    return mapped;
}

// A window may go between reading the client list and reading its properties (the
// previous run's, ended at once): such errors are ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct Quiet {
    double ms = -1;    // until the last moment it used CPU
    double cpuMs = -1; // CPU time used by then (user and system)
};

// Starts the program in a home of its own; answers when it was mapped and quiet, or
// -1. The process is ended afterwards.
Quiet OpenUntilQuiet(Display* display, const std::string& home, const std::vector<std::string>& arguments)
{
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool drop = false;
        for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="})
            drop = drop || entry.rfind(name, 0) == 0;
        if (!drop)
            env.push_back(entry);
    }
    for (const char* entry : {"HOME=", "XDG_CONFIG_HOME=/config", "XDG_DATA_HOME=/data", "XDG_RUNTIME_DIR=/run"}) {
        const std::string text = entry;
        const auto eq = text.find('=');
        env.push_back(text.substr(0, eq + 1) + home + text.substr(eq + 1));
    }
    std::filesystem::create_directories(home + "/run");
    env.push_back("NO_AT_BRIDGE=1");
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return {};
    Quiet result;
    bool mapped = false;
    long lastTicks = -1;
    auto lastBusy = start;
    while (Clock::now() - start < kGiveUp) {
        std::this_thread::sleep_for(kPoll);
        const auto now = Clock::now();
        const std::optional<long> ticks = CpuTicks(pid);
        if (!ticks)
            break;
        if (*ticks != lastTicks) {
            lastTicks = *ticks;
            lastBusy = now;
        }
        mapped = mapped || WindowMapped(display, pid);
        if (mapped && now - lastBusy >= kQuiet) {
            result.ms = Milliseconds(lastBusy - start);
            result.cpuMs = 1000.0 * static_cast<double>(lastTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
            break;
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_WindowedOpen(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(IgnoreXError);
    if (display == nullptr) {
        state.SkipWithError("no display: run under tests/support/with-display.sh");
        return;
    }
    test::RawJobListener listener;
    test::CupsScheduler cups;
    cups.AddQueue(test::SocketQueue("label", listener, "Zebra ZM400 (203 dpi)"));
    if (!cups.Start()) {
        state.SkipWithError(cups.ErrorText().c_str());
        XCloseDisplay(display);
        return;
    }
    char pattern[] = "/tmp/glyph-bench-open-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        XCloseDisplay(display);
        return;
    }
    const std::string folder = pattern;
    const std::string document = folder + "/label.gmd";
    SaveDocument(document, objects);
    const char* other = std::getenv("GLYPH_BENCH_PROGRAM");
    const std::string program = other != nullptr && *other != '\0' ? other : GLYPH_BUILD_DIR "/glyphmill";
    std::vector<double> empty, opened, ratios, emptyCpu, openedCpu;
    bool ok = true;
    for (auto _ : state) {
        const Quiet e = OpenUntilQuiet(display, folder + "/home", {program});
        const Quiet o = OpenUntilQuiet(display, folder + "/home", {program, "/dde", document});
        ok = ok && e.ms > 0 && o.ms > 0;
        empty.push_back(e.ms);
        opened.push_back(o.ms);
        ratios.push_back(o.ms / e.ms);
        emptyCpu.push_back(e.cpuMs);
        openedCpu.push_back(o.cpuMs);
    }
    std::filesystem::remove_all(folder);
    XCloseDisplay(display);
    if (!ok) {
        state.SkipWithError("a start was never mapped and quiet");
        return;
    }
    state.counters["empty_ms"] = Median(empty);
    state.counters["ready_ms"] = Median(opened);
    state.counters["ratio"] = Median(ratios);
    // CPU time is steadier than the clock on a shared machine.
    state.counters["empty_cpu_ms"] = Median(emptyCpu);
    state.counters["ready_cpu_ms"] = Median(openedCpu);
}
BENCHMARK(BM_WindowedOpen)->Arg(500)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
