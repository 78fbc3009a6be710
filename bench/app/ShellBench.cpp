// The shell's windows on an X server (`make bench` runs this under xvfb-run), each
// against a bare wx frame in the same run:
//   BM_ShellStart_Ratio: a start of the toolkit with the main window made and shown
//     with what the start looks up (registration, printers, label stock, fonts,
//     options) until its first idle event, against a start with a bare frame until its
//     first idle (target 2 or less).
//   BM_ShellSettled_Ratio: the same start, then opening a document of 20,000 objects
//     (texts and Code 128 symbols, each with a variable of its own) until the frame's
//     next idle event, against the start alone; "settled_ms" is the whole (target 1.5 s).
//   BM_ShellRedraw_Ratio: a redraw of the main window holding a document of 500
//     objects (one editing view), against the redraw of a bare frame of the same size;
//     "frames": that redraw in 60 Hz frames (target 1 or less).
#include "app/wx/GMDocument.h"
#include "app/wx/GlyphmillApp.h"
#include "app/wx/MainFrame.h"
#include "dialogs/wx/ShellHooks.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace glyph;
using Clock = std::chrono::steady_clock;

constexpr int kObjects = 500;
constexpr double kFrameMs = 1000.0 / 60.0;

void SyncDisplay()
{
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
}

// Runs events until `done` holds.
void PumpUntil(const std::function<bool()>& done)
{
    while (!done()) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

// Destroys a top-level window at once (wx deletes it at the next idle time), so that
// nothing refers to the document manager the next start replaces.
void DestroyNow(wxWindow* frame)
{
    frame->Destroy();
    wxTheApp->ProcessIdle();
    PumpUntil([] { return !wxTheApp->Pending(); });
}

double Milliseconds(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from a fresh start of the toolkit to the first idle event of the frame
// that `make` shows. The start runs in a child process, so every run starts the
// toolkit anew; the child ends at once at that idle event.
double StartUntilFirstIdle(bool shell, const std::string& document = {})
{
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        wxApp::SetInstance(shell ? new CGMApp() : new wxApp()); // wx owns the application object
        int argc = 1;
        char name[] = "glyphbench_app";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            ::_exit(2);
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        wxFrame* frame = nullptr;
        if (shell) {
            frame = static_cast<CGMApp&>(*wxTheApp).CreateMainWindow();
        } else {
            frame = new wxFrame(nullptr, wxID_ANY, "bare"); // wx owns top-level windows
            frame->Maximize(true);
            frame->Show();
        }
        bool idle = false;
        frame->Bind(wxEVT_IDLE, [&idle](wxIdleEvent& event) {
            idle = true;
            event.Skip();
        });
        PumpUntil([&] { return idle; });
        if (!document.empty()) {
            if (!static_cast<CGMApp&>(*wxTheApp).OpenDocumentFile(document))
                ::_exit(3);
            idle = false;
            PumpUntil([&] { return idle; });
        }
        SyncDisplay();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = Milliseconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
}

void BM_ShellStart_Ratio(benchmark::State& state)
{
    std::vector<double> bareMs, shellMs;
    for (auto _ : state) {
        bareMs.push_back(StartUntilFirstIdle(false));
        shellMs.push_back(StartUntilFirstIdle(true));
    }
    if (std::min(*std::min_element(bareMs.begin(), bareMs.end()), *std::min_element(shellMs.begin(), shellMs.end())) < 0) {
        state.SkipWithError("a start failed");
        return;
    }
    state.counters["start_ms"] = Median(shellMs);
    state.counters["ratio"] = Median(shellMs) / Median(bareMs);
}
BENCHMARK(BM_ShellStart_Ratio)->Iterations(10)->Unit(benchmark::kMillisecond);

// A document of 20,000 objects saved once per run: texts and Code 128 symbols on a
// large label, each bound to a variable of its own.
std::string LargeDocument(const std::filesystem::path& folder)
{
    const std::string path = (folder / "large.gmd").string();
    CGMDoc doc;
    doc.GetLabelFormat().m_sizeLabel = {100000, 100000};
    for (int i = 0; i < 20000; ++i) {
        const int x = 200 + (i % 100) * 990;
        const int y = 200 + (i / 100) * 490;
        auto variable = std::make_unique<CVariable>(VARKIND_CONSTANT);
        variable->m_strValue = "V" + std::to_string(100000 + i);
        CVariable* bound = doc.AddVariable(std::move(variable));
        std::unique_ptr<CDrawObj> object;
        if (i % 2 == 0) {
            auto text = std::make_unique<CDrawText>(CRect(x, y, x + 900, y + 400));
            text->m_strFaceName = "Liberation Sans";
            object = std::move(text);
        } else {
            auto barcode = std::make_unique<CDrawBarcode>(CRect(x, y, x + 900, y + 400));
            barcode->m_nSymbology = SYM_CODE128;
            object = std::move(barcode);
        }
        object->AddVariable(bound);
        doc.AddObject(std::move(object));
    }
    return OnSaveDocument(doc, path) ? path : std::string();
}

void BM_ShellSettled_Ratio(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("glyph-settled-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string document = LargeDocument(folder);
    std::vector<double> emptyMs, settledMs;
    for (auto _ : state) {
        emptyMs.push_back(StartUntilFirstIdle(true));
        settledMs.push_back(StartUntilFirstIdle(true, document));
    }
    std::filesystem::remove_all(folder);
    if (document.empty() || std::min(*std::min_element(emptyMs.begin(), emptyMs.end()),
                                      *std::min_element(settledMs.begin(), settledMs.end())) < 0) {
        state.SkipWithError("a start failed");
        return;
    }
    state.counters["settled_ms"] = Median(settledMs);
    state.counters["ratio"] = Median(settledMs) / Median(emptyMs);
}
BENCHMARK(BM_ShellSettled_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

// The toolkit of this process, started by the first benchmark that needs windows
// here (the start benchmark starts it in its children only).
CGMApp& App()
{
    static bool started = [] {
        wxApp::SetInstance(new CGMApp()); // wx owns the application object
        int argc = 1;
        char name[] = "glyphbench_app";
        char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv);
    }();
    static_cast<void>(started);
    return static_cast<CGMApp&>(*wxTheApp);
}

// Counts the paint events a window gets.
struct PaintCounter {
    explicit PaintCounter(wxWindow* window)
    {
        window->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    }
    int paints = 0;
};

// Milliseconds from asking the window to redraw to the end of its paint on the screen.
double Redraw(wxWindow* window, PaintCounter& counter)
{
    const int before = counter.paints;
    const auto start = Clock::now();
    window->Refresh(false);
    window->Update();
    PumpUntil([&] { return counter.paints != before; });
    SyncDisplay();
    return Milliseconds(start);
}

void BM_ShellRedraw_Ratio(benchmark::State& state)
{
    CMainFrame* frame = App().CreateMainWindow();
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    // The new document takes the default stock: no chooser waits for a person.
    GetShellHooks().chooseLabelStock = nullptr;
    auto* document = static_cast<CGMDocument*>(App().GetDocManager()->CreateDocument("", wxDOC_NEW));
    CGMDoc& doc = document->Doc();
    doc.GetLabelFormat().m_sizeLabel = {20000, 15000};
    for (int i = 0; i < kObjects; ++i) {
        const CRect cell(200 + (i % 25) * 790, 200 + (i / 25) * 740, 800 + (i % 25) * 790, 700 + (i / 25) * 740);
        if (i % 2 == 0) {
            doc.AddObject(std::make_unique<CDrawRect>(cell));
            continue;
        }
        auto text = std::make_unique<CDrawText>(cell);
        text->m_strFaceName = "Liberation Sans";
        text->m_nFontSize = 600;
        doc.AddObject(std::move(text))->RecalcRect();
    }
    document->UpdateAllViews();
    // The view's window is the child frame's drawing window.
    wxWindow* canvas = nullptr;
    for (wxWindow* child : document->GetFirstView()->GetFrame()->GetChildren())
        if (!canvas || child->GetSize().GetWidth() * child->GetSize().GetHeight() >
                           canvas->GetSize().GetWidth() * canvas->GetSize().GetHeight())
            canvas = child;
    auto* bare = new wxFrame(nullptr, wxID_ANY, "bare"); // wx owns top-level windows
    auto* plain = new wxWindow(bare, wxID_ANY);          // owned by the frame
    bare->SetClientSize(canvas->GetSize());
    bare->Show();
    PaintCounter canvasPaints(canvas);
    PaintCounter plainPaints(plain);
    PumpUntil([] { return !wxTheApp->Pending(); });

    std::vector<double> bareMs, shellMs;
    for (auto _ : state) {
        bareMs.push_back(Redraw(plain, plainPaints));
        shellMs.push_back(Redraw(canvas, canvasPaints));
    }
    state.counters["redraw_ms"] = Median(shellMs);
    state.counters["ratio"] = Median(shellMs) / Median(bareMs);
    state.counters["frames"] = Median(shellMs) / kFrameMs;
    document->Modify(false);
    App().GetDocManager()->CloseDocuments(true);
    DestroyNow(bare);
    DestroyNow(frame);
}
BENCHMARK(BM_ShellRedraw_Ratio)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("no display: run under xvfb-run\n");
        return 0;
    }
    // The user's folders in a temporary place: the start registers and reads there.
    char pattern[] = "/tmp/glyph-shellbench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::filesystem::path home = pattern;
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    // No accessibility bus on the test server: GTK would wait for one at every start.
    setenv("NO_AT_BRIDGE", "1", 1);
    CSettingsStore::Global().SetPath((home / "config" / "Glyphmill.ini").string());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (wxTheApp) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    std::filesystem::remove_all(home);
    return 0;
}
