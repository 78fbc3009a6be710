// Barcodes in the editor: sizing by handles (module width, bar height or both), the
// smallest bar height, turning, and drawing from the cached symbol.
#include "DrawBarcodeTestSupport.h"
#include "ObjectTestSupport.h"

#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>

namespace glyph {
namespace {

using test::BarcodeDoc;
using test::FakeView;

// Builds a rectangle of the given size that keeps one corner of before: right keeps the right
// edge, bottom keeps the bottom edge. For example, before (0,0,10,10), size 20x5, right false,
// bottom true gives (0,5,20,10).
CRect AtCorner(const CRect& before, CSize size, bool right, bool bottom)
{
    const int left = right ? before.right - size.cx : before.left;
    const int top = bottom ? before.bottom - size.cy : before.top;
    return CRect(left, top, left + size.cx, top + size.cy);
}

struct DragCase {
    const char* name;
    int symbology;
    int rotation;
    int module;
    // Passed to GiveDriver: with 4, the 3-dot module 1000 stands but the 6-dot module 2000 is
    // refused.
    int maxModule;
    // As the cases use them: 1 is the top-left corner, 2 the top edge, 4 the right edge, 5 the
    // bottom-right corner, 6 the bottom edge.
    int handle;
    std::function<CPoint(const CRect&)> to; // where the handle is dragged, from the rectangle before
    int wantModule;
    // The expected change in m_nHeight; it is checked only for linear symbols.
    int heightChange;
    // The rectangle after, from the one before and the size the content gave.
    std::function<CRect(const CRect&, CSize)> wantRect;
};

// 300 dpi: module 1000 is 3 dots, 2000 is 6.
const DragCase kDrags[] = {
    {"right edge to twice the length doubles the module, left and bottom stay", SYM_CODE39, 0, 1000, 100, 4,
     [](const CRect& r) { return CPoint{r.left + 2 * r.Width(), r.top + r.Height() / 2}; }, 2000, 0,
     [](const CRect& r, CSize s) { return AtCorner(r, s, false, true); }},
    {"a module beyond the printer's largest is refused", SYM_CODE39, 0, 1000, 4, 4,
     [](const CRect& r) { return CPoint{r.left + 2 * r.Width(), r.top + r.Height() / 2}; }, 1000, 0,
     [](const CRect& r, CSize) { return r; }},
    {"bottom edge changes the bar height only", SYM_CODE39, 0, 1000, 100, 6,
     [](const CRect& r) { return CPoint{r.left, r.bottom + 200}; }, 1000, 200,
     [](const CRect& r, CSize) { return CRect(r.left, r.top, r.right, r.bottom + 200); }},
    {"top edge moves the top", SYM_CODE39, 0, 1000, 100, 2,
     [](const CRect& r) { return CPoint{r.left, r.top - 300}; }, 1000, 300,
     [](const CRect& r, CSize) { return CRect(r.left, r.top - 300, r.right, r.bottom); }},
    {"a bar height below 1 mm is refused", SYM_CODE39, 0, 1000, 100, 6,
     [](const CRect& r) { return CPoint{r.left, r.bottom - 950}; }, 1000, 0, [](const CRect& r, CSize) { return r; }},
    {"corner: module and height, top-left stays", SYM_CODE39, 0, 1000, 100, 5,
     [](const CRect& r) { return CPoint{r.left + 2 * r.Width(), r.bottom + 200}; }, 2000, 200,
     [](const CRect& r, CSize s) { return AtCorner(r, s, false, false); }},
    {"top-left corner keeps the bottom-right corner", SYM_CODE39, 0, 1000, 100, 1,
     [](const CRect& r) { return CPoint{r.right - 2 * r.Width(), r.top}; }, 2000, 0,
     [](const CRect& r, CSize s) { return AtCorner(r, s, true, true); }},
    // The drag moved the right edge too, but only the height was taken.
    {"corner with a refused module applies only the height", SYM_CODE39, 0, 1000, 4, 5,
     [](const CRect& r) { return CPoint{r.left + 3 * r.Width(), r.bottom + 200}; }, 1000, 200,
     [](const CRect& r, CSize) { return CRect(r.left, r.top, r.right, r.bottom + 200); }},
    {"turned: the top edge measures the module", SYM_CODE39, 1, 1000, 100, 2,
     [](const CRect& r) { return CPoint{r.left, r.bottom - 2 * r.Height()}; }, 2000, 0,
     [](const CRect& r, CSize s) { return AtCorner(r, s, false, true); }},
    {"turned: the right edge changes the bar height", SYM_CODE39, 1, 1000, 100, 4,
     [](const CRect& r) { return CPoint{r.right + 200, r.top}; }, 1000, 200,
     [](const CRect& r, CSize) { return CRect(r.left, r.top, r.right + 200, r.bottom); }},
    {"turned corner with a refused module applies only the height", SYM_CODE39, 1, 1000, 4, 5,
     [](const CRect& r) { return CPoint{r.right + 200, r.bottom + 3 * r.Height()}; }, 1000, 200,
     [](const CRect& r, CSize) { return CRect(r.left, r.top, r.right + 200, r.bottom); }},
    {"QR Code: an edge outward changes nothing", SYM_QRCODE, 0, 2000, 100, 4,
     [](const CRect& r) { return CPoint{r.right + r.Width(), r.top}; }, 2000, 0,
     [](const CRect& r, CSize) { return r; }},
    {"QR Code: a corner inward by half halves the module", SYM_QRCODE, 0, 2000, 100, 5,
     [](const CRect& r) { return CPoint{r.left + r.Width() / 2, r.top + r.Height() / 2}; }, 1000, 0,
     [](const CRect& r, CSize s) { return AtCorner(r, s, false, false); }},
};

// Lets gtest name a failing case by its description instead of dumping its bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class BarcodeDrag : public testing::TestWithParam<DragCase> {};

TEST_P(BarcodeDrag, ChangesModuleHeightAndRectangle)
{
    const DragCase& c = GetParam();
    BarcodeDoc doc(300);
    doc.GiveDriver(c.maxModule);
    // The 1x1 rectangle is a placeholder; RecalcRect below replaces it with the size the content
    // gives.
    CDrawBarcode& b = doc.Add(c.symbology, "HELLO", CRect(2000, 3000, 2001, 3001));
    b.m_nRotation = c.rotation;
    b.m_nModuleWidth = c.module;
    // Recalculated after the rotation and module are set, so before reflects them.
    b.RecalcRect();
    const CRect before = b.m_rect;
    const int height = b.m_nHeight;
    FakeView view;
    b.MoveHandleTo(c.handle, c.to(before), 0, &view);
    EXPECT_EQ(b.m_nModuleWidth, c.wantModule);
    // A two-dimensional symbol takes its height from its own size, so heightChange does not apply.
    if (b.IsTwoDimensional())
        EXPECT_EQ(b.m_nHeight, b.m_rect.Height()) << "the symbol's own";
    else
        EXPECT_EQ(b.m_nHeight, height + c.heightChange);
    EXPECT_EQ(b.m_rect, c.wantRect(before, b.m_rect.Size()));
}

INSTANTIATE_TEST_SUITE_P(Handles, BarcodeDrag, testing::ValuesIn(kDrags), [](const auto& info) {
    std::string name;
    // gtest parameter names must be alphanumeric or underscore, so every other character becomes
    // '_'; the unsigned char cast keeps isalnum defined for bytes above 127.
    for (const char* p = info.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(DrawBarcodeEditing, DoublingTheModuleDoublesTheLength)
{
    BarcodeDoc doc(300);
    doc.GiveDriver(100);
    CDrawBarcode& b = doc.Add(SYM_CODE39, "HELLO", CRect(2000, 3000, 2001, 3001));
    b.RecalcRect();
    const CRect before = b.m_rect;
    FakeView view;
    // Handle 4 is dragged to twice the width; the result may differ from twice by one unit of
    // rounding.
    b.MoveHandleTo(4, {before.left + 2 * before.Width(), before.top}, 0, &view);
    EXPECT_NEAR(b.m_rect.Width(), 2 * before.Width(), 1);
}

TEST(DrawBarcodeEditing, WhileBeingDrawnAHandleMovesItsCorner)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_CODE39, "1", CRect(100, 100, 200, 200));
    FakeView view;
    // With the barcode tool active the object is still being drawn, so the handle sets the
    // rectangle directly instead of the module or height.
    view.toolShape = SHAPE_BARCODE;
    b.MoveHandleTo(5, {900, 700}, 0, &view);
    EXPECT_EQ(b.m_rect, CRect(100, 100, 900, 700));
    b.MoveHandleTo(4, {50, 60}, 0, &view); // edges move the top-left corner
    EXPECT_EQ(b.m_rect, CRect(50, 60, 900, 700));

    // A locked object in select mode ignores the drag: neither the rectangle nor the module
    // changes.
    b.m_dwFlags |= OBJFLAG_LOCKED;
    view.toolShape = SHAPE_SELECT;
    const int module = b.m_nModuleWidth;
    b.MoveHandleTo(4, {5000, 60}, 0, &view);
    EXPECT_EQ(b.m_rect, CRect(50, 60, 900, 700)) << "locked";
    EXPECT_EQ(b.m_nModuleWidth, module);
}

TEST(DrawBarcodeEditing, MinimumBarHeight)
{
    struct Row {
        int symbology;
        int variant;
        int option4;
        int want;
    };
    // Module 1000 is 25 hundredths of a millimetre.
    const Row rows[] = {
        {SYM_CODE39, 0, 0, 100}, {SYM_DATABAR, 0, 0, 100},  {SYM_DATABAR, 0, 1, 33 * 25},
        {SYM_DATABAR, 2, 1, 13 * 25}, {SYM_DATABAR, 3, 1, 69 * 25}, {SYM_DATABAR, 6, 1, 71 * 25},
        {SYM_DATABAR, 9, 1, 100},
    };
    for (const Row& row : rows) {
        CDrawBarcode b;
        b.m_nSymbology = row.symbology;
        b.m_nDataBarVariant = row.variant;
        b.m_nDataBarOption4 = row.option4;
        EXPECT_EQ(b.GetMinimumHeight(1000), row.want) << row.symbology << "/" << row.variant << "/" << row.option4;
    }
}

TEST(DrawBarcodeEditing, HeightRebuildsOnlySymbolsThatDependOnIt)
{
    BarcodeDoc doc(300);
    CDrawBarcode& ean = doc.Add(SYM_EAN13, "123456789012");
    CDrawBarcode& code39 = doc.Add(SYM_CODE39, "123");
    for (CDrawBarcode* b : {&ean, &code39}) {
        b->RecalcRect();
        // Only a symbol whose picture depends on the bar height (EAN-13 here, not Code 39) gets a
        // new bitmap after RebuildAfterHeightChange.
        const int before = b->GetDisplayBitmap().Height();
        b->m_nHeight += 500;
        b->RebuildAfterHeightChange();
        const bool rebuilt = b->GetDisplayBitmap().Height() != before;
        EXPECT_EQ(rebuilt, b == &ean) << b->m_nSymbology;
    }
}

TEST(DrawBarcodeEditing, TurningRecomputesTheRectangle)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_CODE39, "123", CRect(0, 0, 1, 1));
    b.RecalcRect();
    const CSize flat = b.m_rect.Size();
    b.Rotate(1, 5000, 5000, nullptr);
    EXPECT_EQ(b.m_nRotation, 1);
    // Rotation 1 swaps the rectangle's width and height.
    EXPECT_EQ(b.m_rect.Size(), (CSize{flat.cy, flat.cx}));
}

// ---- drawing ----

bool InkNear(const CDC& dc, int x, int y)
{
    // Looks at the 3x3 neighbourhood so a thin line that rounds one pixel off still counts.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dc.GetPixel(x + dx, y + dy) == kBlack)
                return true;
    return false;
}

struct Canvas {
    Canvas() : dc(CDC::CreateColor(600, 400, kWhite)) {}
    CDC dc;
    FakeView view; // 0.1 mm per pixel
};

TEST(DrawBarcodeEditing, WithoutASymbolAPlaceholderExceptWhileDrawing)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_ADDON2, "12", CRect(1000, 1000, 3000, 2000)); // nothing to encode
    b.RecalcRect();
    for (const int tool : {SHAPE_SELECT, SHAPE_BARCODE}) {
        Canvas canvas;
        canvas.view.toolShape = tool;
        b.Draw(canvas.dc, &canvas.view);
        // Both diagonals cross at the centre (200, 150).
        const bool crossed = InkNear(canvas.dc, 200, 150) && InkNear(canvas.dc, 150, 125) && InkNear(canvas.dc, 150, 175);
        EXPECT_EQ(crossed, tool == SHAPE_SELECT) << tool;
    }
}

// The ink bounds of a picture inside the area.
CRect InkIn(const CMonoBitmap& picture, const CRect& area)
{
    CRect ink;
    // The loops are clamped to the picture. Each black pixel is unioned into ink, which stays
    // empty when there is none.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, picture.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, picture.Width()); ++x)
            if (picture.IsBlack(x, y))
                ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
    return ink;
}

// The editor places symbol and line by rules of its own; they must show the barcode
// where the printer puts it. At 254 dpi a label dot is a view pixel (0.1 mm), so the
// editor's drawing and a printed label match within a pixel of rounding.
void ExpectEditorMatchesPrint(int rotation, int mirror, int position, int align, int fontSize)
{
    SCOPED_TRACE(testing::Message() << "rotation " << rotation << " mirror " << mirror << " position " << position
                                    << " align " << align << " size " << fontSize);
    BarcodeDoc doc(254);
    CDrawBarcode& b = doc.Add(SYM_CODE128, "AB12", CRect(500, 400, 501, 401));
    b.m_strFaceName = "Arial";
    b.m_nFontSize = fontSize;
    b.m_nTextGap = 100;
    b.m_nTextPosition = position;
    b.m_nTextAlign = align;
    b.m_nRotation = rotation;
    b.m_dwFlags = mirror << OBJFLAG_MIRROR_SHIFT;
    b.RecalcRect();

    Canvas editor;
    b.Draw(editor.dc, &editor.view);
    CDC printed = CDC::CreateColor(600, 400, kWhite);
    printed.SetResolution(254, 254);
    const CLabelNo label;
    b.DrawForPrint(printed, &label, CPoint{}, false);

    // CalcLayout gives the printed symbol and text areas; for mirror 2 they are swapped across the
    // reading direction, as the drawing is.
    BarcodeRects rects = b.CalcLayout(&printed, &label);
    if (mirror == 2)
        SwapAcrossReading(rects, rotation);
    const CMonoBitmap editorInk = editor.dc.GetMonoBitmap();
    const CMonoBitmap printedInk = printed.GetMonoBitmap();
    for (CRect* area : {&rects.symbol, &rects.text}) {
        // 3 pixels of margin keep edge ink inside the area despite rounding.
        area->InflateRect(3, 3);
        const CRect want = InkIn(printedInk, *area);
        const CRect got = InkIn(editorInk, *area);
        ASSERT_FALSE(want.IsRectEmpty());
        EXPECT_NEAR(got.left, want.left, 1);
        EXPECT_NEAR(got.top, want.top, 1);
        EXPECT_NEAR(got.right, want.right, 1);
        EXPECT_NEAR(got.bottom, want.bottom, 1);
    }
}

// Every rotation, mirror mode 0 and 2, text position and alignment, with lines
// shorter and longer than the symbol.
TEST(DrawBarcodeEditing, EditorShowsSymbolAndLineWhereThePrinterPutsThem)
{
    // Covers 4 rotations, 2 mirror modes, 2 positions, every alignment from start to spread, and 2
    // font sizes.
    for (int rotation = 0; rotation < 4; ++rotation)
        for (const int mirror : {0, 2})
            for (const int position : {BCTEXT_ABOVE, BCTEXT_BELOW})
                for (int align = BCALIGN_START; align <= BCALIGN_SPREAD; ++align)
                    for (const int fontSize : {900, 3000})
                        ExpectEditorMatchesPrint(rotation, mirror, position, align, fontSize);
}

TEST(DrawBarcodeEditing, SelectionFrameIsRedOrGreyForObjectsThatDoNotPrint)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_ADDON2, "12", CRect(1000, 1000, 5000, 3000));
    const auto frameColours = [&](int state) {
        Canvas canvas;
        b.DrawTracker(&canvas.view, canvas.dc, state);
        std::set<COLORREF> colours;
        // The rectangle's top edge lies at pixel row 100 from x 100 to 500; x 120-179 avoids the
        // handles. White is removed so only frame colours remain.
        for (int x = 120; x < 180; ++x) // the top edge, away from the handles
            colours.insert(canvas.dc.GetPixel(x, 100));
        colours.erase(kWhite);
        return colours;
    };
    EXPECT_EQ(frameColours(TRACKER_SELECTED), (std::set<COLORREF>{RGB(255, 0, 0)}));
    EXPECT_EQ(frameColours(TRACKER_NORMAL), std::set<COLORREF>{});
    b.m_dwFlags |= OBJFLAG_NOPRINT;
    // An object that does not print draws its primary frame grey instead of red.
    EXPECT_EQ(frameColours(TRACKER_PRIMARY), (std::set<COLORREF>{RGB(160, 160, 160)}));
}

TEST(DrawBarcodeEditing, ReverseIsShownOnABlockOfTheDrawingColour)
{
    struct Row {
        bool colours;
        bool residentFace;
        bool reverseCapability;
        COLORREF block; // kWhite: not shown reverse
    };
    const Row rows[] = {
        {false, false, false, kBlack}, // not the object's red: the printer prints black
        {true, false, false, RGB(255, 0, 0)},
        {false, true, false, kWhite},  // a resident font that prints it plainly
        {false, true, true, kBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.colours << row.residentFace << row.reverseCapability);
        BarcodeDoc doc(300);
        test::BarcodeDriver& driver = doc.GiveDriver(100);
        driver.colours = row.colours;
        driver.reverseText = row.reverseCapability;
        doc.doc.SetFontCatalog(std::make_unique<test::ResidentFonts>());
        CDrawBarcode& b = doc.Add(SYM_CODE39, "1", CRect(1000, 1000, 1001, 1001));
        b.m_crColor = RGB(255, 0, 0);
        b.m_nFontStyle = BCSTYLE_REVERSE;
        b.m_strFaceName = row.residentFace ? test::ResidentFonts::kFace : "";
        b.m_nTextPosition = BCTEXT_NONE;
        // 3000 is 9 dots at 300 dpi, so the narrow bar and narrow space are about 7.6 pixels each.
        b.m_nModuleWidth = 3000; // 9 dots, 0.76 mm
        b.RecalcRect();
        Canvas canvas;
        b.Draw(canvas.dc, &canvas.view);
        // Code 39 starts with a narrow bar and a narrow space, 7.6 pixels each.
        const CRect r = canvas.view.DocToLogicalRect(b.m_rect);
        // 11 pixels in lies inside the first narrow space (7.6 to 15.2), which shows the block
        // colour when reversed and white when not.
        EXPECT_EQ(canvas.dc.GetPixel(r.left + 11, r.top + r.Height() / 2), row.block);
    }
}

} // namespace
} // namespace glyph
