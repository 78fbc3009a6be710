// One move step of a drag over 500 selected objects (the command made, executed and
// merged into the drag's open move) against moving the same objects by MoveTo
// directly. BM_MoveStep_Ratio times both in one loop and reports step / MoveTo as
// the counter "ratio" (the target is 3 or less).
#include "document/Document.h"
#include "document/DocumentView.h"
#include "editor/CommandOps.h"
#include "editor/CommandProcessor.h"
#include "editor/DragCommands.h"
#include "objects/DrawRect.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace glyph;

constexpr int kObjects = 500;

// An active view whose selection is every object of its document.
class SelectAllView : public IDocumentView {
public:
    explicit SelectAllView(CGMDoc& doc) : m_doc(doc)
    {
        doc.AddView(this);
        m_selection = doc.GetObjectList();
    }
    ~SelectAllView() override { m_doc.RemoveView(this); }
    CSize ClientToDocSize(CSize pixels) const override { return pixels; }
    CPoint DocToLogical(CPoint point) const override { return point; }
    CRect DocToLogicalRect(const CRect& rect) const override { return rect; }
    void InvalObj(CDrawObj*) override {}
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }
    bool IsActiveView() const override { return true; }
    bool IsSelected(const CDrawObj*) const override { return true; }
    bool IsPrimarySelection(const CDrawObj* object) const override { return object == m_selection.front(); }
    void RemoveFromSelection(CDrawObj*) override {}
    void OnUpdate(IDocumentView*, int, CDrawObj*) override {}
    CGMDoc* GetDocument() const override { return &m_doc; }
    const std::vector<CDrawObj*>& GetSelection() const override { return m_selection; }

private:
    CGMDoc& m_doc;
    std::vector<CDrawObj*> m_selection;
};

void BM_MoveStep_Ratio(benchmark::State& state)
{
    CGMDoc doc;
    for (int i = 0; i < kObjects; ++i)
        doc.AddObject(std::make_unique<CDrawRect>(CRect(i * 10, 0, i * 10 + 100, 100)));
    SelectAllView view(doc);
    CCommandProcessor& history = CommandProcessorOf(doc);
    const std::vector<CDrawObj*> objects = doc.GetObjectList();

    Clock::duration stepTime{}, moveTime{};
    int direction = 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        history.SubmitMerging(std::make_unique<CMoveCommand>(IDS_CMD_MOVE, OP_MOVE, &view, direction, 0));
        const auto t1 = Clock::now();
        for (CDrawObj* object : objects) {
            CRect r = object->m_rect;
            r.OffsetRect(direction, 0);
            object->MoveTo(r, nullptr);
        }
        const auto t2 = Clock::now();
        stepTime += t1 - t0;
        moveTime += t2 - t1;
        direction = -direction;
    }
    const auto ns = [&](Clock::duration d) {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
               static_cast<double>(state.iterations());
    };
    state.counters["step_ns"] = ns(stepTime);
    state.counters["moveto_ns"] = ns(moveTime);
    state.counters["ratio"] = ns(stepTime) / ns(moveTime);
    state.counters["entries"] = history.GetCount();
}

BENCHMARK(BM_MoveStep_Ratio);

} // namespace
