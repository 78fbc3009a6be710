#include "document/Document.h"
#include "editor/EditorView.h"
#include "editor/ViewPainter.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"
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
        EXPECT_EQ(shown, rotation % 2 ? (CSize{7000, 10000}) : (CSize{10000, 7000}));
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

TEST(ObjectOutsideClipTest, OnlyBoxesBeyondTheBandAcrossTheTextAreLeftOut)
{
    class PixelView : public TestView {
    public:
        CRect DocToLogicalRect(const CRect& r) const override { return r.Normalized(); }
    } view;
    CDrawRect level(CRect(100, 100, 200, 150));
    CDrawRect turned(CRect(100, 100, 150, 200));
    turned.m_nRotation = 1;
    CDrawRect remarked(CRect(100, 100, 150, 200));
    remarked.m_nRotation = 3;
    remarked.m_strRemark = "N note";
    CDrawText circular(CRect(100, 100, 200, 200));
    circular.m_nTextMode = TEXTMODE_CIRCULAR;
    struct Row {
        const CDrawObj* object;
        CRect clip;
        bool outside;
    };
    const Row rows[] = {
        {&level, {0, 0, 500, 70}, true},      // above, beyond the margin
        {&level, {0, 0, 500, 71}, false},     // within the margin
        {&level, {0, 180, 500, 300}, true},   // below
        {&level, {300, 100, 400, 150}, false}, // beside: text may run there
        {&turned, {200, 0, 300, 500}, true},  // right of a turned object
        {&turned, {0, 0, 500, 50}, false},    // above it: its text may run there
        {&remarked, {200, 0, 300, 500}, false},
        {&circular, {0, 0, 500, 50}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ObjectOutsideClip(*row.object, view, row.clip, 30), row.outside)
            << row.clip.left << "," << row.clip.top << " rotation " << row.object->m_nRotation;
}

// A repaint of part of the window shows there what a full repaint shows, whichever
// objects it leaves out: strips beside texts and barcodes (level and turned) and
// below a selected object with a remark.
TEST_F(ViewPainterTest, APartialRepaintShowsWhatAFullOneShows)
{
    const auto bind = [&](std::unique_ptr<CDrawObj> object, std::string_view value) {
        auto variable = std::make_unique<CVariable>(value);
        object->AddVariable(variable.get());
        doc.AddVariable(std::move(variable));
        CDrawObj* added = doc.AddObject(std::move(object));
        added->RecalcRect();
        return added;
    };
    auto level = std::make_unique<CDrawBarcode>(CRect(4000, 1000, 4000, 1000));
    level->SetDefaultFont(&doc);
    CDrawObj* barcode = bind(std::move(level), "1");
    auto turnedCode = std::make_unique<CDrawBarcode>(CRect(7500, 1000, 7500, 1000));
    turnedCode->SetDefaultFont(&doc);
    CDrawObj* turned = bind(std::move(turnedCode), "12");
    turned->Rotate(1, turned->m_rect.CenterPoint().x, turned->m_rect.CenterPoint().y, nullptr);
    auto text = std::make_unique<CDrawText>(CRect(1000, 4500, 1000, 4500));
    text->m_strFaceName = "Liberation Sans";
    text->m_nFontSize = 1400;
    CDrawObj* label = bind(std::move(text), "Wide text WWW");
    selected->m_strRemark = "Y a remark on the box";

    const CDC full = Render(0, 0, "view_render_partial_full");
    const CViewGeometry& g = view.Geometry();
    std::vector<CRect> boxes;
    for (const CDrawObj* object : {barcode, turned, label, selected}) {
        const CRect r = g.DocToClientRect(object->GetRect());
        boxes.push_back({r.left - 40, r.top - 24, r.right + 40, r.top - 2});
        boxes.push_back({r.left - 40, r.bottom + 2, r.right + 40, r.bottom + 24});
        boxes.push_back({r.left - 30, r.top, r.left - 2, r.bottom});
        boxes.push_back({r.right + 2, r.top, r.right + 30, r.bottom});
    }
    // Boxes over the ruler corner, across one band, and just past both bands.
    boxes.push_back({0, 0, 60, 60});
    boxes.push_back({200, 5, 300, 40});
    boxes.push_back({5, 200, 40, 300});
    boxes.push_back({kRulerBand, kRulerBand, kRulerBand + 50, kRulerBand + 50});
    for (const CRect& box : boxes) {
        CDC part = CDC::CreateColor(box.Width(), box.Height());
        const CRect logical(box.left + g.GetScrollPos().x, box.top + g.GetScrollPos().y,
                            box.right + g.GetScrollPos().x, box.bottom + g.GetScrollPos().y);
        part.SetWindowOrg(logical.TopLeft());
        view.Paint(part, logical, 0, &*corner);
        part.SetWindowOrg({0, 0});
        long different = 0;
        for (int y = 0; y < box.Height(); ++y)
            for (int x = 0; x < box.Width(); ++x)
                different += part.GetPixel(x, y) != full.GetPixel(box.left + x, box.top + y) ? 1 : 0;
        EXPECT_EQ(different, 0) << box.left << "," << box.top << " " << box.Width() << " x " << box.Height();
    }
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
