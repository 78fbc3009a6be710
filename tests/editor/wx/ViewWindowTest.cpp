#include "GuiTestSupport.h"

#include "document/Document.h"
#include "editor/EditorView.h"
#include "editor/wx/ViewCanvas.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>

namespace glyph {
namespace {

class TestView : public CEditorView {
public:
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }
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
        view.Selection() = {rect};
        view.SetActive(true);

        frame = new wxFrame(nullptr, wxID_ANY, "view"); // wx owns top-level windows
        canvas = new CViewCanvas(frame, view);          // owned by the frame
        canvas->SetOnFit([this] { ++fits; });
        frame->SetClientSize(800, 600);
        frame->Show();
        canvas->ZoomTo(ZOOM_FIT);
        test::Settle();
    }
    void TearDown() override
    {
        view.SetViewWindow(nullptr);
        frame->Destroy();
        test::Settle(2);
        view.DetachDocument();
        AppOptions().m_nUnit = 0;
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

    frame->SetClientSize(1000, 750);
    test::Settle();
    EXPECT_GT(view.Geometry().GetZoom(), fitted);
    EXPECT_EQ(view.Geometry().GetZoom(), view.Geometry().ComputeZoom(ZOOM_FIT, nullptr, 0));
    EXPECT_GE(fits, 1);
    test::SaveArtefact(test::Grab(canvas), "view_window_fit_larger");

    canvas->ZoomTo(ZOOM_PERCENT, nullptr, 150);
    EXPECT_FALSE(view.Geometry().IsFitWindow());
    frame->SetClientSize(700, 500);
    test::Settle();
    EXPECT_EQ(view.Geometry().GetZoom(), 150);
    test::SaveArtefact(test::Grab(canvas), "view_window_zoom150");
}

TEST_F(ViewWindowTest, AfterScrollingTheWindowEqualsAFullRepaint)
{
    canvas->ZoomTo(ZOOM_PERCENT, nullptr, 400);
    test::Settle();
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
        AppOptions().m_nUnit = rotation % 2;
        canvas->ZoomTo(ZOOM_FIT);
        test::Settle(3);
        const wxImage image = test::Grab(canvas);
        test::SaveArtefact(image, "view_window_rotation" + std::to_string(rotation) +
                                      (rotation % 2 ? "_inch" : "_mm"));
        // The label is shown: white pixels in the middle of its left half.
        const CSize shown = view.Geometry().GetDisplayLabelSize();
        const CRect label = view.Geometry().DocToClientRect(CRect(0, 0, shown.cx, shown.cy));
        const int x = label.left + label.Width() / 8;
        const int y = label.bottom - label.Height() / 8;
        EXPECT_EQ(image.GetRed(x, y), 255) << rotation;
        EXPECT_EQ(image.GetBlue(x, y), 255) << rotation;
    }
    for (int zoom : {10, 100, 1600}) {
        canvas->ZoomTo(ZOOM_PERCENT, nullptr, zoom);
        test::Settle(3);
        test::SaveArtefact(test::Grab(canvas), "view_window_zoom" + std::to_string(zoom));
    }
}

} // namespace
} // namespace glyph
