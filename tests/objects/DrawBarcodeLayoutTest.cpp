// Where symbol and readable line go: the device layout over rotations, alignments
// and text above or below, anchoring, mirror mode 2, and the object's rectangle.
#include "DrawBarcodeTestSupport.h"

#include "objects/BarcodeLayout.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <climits>

namespace glyph {
namespace {

using test::BarcodeDoc;

// A symbol 400 long and 200 thick, a gap of 20 and a line 60 high.
constexpr int kL = 400;
constexpr int kT = 200;
constexpr int kG = 20;
constexpr int kJ = 60;
constexpr CPoint kOrigin{100, 200};

BarcodeLayoutInput Input(int rotation, int align, bool above, int textLength)
{
    BarcodeLayoutInput in;
    const int length = align != BCALIGN_SPREAD && textLength > kL ? textLength : kL;
    const CSize frame{length, kT + kG + kJ}; // the object's size when unturned
    const bool turned = (rotation & 1) != 0;
    in.bounds = CRect(kOrigin, turned ? CSize{frame.cy, frame.cx} : frame);
    in.gap = kG;
    in.symbol = turned ? CSize{kT, kL} : CSize{kL, kT};
    in.text = {textLength, kJ};
    in.rotation = rotation;
    in.align = align;
    in.above = above;
    return in;
}

// Turns a rectangle of the unturned object (of size `frame` at kOrigin) counter-
// clockwise by quarter turns into the turned object at kOrigin.
CRect Turn(const CRect& r, int rotation, CSize frame)
{
    const auto turn = [&](CPoint p) -> CPoint {
        const int x = p.x - kOrigin.x;
        const int y = p.y - kOrigin.y;
        switch (rotation) {
        case 1: return {kOrigin.x + y, kOrigin.y + frame.cx - x};
        case 2: return {kOrigin.x + frame.cx - x, kOrigin.y + frame.cy - y};
        case 3: return {kOrigin.x + frame.cy - y, kOrigin.y + x};
        default: return p;
        }
    };
    CRect out(turn(r.TopLeft()), turn(r.BottomRight()));
    out.NormalizeRect();
    return out;
}

// The layout reads the same in every rotation: turning the unturned layout by the
// object's rotation gives the turned layout, for every alignment, both text
// positions, and lines shorter and longer than the symbol.
TEST(BarcodeLayout, EveryRotationIsTheUnturnedLayoutTurned)
{
    for (int align = 0; align <= 3; ++align) {
        for (const bool above : {false, true}) {
            for (const int textLength : {300, 600}) {
                const BarcodeLayoutInput flat = Input(0, align, above, textLength);
                const BarcodeRects unturned = LayoutBarcode(flat);
                for (int rotation = 1; rotation <= 3; ++rotation) {
                    SCOPED_TRACE(testing::Message() << "align " << align << (above ? " above" : " below")
                                                    << " text " << textLength << " rotation " << rotation);
                    const BarcodeRects turned = LayoutBarcode(Input(rotation, align, above, textLength));
                    const CSize frame = flat.bounds.Size();
                    EXPECT_EQ(turned.symbol, Turn(unturned.symbol, rotation, frame));
                    EXPECT_EQ(turned.text, Turn(unturned.text, rotation, frame));
                    EXPECT_EQ(turned.whole, Turn(unturned.whole, rotation, frame));
                }
            }
        }
    }
}

TEST(BarcodeLayout, UnturnedPositions)
{
    struct Row {
        int align;
        bool above;
        int textLength;
        CRect symbol;
        CRect text;
    };
    // Relative to kOrigin; the object is 280 thick.
    const Row rows[] = {
        {BCALIGN_START, false, 300, {0, 0, 400, 200}, {0, 220, 300, 280}},
        {BCALIGN_END, false, 300, {0, 0, 400, 200}, {100, 220, 400, 280}},
        {BCALIGN_CENTER, false, 300, {0, 0, 400, 200}, {50, 220, 350, 280}},
        {BCALIGN_CENTER, true, 300, {0, 80, 400, 280}, {50, 0, 350, 60}},
        // A longer line sets the length; the symbol is placed along it.
        {BCALIGN_CENTER, false, 600, {100, 0, 500, 200}, {0, 220, 600, 280}},
        {BCALIGN_START, false, 600, {0, 0, 400, 200}, {0, 220, 600, 280}},
        {BCALIGN_END, false, 600, {200, 0, 600, 200}, {0, 220, 600, 280}},
        // Spread: the line takes the symbol's length, whatever its own.
        {BCALIGN_SPREAD, true, 600, {0, 80, 400, 280}, {0, 0, 400, 60}},
    };
    for (const Row& row : rows) {
        const BarcodeRects rects = LayoutBarcode(Input(0, row.align, row.above, row.textLength));
        CRect symbol = row.symbol;
        CRect text = row.text;
        symbol.OffsetRect(kOrigin);
        text.OffsetRect(kOrigin);
        SCOPED_TRACE(testing::Message() << "align " << row.align << " text " << row.textLength);
        EXPECT_EQ(rects.symbol, symbol);
        EXPECT_EQ(rects.text, text);
    }
}

TEST(BarcodeLayout, AnchorsMoveTheContentInsideALargerRectangle)
{
    struct Row {
        int anchorH;
        int anchorV;
        CPoint symbolTopLeft;
    };
    // A symbol of 400 x 200 without a line in a rectangle 1000 x 500 at (0, 0).
    const Row rows[] = {{0, 0, {0, 0}}, {1, 0, {600, 0}}, {2, 0, {300, 0}}, {0, 1, {0, 150}}, {0, 2, {0, 300}}};
    for (const Row& row : rows) {
        BarcodeLayoutInput in = Input(0, BCALIGN_START, false, 0);
        in.text = {};
        in.bounds = CRect(0, 0, 1000, 500);
        in.anchorH = row.anchorH;
        in.anchorV = row.anchorV;
        const BarcodeRects rects = LayoutBarcode(in);
        EXPECT_EQ(rects.symbol.TopLeft(), row.symbolTopLeft) << row.anchorH << "/" << row.anchorV;
        EXPECT_EQ(rects.whole, rects.symbol);
    }
}

TEST(BarcodeLayout, MirrorModeTwoSwapsSymbolAndTextAcrossTheReadingDirection)
{
    for (const int rotation : {0, 1}) {
        BarcodeRects rects = LayoutBarcode(Input(rotation, BCALIGN_START, false, 300));
        const BarcodeRects before = rects;
        SwapAcrossReading(rects, rotation);
        const bool turned = rotation == 1;
        // The symbol touched the near edge; now it touches the far one, and the
        // line takes the near edge, the gap between them kept.
        EXPECT_EQ(turned ? rects.symbol.right : rects.symbol.bottom, turned ? before.whole.right : before.whole.bottom);
        EXPECT_EQ(turned ? rects.text.left : rects.text.top, turned ? before.whole.left : before.whole.top);
        EXPECT_EQ(rects.symbol.Size(), before.symbol.Size());
        EXPECT_EQ(turned ? rects.symbol.left - rects.text.right : rects.symbol.top - rects.text.bottom, kG);
        EXPECT_EQ(turned ? rects.symbol.top : rects.symbol.left, turned ? before.symbol.top : before.symbol.left);
    }
}

// ---- the object's rectangle ----

TEST(DrawBarcode, ALineWiderThanTheSymbolSetsTheLengthAndCentresTheSymbol)
{
    BarcodeDoc doc;
    CDrawBarcode& b = doc.Add(SYM_CODE128, "1111111111", CRect(1000, 1000, 1001, 1001));
    b.m_nModuleWidth = 333; // one dot
    b.m_strFaceName = "Arial";
    b.m_nFontSize = 2000;
    b.m_nTextGap = 50;
    b.RecalcRect();

    const CSize symbol = b.DotsToMm({b.GetDisplayBitmap().Width(), b.GetDisplayBitmap().Height()});
    const CSize text = b.MeasureText(b.GetDisplayReadableText(), b.GetObjectFont(), 0);
    ASSERT_GT(text.cx, symbol.cx);
    EXPECT_EQ(b.m_rect, CRect(1000, 1000, 1000 + text.cx, 1000 + b.m_nHeight + 50 + text.cy));
    EXPECT_EQ(b.m_nSymbolOffset, (text.cx - symbol.cx) / 2);

    b.m_nTextAlign = BCALIGN_END;
    b.RecalcRect();
    EXPECT_EQ(b.m_nSymbolOffset, text.cx - symbol.cx);
    b.m_nTextAlign = BCALIGN_SPREAD; // the line follows the symbol
    b.RecalcRect();
    EXPECT_EQ(b.m_nSymbolOffset, 0);
    EXPECT_EQ(b.m_rect.Width(), symbol.cx);
}

TEST(DrawBarcode, RightAnchorKeepsTheRightEdgeWhenTheBarcodeShortens)
{
    BarcodeDoc doc;
    CDrawBarcode& b = doc.Add(SYM_CODE39, "12", CRect(1000, 1000, 50000, 3000));
    b.SetProperty(OBJPROP_ANCHOR_H, "1");
    b.SetProperty(OBJPROP_ANCHOR_V, "2");
    b.RecalcRect();
    EXPECT_EQ(b.m_rect.right, 50000);
    EXPECT_EQ(b.m_rect.bottom, 3000);
    EXPECT_LT(b.m_rect.Width(), 49000);
    EXPECT_EQ(b.m_rect.Height(), b.m_nHeight);
}

// A gap or a position from a damaged file gives a rectangle that runs to the end of
// the int range instead of wrapping round to a negative extent.
TEST(DrawBarcode, ExtremeGapsAndPositionsKeepTheRectangleInOrder)
{
    struct Row {
        CRect rect;
        const char* anchorH;
        const char* anchorV;
    };
    const Row rows[] = {
        {CRect(1000, 1000, 1001, 1001), "0", "0"},
        {CRect(1000, 1000, 1001, 1001), "0", "1"},
        {CRect(INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX), "2", "1"},
        {CRect(INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10), "1", "2"},
    };
    for (const Row& row : rows) {
        BarcodeDoc doc;
        CDrawBarcode& b = doc.Add(SYM_CODE39, "12", row.rect);
        b.m_strFaceName = "Arial";
        b.m_nTextGap = INT_MAX;
        b.SetProperty(OBJPROP_ANCHOR_H, row.anchorH);
        b.SetProperty(OBJPROP_ANCHOR_V, row.anchorV);
        b.RecalcRect();
        SCOPED_TRACE(testing::Message() << row.rect.left << " anchors " << row.anchorH << row.anchorV);
        ASSERT_FALSE(b.GetDisplayBitmap().IsEmpty());
        EXPECT_GT(b.m_rect.right, b.m_rect.left);
        EXPECT_GT(b.m_rect.bottom, b.m_rect.top);
    }
}

TEST(DrawBarcode, TwoDimensionalSymbolsTakeTheirHeightFromTheSymbol)
{
    BarcodeDoc doc;
    CDrawBarcode& b = doc.Add(SYM_QRCODE, "HELLO", CRect(0, 0, 10, 10));
    b.m_nHeight = 12345;
    b.m_strFaceName = "Arial"; // no line of its own
    b.RecalcRect();
    const CSize symbol = b.DotsToMm({b.GetDisplayBitmap().Width(), b.GetDisplayBitmap().Height()});
    EXPECT_EQ(b.m_nHeight, symbol.cy);
    EXPECT_EQ(b.m_rect, CRect(0, 0, symbol.cx, symbol.cy));

    b.m_nRotation = 1; // turned: width and height change places
    b.m_nModuleWidth *= 2;
    b.RecalcRect();
    const CSize turned = b.DotsToMm({b.GetDisplayBitmap().Width(), b.GetDisplayBitmap().Height()});
    EXPECT_EQ(b.m_rect, CRect(0, 0, turned.cx, turned.cy));
    EXPECT_EQ(b.m_nHeight, turned.cx);
}

TEST(DrawBarcode, WithoutASymbolTheRectangleStays)
{
    BarcodeDoc doc;
    CDrawBarcode& b = doc.Add(SYM_ADDON2, "12", CRect(5, 6, 700, 800)); // no renderer of its own
    b.RecalcRect();
    EXPECT_TRUE(b.GetDisplayBitmap().IsEmpty());
    EXPECT_EQ(b.m_rect, CRect(5, 6, 700, 800));
}

TEST(DrawBarcode, DeviceLayoutInLabelDotsAndOnAnotherDevice)
{
    BarcodeDoc doc(300);
    CDrawBarcode& b = doc.Add(SYM_CODE39, "123", CRect(1000, 2000, 1001, 2001));
    b.m_strFaceName = "Arial";
    b.m_nTextGap = 100;
    b.RecalcRect();
    const CLabelNo label;
    const BarcodeRects dots = b.CalcLayout(nullptr, &label);
    const CSize symbol = b.EncodeGeometry(b.GetPrintText(&label), 0, -1, -1, -1);
    EXPECT_EQ(dots.symbol.Size(), symbol);
    EXPECT_EQ(dots.symbol.TopLeft(), (CPoint{MulDiv(1000, 3000, 25402), MulDiv(2000, 3000, 25402)}));
    EXPECT_EQ(dots.text.top, dots.symbol.bottom + MulDiv(100, 3000, 25402));

    // A device of twice the resolution gets everything at its own scale.
    CDC device = CDC::CreateMono(10, 10);
    device.SetResolution(600, 600);
    const BarcodeRects fine = b.CalcLayout(&device, &label);
    EXPECT_EQ(fine.symbol.Size(), (CSize{2 * symbol.cx, 2 * symbol.cy}));
    EXPECT_NEAR(fine.text.Width(), 2 * dots.text.Width(), 1);
}

} // namespace
} // namespace glyph
