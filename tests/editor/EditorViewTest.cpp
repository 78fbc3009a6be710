#include "document/Document.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "objects/DrawRect.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace glyph {
namespace {

// A window that records what the view invalidates.
class RecordingWindow : public IViewWindow {
public:
    void InvalidateClient(const CRect& rect) override { rects.push_back(rect); }
    void InvalidateAll() override { ++all; }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void ShowCursor(int id) override { cursor = id; }
    std::vector<CRect> rects;
    int all = 0;
    bool captured = false;
    int cursor = -1;
};

class TestView : public CEditorView {
public:
    using CEditorView::CEditorView;
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }
};

// A document with three rectangles shown at 100 % in a 800 x 600 window.
class EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            objects.push_back(doc.AddObject(std::make_unique<CDrawRect>(CRect(1000 * i, 1000, 1000 * i + 500, 1500))));
        view.AttachDocument(&doc);
        view.Geometry().SetResolution(96, 96);
        view.Geometry().SetClientSize({800, 600});
        view.Geometry().SetZoom(100);
        view.Geometry().UpdateScrollSizes();
    }
    void TearDown() override { view.DetachDocument(); }

    CRect Plain(int i) const
    {
        CRect r = view.Geometry().DocToClientRect(objects[static_cast<std::size_t>(i)]->GetRect());
        r.InflateRect(1, 1);
        return r;
    }
    CRect WithHandles(int i) const
    {
        CRect r = Plain(i);
        r.InflateRect(kHandleMargin, kHandleMargin);
        return r;
    }

    CGMDoc doc;
    std::vector<CDrawObj*> objects;
    RecordingWindow window;
    TestView view{&window};
};

TEST_F(EditorViewTest, InvalObjGrowsBySelectionHandlesOnlyInTheActiveView)
{
    view.Selection() = {objects[1]};
    view.InvalObj(objects[1]);
    view.InvalObj(objects[0]);
    view.SetActive(true); // repaints the selection with handles
    view.InvalObj(objects[1]);
    view.InvalObj(objects[0]);
    EXPECT_EQ(window.rects, (std::vector<CRect>{Plain(1), Plain(0), WithHandles(1), WithHandles(1), Plain(0)}));
}

TEST_F(EditorViewTest, HintsRepaintByKind)
{
    view.SetActive(true);
    view.Selection() = {objects[0], objects[2]};
    std::vector<CDrawObj*> list{objects[1], objects[2]};

    struct Row {
        const char* name;
        std::function<void()> send;
        int all;
        std::vector<CRect> rects;
        std::vector<CDrawObj*> selectionAfter;
    };
    const std::vector<Row> rows = {
        {"0 whole view", [&] { doc.UpdateAllViews(nullptr, VIEWHINT_ALL); }, 1, {}, {objects[0], objects[2]}},
        {"1 one object", [&] { doc.UpdateAllViews(nullptr, VIEWHINT_OBJECT, objects[1]); }, 0, {Plain(1)},
         {objects[0], objects[2]}},
        {"2 without a list: the selection", [&] { doc.UpdateAllViews(nullptr, VIEWHINT_OBJECTS); }, 0,
         {WithHandles(0), WithHandles(2)}, {objects[0], objects[2]}},
        {"2 with a list", [&] { doc.UpdateAllViews(nullptr, VIEWHINT_OBJECTS, list); }, 0,
         {Plain(1), WithHandles(2)}, {objects[0], objects[2]}},
        {"3 deselects the list", [&] { doc.UpdateAllViews(nullptr, VIEWHINT_DESELECT, list); }, 0,
         {Plain(1), WithHandles(2)}, {objects[0]}},
        {"3 with the view's own selection does nothing",
         [&] { doc.UpdateAllViews(nullptr, VIEWHINT_DESELECT, view.GetSelection()); }, 0, {}, {objects[0], objects[2]}},
        {"3 without a list does nothing", [&] { doc.UpdateAllViews(nullptr, VIEWHINT_DESELECT); }, 0, {},
         {objects[0], objects[2]}},
        {"4 does nothing", [&] { doc.UpdateAllViews(nullptr, 4, objects[1]); }, 0, {}, {objects[0], objects[2]}},
        {"the sender is skipped", [&] { doc.UpdateAllViews(&view, VIEWHINT_ALL); }, 0, {}, {objects[0], objects[2]}},
    };
    for (const Row& row : rows) {
        window = RecordingWindow{};
        view.Selection() = {objects[0], objects[2]};
        row.send();
        EXPECT_EQ(window.all, row.all) << row.name;
        EXPECT_EQ(window.rects, row.rects) << row.name;
        EXPECT_EQ(view.GetSelection(), row.selectionAfter) << row.name;
    }
}

TEST_F(EditorViewTest, ActivationRepaintsTheSelectionOnlyWhenTheStateChanges)
{
    view.SetActive(true);
    EXPECT_TRUE(window.rects.empty()); // nothing selected
    view.Selection() = {objects[2]};
    view.SetActive(true);
    EXPECT_TRUE(window.rects.empty());
    view.SetActive(false); // the handles drawn so far are covered
    EXPECT_EQ(window.rects, std::vector<CRect>{WithHandles(2)});
    EXPECT_FALSE(view.IsActiveView());
}

// A whole net-selection drag in client pixels through the view's own mouse handling:
// the window holds the capture, the band is repainted where it was and where it is,
// and the button up selects what the band encloses.
TEST_F(EditorViewTest, ANetDragInClientPixelsSelectsWhatItEncloses)
{
    CDrawTool::SetCurrentShape(SHAPE_SELECT);
    CDrawTool::ResetDragState();
    view.SetActive(true);
    const CRect box = view.Geometry().DocToClientRect(CRect(-200, 800, 1700, 1700)); // objects 0 and 1
    EXPECT_EQ(view.OnButtonDown(0, box.TopLeft()), 0);
    EXPECT_TRUE(window.captured);
    view.OnMouseMove(0, box.CenterPoint());
    const CRect half = view.RubberBandRect(*view.GetRubberBand());
    window.rects.clear();
    view.OnMouseMove(0, box.BottomRight());
    const CRect full = view.RubberBandRect(*view.GetRubberBand());
    EXPECT_EQ(window.rects, (std::vector<CRect>{half, full}));
    EXPECT_EQ(full, CRect(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1));

    window.rects.clear();
    view.OnButtonUp(0, box.BottomRight());
    EXPECT_FALSE(view.GetRubberBand().has_value());
    EXPECT_FALSE(window.captured);
    EXPECT_FALSE(view.HasCapture());
    EXPECT_EQ(view.GetSelection(), (std::vector<CDrawObj*>{objects[0], objects[1]}));
    EXPECT_NE(std::find(window.rects.begin(), window.rects.end(), full), window.rects.end());
}

TEST_F(EditorViewTest, TheViewLeavesItsDocumentWhenDetached)
{
    EXPECT_EQ(doc.GetViews().size(), 1u);
    view.DetachDocument();
    EXPECT_TRUE(doc.GetViews().empty());
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(window.all, 0);
}

} // namespace
} // namespace glyph
