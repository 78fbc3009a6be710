/*
 * Drives a real frame whose client is a CViewCanvas over the fixture's view and document, checking
 * zoom-to-fit on resizing, scrolled versus repainted pixels, rotations and units, a simulated
 * rectangle drag with arrow moves and Ctrl+Z, and the order of double-click events. SetUp attaches
 * the document to the view before building the canvas and binds the view's commands and two
 * accelerators to the frame. TearDown unhooks the view from its window before destroying the
 * frame, then detaches the document. It also resets the global unit and tool state, which outlive
 * each test.
 */
#include "GuiTestSupport.h"

#include "document/Document.h"
#include "editor/CommandProcessor.h"
#include "editor/DrawTool.h"
#include "editor/EditorView.h"
#include "editor/wx/CommandIds.h"
#include "editor/wx/ViewCanvas.h"
#include "editor/wx/ViewCommands.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

class TestView : public CEditorView {
public:
    // Records each object the view asks to edit instead of opening anything, so the double-click
    // test can check which object reached it.
    bool EditObjectProperties(CDrawObj* object) override
    {
        edited.push_back(object);
        return false;
    }
    // Reads the static current tool, which the drag test sets with CDrawTool::SetCurrentShape.
    int GetCurrentToolShape() const override { return CDrawTool::GetCurrentShape(); }
    std::vector<CDrawObj*> edited;
};

// A frame whose client is the view's window, on a 100 x 70 mm label with a hole,
// a rectangle and a text.
class ViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_sizeLabel = {10000, 7000};
        format.m_nHoleKind = 2;
        format.m_nHoleSize = 1500;
        CDrawObj* rect = doc.AddObject(std::make_unique<CDrawRect>(CRect(800, 800, 3800, 2800)));
        auto text = std::make_unique<CDrawText>(CRect(5000, 1000, 9000, 2000));
        text->m_strFaceName = "Liberation Sans";
        text->m_nFontSize = 1200;
        doc.AddObject(std::move(text));
        view.AttachDocument(&doc);
        // The rectangle starts selected.
        view.Selection() = {rect};
        view.SetActive(true);

        frame = new wxFrame(nullptr, wxID_ANY, "view"); // wx owns top-level windows
        canvas = new CViewCanvas(frame, view);          // owned by the frame
        // The frame stands for the main frame: Ctrl+Z and Ctrl+Y reach the view's undo
        // and redo as the menu's accelerators do.
        BindViewCommands(*frame, view);
        wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'Z', WxCommandId(57643)}, {wxACCEL_CTRL, 'Y', WxCommandId(57644)}};
        frame->SetAcceleratorTable(wxAcceleratorTable(2, keys));
        // Counts fit callbacks so the resize test can see that a refit happened.
        canvas->SetOnFit([this] { ++fits; });
        frame->SetClientSize(800, 600);
        frame->Show();
        // Fitting after Show uses the client size set just above.
        canvas->ZoomTo(ZOOM_FIT);
        test::Settle();
    }
    void TearDown() override
    {
        // Cleared before Destroy so the view keeps no pointer to the canvas being destroyed;
        // Settle(2) lets the pending destruction run.
        view.SetViewWindow(nullptr);
        frame->Destroy();
        test::Settle(2);
        view.DetachDocument();
        // Unit and tool are global, so later tests start from unit 0, the select tool and no drag.
        AppOptions().m_nUnit = 0;
        CDrawTool::SetCurrentShape(SHAPE_SELECT);
        CDrawTool::ResetDragState();
    }

    // A label point on the screen.
    wxPoint Screen(CPoint doc) const
    {
        // A zero-size rectangle at the point maps to a single client position, its top-left, which
        // is then turned into screen coordinates.
        const CRect r = view.Geometry().DocToClientRect(CRect(doc, doc));
        return canvas->ClientToScreen(wxPoint(r.left, r.top));
    }

    CGMDoc doc;
    TestView view;
    wxFrame* frame = nullptr;
    CViewCanvas* canvas = nullptr;
    int fits = 0;
};

TEST_F(ViewWindowTest, ResizingRefitsUntilAZoomStepClearsFit)
{
    const int fitted = view.Geometry().GetZoom();
    EXPECT_EQ(fitted, view.Geometry().ComputeZoom(ZOOM_FIT, nullptr, 0));
    test::SaveArtefact(test::Grab(canvas), "view_window_fit");

    // Fit mode is still on, so the larger client refits to a larger zoom that again equals the
    // computed fit.
    frame->SetClientSize(1000, 750);
    test::Settle();
    EXPECT_GT(view.Geometry().GetZoom(), fitted);
    EXPECT_EQ(view.Geometry().GetZoom(), view.Geometry().ComputeZoom(ZOOM_FIT, nullptr, 0));
    EXPECT_GE(fits, 1);
    test::SaveArtefact(test::Grab(canvas), "view_window_fit_larger");

    // A percent zoom clears fit mode, so the next resize leaves the zoom at 150.
    canvas->ZoomTo(ZOOM_PERCENT, nullptr, 150);
    EXPECT_FALSE(view.Geometry().IsFitWindow());
    frame->SetClientSize(700, 500);
    test::Settle();
    EXPECT_EQ(view.Geometry().GetZoom(), 150);
    test::SaveArtefact(test::Grab(canvas), "view_window_zoom150");
}

TEST_F(ViewWindowTest, AfterScrollingTheWindowEqualsAFullRepaint)
{
    // At 400% the label is larger than the window, so each step really scrolls; the scrolled image
    // must match a full repaint with zero differing pixels.
    canvas->ZoomTo(ZOOM_PERCENT, nullptr, 400);
    test::Settle();
    // The steps cover each axis and a negative diagonal.
    for (const CPoint step : {CPoint{300, 0}, CPoint{0, 250}, CPoint{-120, -90}}) {
        const CPoint pos = view.Geometry().GetScrollPos();
        canvas->ScrollTo({pos.x + step.x, pos.y + step.y});
        test::Settle(3);
        const wxImage scrolled = test::Grab(canvas);
        canvas->Refresh(false);
        test::Settle(3);
        const wxImage repainted = test::Grab(canvas);
        EXPECT_EQ(test::DifferentPixels(scrolled, repainted), 0) << step.x << ", " << step.y;
    }
    test::SaveArtefact(test::Grab(canvas), "view_window_scrolled_400");
}

TEST_F(ViewWindowTest, ScreenshotsOfRotationsAndUnits)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        doc.GetLabelFormat().SetRotation(rotation);
        // Odd rotations use unit 1, which the artefact names mark as inches.
        AppOptions().m_nUnit = rotation % 2;
        canvas->ZoomTo(ZOOM_FIT);
        test::Settle(3);
        const wxImage image = test::Grab(canvas);
        test::SaveArtefact(image, "view_window_rotation" + std::to_string(rotation) +
                                      (rotation % 2 ? "_inch" : "_mm"));
        // The label is shown: white pixels in the middle of its left half.
        const CSize shown = view.Geometry().GetDisplayLabelSize();
        const CRect label = view.Geometry().DocToClientRect(CRect(0, 0, shown.cx, shown.cy));
        // For a label 640 pixels wide, x = left + 80: one eighth in from the left edge, and y
        // likewise one eighth up from the bottom.
        const int x = label.left + label.Width() / 8;
        const int y = label.bottom - label.Height() / 8;
        // White is checked through its red and blue channels both at 255.
        EXPECT_EQ(image.GetRed(x, y), 255) << rotation;
        EXPECT_EQ(image.GetBlue(x, y), 255) << rotation;
    }
    // The extremes and the middle of the zoom range are saved for inspection only.
    for (int zoom : {10, 100, 1600}) {
        canvas->ZoomTo(ZOOM_PERCENT, nullptr, zoom);
        test::Settle(3);
        test::SaveArtefact(test::Grab(canvas), "view_window_zoom" + std::to_string(zoom));
    }
}

// The user's own gestures through the X server: a drag with the rectangle tool, three
// arrow keys, and Ctrl+Z twice.
TEST_F(ViewWindowTest, ARealDragDrawsARectangleArrowsMoveItAndCtrlZUndoes)
{
    canvas->ZoomTo(ZOOM_PERCENT, nullptr, 200);
    // Puts label point (0, 0) 40 units inside the window's top-left, so every drag point stays on
    // the canvas.
    canvas->ScrollTo(view.Geometry().DocToLogical({0, 0}) - CSize{40, 40});
    test::Settle();
    CDrawTool::SetCurrentShape(SHAPE_RECT);
    wxUIActionSimulator sim;
    sim.MouseMove(Screen({5000, 3500}));
    test::Settle(3);
    sim.MouseDown();
    test::Settle(3);
    // Four steps of (500, 400) end at (7000, 5100); the intermediate moves give the tool a real
    // drag.
    for (int i = 1; i <= 4; ++i) {
        sim.MouseMove(Screen({5000 + 500 * i, 3500 + 400 * i}));
        test::Settle(3);
    }
    sim.MouseUp();
    test::Settle();
    ASSERT_EQ(doc.GetObjectList().size(), 3u);
    CDrawObj* drawn = doc.GetObjectList().back();
    // One client pixel in label units is the tolerance for rounding screen positions.
    const CSize pixel = view.ClientToDocSize({1, 1});
    EXPECT_NEAR(drawn->m_rect.left, 5000, pixel.cx);
    EXPECT_NEAR(drawn->m_rect.top, 3500, pixel.cy);
    EXPECT_NEAR(drawn->m_rect.right, 7000, pixel.cx);
    EXPECT_NEAR(drawn->m_rect.bottom, 5100, pixel.cy);
    // Finishing the drag returns to the select tool and releases the mouse capture.
    EXPECT_EQ(CDrawTool::GetCurrentShape(), SHAPE_SELECT);
    EXPECT_FALSE(view.HasCapture());
    const wxImage image = test::Grab(canvas);
    test::SaveArtefact(image, "view_window_drawn_rectangle");
    const CRect onScreen = view.Geometry().DocToClientRect(drawn->m_rect);
    // A red value below 100 at the left edge's middle shows the dark outline was drawn.
    EXPECT_LT(image.GetRed(onScreen.left, onScreen.CenterPoint().y), 100); // its outline

    const CRect drawnAt = drawn->m_rect;
    // Each arrow key moves by two client pixels in label units, so three presses move 3 * step to
    // the right.
    const int step = view.ClientToDocSize({2, 2}).cx;
    for (int i = 0; i < 3; ++i) {
        sim.Char(WXK_RIGHT);
        test::Settle(3);
    }
    EXPECT_EQ(drawn->m_rect, CRect(drawnAt.left + 3 * step, drawnAt.top, drawnAt.right + 3 * step, drawnAt.bottom));
    EXPECT_EQ(CommandProcessorOf(doc).GetCount(), 2); // the creation and one run of moves
    test::SaveArtefact(test::Grab(canvas), "view_window_moved_rectangle");

    // The first Ctrl+Z undoes the three moves as one command, the second removes the rectangle.
    sim.Char('z', wxMOD_CONTROL);
    test::Settle(3);
    EXPECT_EQ(drawn->m_rect, drawnAt);
    sim.Char('z', wxMOD_CONTROL);
    test::Settle(3);
    EXPECT_EQ(doc.GetObjectList().size(), 2u);
    test::SaveArtefact(test::Grab(canvas), "view_window_undone_rectangle");
}

TEST_F(ViewWindowTest, ADoubleClickReachesTheToolAsDownUpDoubleClickUp)
{
    std::vector<std::string> events;
    const auto record = [&](const char* name) {
        // Skip lets the canvas's own handlers still see each event after it is recorded.
        return [&events, name](wxMouseEvent& event) {
            events.emplace_back(name);
            event.Skip();
        };
    };
    canvas->Bind(wxEVT_LEFT_DOWN, record("down"));
    canvas->Bind(wxEVT_LEFT_UP, record("up"));
    canvas->Bind(wxEVT_LEFT_DCLICK, record("double click"));
    CDrawObj* rect = doc.GetObjectList().front();
    wxUIActionSimulator sim;
    // Left edge at the vertical centre, where the select tool hits the rectangle.
    sim.MouseMove(Screen({rect->m_rect.left, rect->m_rect.CenterPoint().y})); // on its outline
    test::Settle(3);
    test::DoubleClick();
    test::Settle();
    // The second press arrives as a double click rather than a down, followed by its up.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "double click", "up"}));
    // The select tool's double click on an object opens its properties.
    EXPECT_EQ(view.edited, std::vector<CDrawObj*>{rect});
    // Opening properties adds nothing to the command history.
    EXPECT_EQ(CommandProcessorOf(doc).GetCount(), 0);
}

} // namespace
} // namespace glyph
