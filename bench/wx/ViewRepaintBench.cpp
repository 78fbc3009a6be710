// Repaints of the editing view's window on an X server (`make bench` runs this under
// xvfb-run), each against the bare window's repaint in the same run:
//   BM_ViewRepaint_Ratio: a full repaint of 500 mixed objects (ms, and the ratio to
//     the bare label's repaint); its ratio to the model drawing the same picture into
//     an image surface (target 1.5 or less); repainting one moved object against the
//     full repaint (target 0.1 or less); "frames": the full repaint in 60 Hz frames
//     (target 1 or less).
//   BM_ViewDragStep_Ratio: one move step of a drag over those 500 objects, all
//     selected, with its repaint, against the bare repaint; "frames" as above.
//   BM_PasteObjects_Ratio: pasting those 500 objects with their variables into an
//     empty label (read, bind, add, repaint), against the bare repaint; "frames"
//     (target 1 or less); undoing the deletion of the 500 pasted objects, with its
//     repaint, against that paste (target 2 or less).
//   BM_ViewCommands_Ratio: align left and bold on those 500 objects, all selected,
//     each with its repaint, against the bare repaint; "frames" for each (target 1 or
//     less); one pass of every command's update rule over the selection against the
//     bare repaint (target 0.1 or less).
#include "document/Document.h"
#include "document/Variable.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditActions.h"
#include "editor/EditorView.h"
#include "editor/ViewCommandTable.h"
#include "editor/ViewPainter.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "platform/gdi/DeviceContext.h"
#include "services/AppOptions.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace glyph;
using Clock = std::chrono::steady_clock;

constexpr int kObjects = 500;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr CSize kClient{1000, 750};

class BenchView : public CEditorView {
public:
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return CDrawTool::GetCurrentShape(); }
};

void AddBound(CGMDoc& doc, std::unique_ptr<CDrawObj> object, const std::string& value)
{
    auto variable = std::make_unique<CVariable>(std::string_view(value));
    object->AddVariable(variable.get());
    doc.AddVariable(std::move(variable));
    doc.AddObject(std::move(object))->RecalcRect();
}

// A 200 x 150 mm label with `count` objects in a grid: rectangles, lines, texts and
// Code 128 barcodes in turn.
void Fill(CGMDoc& doc, int count)
{
    CLabelFormat& format = doc.GetLabelFormat();
    format.m_sizeLabel = {20000, 15000};
    format.m_nHoleKind = 1;
    format.m_nHoleSize = 1500;
    for (int i = 0; i < count; ++i) {
        const int x = 200 + (i % 25) * 790;
        const int y = 200 + (i / 25) * 740;
        switch (i % 4) {
        case 0: {
            auto rect = std::make_unique<CDrawRect>(CRect(x, y, x + 600, y + 500));
            rect->m_bFill = i % 8 == 0 ? 1 : 0;
            doc.AddObject(std::move(rect));
            break;
        }
        case 1:
            doc.AddObject(std::make_unique<CDrawLine>(CRect(x, y + 250, x + 600, y + 250)));
            break;
        case 2: {
            auto text = std::make_unique<CDrawText>(CRect(x, y, x, y));
            text->m_strFaceName = "Liberation Sans";
            text->m_nFontSize = 600;
            AddBound(doc, std::move(text), "T" + std::to_string(i));
            break;
        }
        default: {
            auto barcode = std::make_unique<CDrawBarcode>(CRect(x, y, x + 600, y + 500));
            barcode->SetDefaultFont(&doc);
            AddBound(doc, std::move(barcode), std::to_string(1000 + i));
            break;
        }
        }
    }
}

// Waits until the X server has done everything sent to it.
void SyncDisplay()
{
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
}

void Pump()
{
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
}

// A top-level window with the view's window on a document.
struct Scene {
    explicit Scene(int count)
    {
        Fill(doc, count);
        view.AttachDocument(&doc);
        view.SetActive(true);
        frame = new wxFrame(nullptr, wxID_ANY, "bench"); // wx owns top-level windows
        canvas = new CViewCanvas(frame, view);          // owned by the frame
        canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        frame->SetClientSize(kClient.cx, kClient.cy);
        frame->Show();
        canvas->ZoomTo(ZOOM_FIT);
        for (int i = 0; i < 20; ++i) {
            Pump();
            wxMilliSleep(5);
        }
    }
    ~Scene()
    {
        view.SetViewWindow(nullptr);
        frame->Destroy();
        Pump();
        view.DetachDocument();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Milliseconds from the change to the end of its repaint on the screen.
    double Repaint(const std::function<void()>& change)
    {
        const int before = paints;
        const auto start = Clock::now();
        change();
        canvas->Update();
        while (paints == before)
            Pump();
        SyncDisplay();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    double FullRepaint()
    {
        return Repaint([this] { canvas->Refresh(false); });
    }
    // The same picture drawn by the model into an image surface.
    double ImagePaint()
    {
        const CViewGeometry& g = view.Geometry();
        const auto start = Clock::now();
        CDC dc = CDC::CreateColor(g.GetClientSize().cx, g.GetClientSize().cy);
        dc.SetWindowOrg(g.GetScrollPos());
        view.Paint(dc, CRect(g.GetScrollPos(), g.GetClientSize()), AppOptions().m_nUnit, nullptr);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    CGMDoc doc;
    BenchView view;
    wxFrame* frame = nullptr;
    CViewCanvas* canvas = nullptr;
    int paints = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ViewRepaint_Ratio(benchmark::State& state)
{
    Scene bare(0);
    Scene full(kObjects);
    CDrawObj* moved = full.doc.GetObjectList()[kObjects / 2];
    const CRect home = moved->m_rect;
    std::vector<double> bareMs, fullMs, imageMs, movedMs;
    bool away = false;
    for (auto _ : state) {
        bareMs.push_back(bare.FullRepaint());
        fullMs.push_back(full.FullRepaint());
        imageMs.push_back(full.ImagePaint());
        movedMs.push_back(full.Repaint([&] {
            away = !away;
            CRect to = home;
            if (away)
                to.OffsetRect(300, 200);
            moved->MoveTo(to, &full.view);
        }));
    }
    const double fullMedian = Median(fullMs);
    state.counters["full_ms"] = fullMedian;
    state.counters["ratio"] = fullMedian / Median(bareMs);
    state.counters["to_image"] = fullMedian / Median(imageMs);
    state.counters["moved_to_full"] = Median(movedMs) / fullMedian;
    state.counters["frames"] = fullMedian / kFrameMs;
}
BENCHMARK(BM_ViewRepaint_Ratio)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_ViewDragStep_Ratio(benchmark::State& state)
{
    Scene bare(0);
    Scene full(kObjects);
    full.view.SelectAll();
    CDrawTool::SetCurrentShape(SHAPE_SELECT);
    CDrawTool::ResetDragState();
    // A drag that starts on the first object and holds the mouse.
    const CPoint down = full.view.Geometry().DocToClientRect(full.doc.GetObjectList().front()->m_rect).CenterPoint();
    full.view.OnButtonDown(0, down);
    Pump();
    std::vector<double> bareMs, stepMs;
    int dx = 0;
    for (auto _ : state) {
        bareMs.push_back(bare.FullRepaint());
        dx = dx == 0 ? 3 : 0;
        stepMs.push_back(full.Repaint([&] { full.view.OnMouseMove(0, {down.x + dx, down.y}); }));
    }
    full.view.OnButtonUp(0, {down.x + dx, down.y});
    const double stepMedian = Median(stepMs);
    state.counters["step_ms"] = stepMedian;
    state.counters["ratio"] = stepMedian / Median(bareMs);
    state.counters["frames"] = stepMedian / kFrameMs;
}
BENCHMARK(BM_ViewDragStep_Ratio)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_PasteObjects_Ratio(benchmark::State& state)
{
    Scene bare(0);
    {
        Scene source(kObjects);
        source.view.SelectAll();
        EditCopy(source.view);
    }
    CCommandProcessor& history = CommandProcessorOf(bare.doc);
    const ViewCommandContext context{bare.view, bare.view.Modes(), SHAPE_SELECT};
    const ViewCommandRow& paste = *FindViewCommand(ID_EDIT_PASTE);
    const ViewCommandRow& clear = *FindViewCommand(ID_EDIT_CLEAR);
    std::vector<double> bareMs, pasteMs, undoDeleteMs;
    for (auto _ : state) {
        bareMs.push_back(bare.FullRepaint());
        pasteMs.push_back(bare.Repaint([&] { RunViewCommand(paste, context); }));
        RunViewCommand(clear, context);
        bare.FullRepaint();
        undoDeleteMs.push_back(bare.Repaint([&] { history.Undo(); }));
        history.Undo(); // the paste
        bare.FullRepaint();
    }
    const double pasteMedian = Median(pasteMs);
    state.counters["paste_ms"] = pasteMedian;
    state.counters["ratio"] = pasteMedian / Median(bareMs);
    state.counters["frames"] = pasteMedian / kFrameMs;
    state.counters["undo_delete_to_paste"] = Median(undoDeleteMs) / pasteMedian;
}
BENCHMARK(BM_PasteObjects_Ratio)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ViewCommands_Ratio(benchmark::State& state)
{
    Scene bare(0);
    Scene full(kObjects);
    full.view.SelectAll();
    CDrawTool::SetCurrentShape(SHAPE_SELECT);
    // The first object is the primary one; move it so that align left moves the rest.
    const ViewCommandContext context{full.view, full.view.Modes(), SHAPE_SELECT};
    const ViewCommandRow& alignLeft = *FindViewCommand(ID_ALIGN_LEFT);
    const ViewCommandRow& bold = *FindViewCommand(ID_FORMAT_BOLD);
    CCommandProcessor& history = CommandProcessorOf(full.doc);
    std::vector<double> bareMs, alignMs, boldMs, updateMs;
    int enabled = 0;
    for (auto _ : state) {
        bareMs.push_back(bare.FullRepaint());
        alignMs.push_back(full.Repaint([&] { RunViewCommand(alignLeft, context); }));
        boldMs.push_back(full.Repaint([&] { RunViewCommand(bold, context); }));
        const auto start = Clock::now();
        for (const ViewCommandRow& row : ViewCommandRows())
            enabled += UpdateViewCommand(row, context).enabled ? 1 : 0;
        updateMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Back to the starting state, outside the measure.
        history.Undo();
        history.Undo();
        full.FullRepaint();
    }
    benchmark::DoNotOptimize(enabled);
    const double bareMedian = Median(bareMs);
    state.counters["align_ms"] = Median(alignMs);
    state.counters["align_ratio"] = Median(alignMs) / bareMedian;
    state.counters["align_frames"] = Median(alignMs) / kFrameMs;
    state.counters["bold_ms"] = Median(boldMs);
    state.counters["bold_ratio"] = Median(boldMs) / bareMedian;
    state.counters["bold_frames"] = Median(boldMs) / kFrameMs;
    state.counters["update_to_bare"] = Median(updateMs) / bareMedian;
}
BENCHMARK(BM_ViewCommands_Ratio)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("no display: run under xvfb-run\n");
        return 0;
    }
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    wxApp::SetInstance(new wxApp()); // wx owns the application object
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    {
        wxEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
