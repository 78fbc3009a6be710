#include "document/Document.h"
#include "editor/EditorView.h"
#include "editor/ViewPainter.h"
#include "objects/DrawRect.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

namespace glyph {
namespace {

class TestView : public CEditorView {
public:
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }
};

constexpr COLORREF kBacking = RGB(0, 128, 128);
constexpr CSize kClient{800, 600};

// Renders a 100 x 70 mm label with a round 20-mm hole, fitted to an 800 x 600
// window at 96 dpi, into an image, and keeps the picture among the test artefacts.
class ViewPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLabelFormat& format = doc.GetLabelFormat();
        format.m_sizeLabel = {10000, 7000};
        format.m_nShape = 1;
        format.m_nHoleKind = 1;
        format.m_nHoleSize = 2000;
        format.m_crBackground = kBacking;
        selected = doc.AddObject(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2500)));
        view.AttachDocument(&doc);
        view.Selection() = {selected};
        view.SetActive(true);
        corner = LoadRulerCorner(GLYPH_SOURCE_DATA_DIR "/" + std::string(kRulerCornerFile));
        ASSERT_TRUE(corner.has_value());
    }
    void TearDown() override { view.DetachDocument(); }

    CDC Render(int rotation, int unit, const std::string& name)
    {
        doc.GetLabelFormat().SetRotation(rotation);
        CViewGeometry& g = view.Geometry();
        g.SetResolution(96, 96);
        g.SetClientSize(kClient);
        view.ZoomTo(ZOOM_FIT);
        CDC dc = CDC::CreateColor(kClient.cx, kClient.cy);
        dc.SetWindowOrg(g.GetScrollPos());
        view.Paint(dc, CRect(g.GetScrollPos(), kClient), unit, &*corner);
        dc.SetWindowOrg({0, 0}); // the checks read window pixels
        const std::filesystem::path folder = GLYPH_BUILD_DIR "/test-artefacts";
        std::filesystem::create_directories(folder);
        cairo_surface_write_to_png(dc.GetSurface(), (folder / (name + ".png")).c_str());
        return dc;
    }

    CGMDoc doc;
    CDrawObj* selected = nullptr;
    TestView view;
    std::optional<CDC> corner;
};

TEST_F(ViewPainterTest, BackingLabelHoleRulersAndCornerAtEveryRotation)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        const CDC dc = Render(rotation, rotation % 2, "view_render_rotation" + std::to_string(rotation));
        const CViewGeometry& g = view.Geometry();
        const CSize shown = g.GetDisplayLabelSize();
        EXPECT_EQ(shown, rotation % 2 ? CSize(7000, 10000) : CSize(10000, 7000));
        const CRect label = g.DocToClientRect(CRect(0, 0, shown.cx, shown.cy));
        const CPoint centre = label.CenterPoint();
        const std::string where = "rotation " + std::to_string(rotation);

        // Backing beside the label, label colour inside it, backing in the centred hole.
        EXPECT_EQ(dc.GetPixel(label.right + 3, centre.y), kBacking) << where;
        EXPECT_EQ(dc.GetPixel(label.left + label.Width() / 5, centre.y), kWhite) << where;
        EXPECT_EQ(dc.GetPixel(centre.x, centre.y), kBacking) << where;
        const int holeRadius = g.DocToLogicalSize({1000, 1000}).cx;
        for (CPoint edge : {CPoint{centre.x - holeRadius - 3, centre.y}, CPoint{centre.x + holeRadius + 3, centre.y},
                            CPoint{centre.x, centre.y - holeRadius - 3}, CPoint{centre.x, centre.y + holeRadius + 3}})
            EXPECT_EQ(dc.GetPixel(edge.x, edge.y), kWhite) << where << " around the hole";

        // The left ruler: white band, a black border, full ticks reaching its outer edge.
        EXPECT_EQ(dc.GetPixel(kRulerBand - 1, 300), kBlack) << where;
        for (const RulerTick& tick : g.RulerTicks(false, rotation % 2)) {
            const int y = tick.pos - g.GetScrollPos().y;
            if (y <= kRulerBand || y >= kClient.cy)
                continue;
            EXPECT_EQ(dc.GetPixel(0, y), tick.start == 0 ? kBlack : kWhite) << where << " tick " << tick.offset;
        }
        // The corner cell of the rotation.
        for (int y = 0; y < kRulerBand; ++y)
            for (int x = 0; x < kRulerBand; ++x)
                ASSERT_EQ(dc.GetPixel(x, y), corner->GetPixel(rotation * kRulerBand + x, y)) << where;
    }
}

TEST_F(ViewPainterTest, ASelectedObjectShowsItsHandlesOnlyInTheActiveView)
{
    const auto handlePixel = [&](const CDC& dc) {
        const CRect r = view.Geometry().DocToClientRect(selected->GetRect());
        return dc.GetPixel(r.right, r.bottom);
    };
    const COLORREF active = handlePixel(Render(0, 0, "view_render_active"));
    view.SetActive(false);
    const COLORREF inactive = handlePixel(Render(0, 0, "view_render_inactive"));
    EXPECT_NE(active, inactive);
    EXPECT_EQ(inactive, kWhite);
}

TEST_F(ViewPainterTest, ARubberBandIsPaintedOverTheLabel)
{
    view.SetRubberBand(CRect(6000, 5000, 4000, 3000)); // dragged up and left
    const CDC dc = Render(0, 0, "view_render_rubber_band");
    const CRect band = view.Geometry().DocToClientRect(CRect(4000, 3000, 6000, 5000));
    int black = 0;
    for (int x = band.left; x <= band.right; ++x)
        black += dc.GetPixel(x, band.top) == kBlack ? 1 : 0;
    // Dotted: about every other pixel of the edge.
    EXPECT_GT(black, band.Width() / 4);
    EXPECT_LT(black, band.Width());
    const CPoint inside = view.Geometry().DocToClientRect(CRect(4200, 4800, 4200, 4800)).TopLeft();
    EXPECT_EQ(dc.GetPixel(inside.x, inside.y), kWhite); // hollow, beside the hole
    view.SetRubberBand(std::nullopt);
}

} // namespace
} // namespace glyph
