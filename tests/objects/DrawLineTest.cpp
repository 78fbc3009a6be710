#include "ObjectTestSupport.h"

#include "objects/DrawLine.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/support/BitmapText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace glyph {
namespace {

using test::Bytes;
using test::FakeView;
using test::Loaded;
using test::Stored;

std::unique_ptr<CDrawLine> MakeLine(CRect r, int direction, int width = 30)
{
    auto line = std::make_unique<CDrawLine>(r);
    line->m_nDirection = direction;
    line->m_nLineWidth = width;
    return line;
}

TEST(DrawLine, StoredForm)
{
    auto line = MakeLine(CRect(100, 900, 500, 200), LINEDIR_OTHER_DIAGONAL, 25);
    line->m_nId = 4;
    line->m_nLineStyle = 1;
    line->m_crColor = RGB(255, 0, 0);
    Bytes expected;
    expected.Base(4, OBJKIND_LINE, 0, CRect(100, 900, 500, 200), 0, 1, "").I32(3).I32(25).I32(1).U32(0x0000FF);
    EXPECT_EQ(expected.Get(), Stored(*line));
    std::size_t left = 1;
    const auto loaded = Loaded<CDrawLine>(expected.Get(), &left);
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(loaded->IsEqual(*line));
    EXPECT_EQ(CRect(100, 900, 500, 200), loaded->m_rect) << "a slanted line keeps its corner order";
}

TEST(DrawLine, LoadingFitsStraightLinesToTheirWidth)
{
    struct Case {
        int direction;
        int width;
        CRect loaded;
        int loadedWidth;
    } cases[] = {
        {LINEDIR_HORIZONTAL, 0, {100, 200, 900, 201}, 1}, // never thinner than 1
        {LINEDIR_HORIZONTAL, 40, {100, 200, 900, 240}, 40},
        {LINEDIR_VERTICAL, 40, {100, 200, 140, 700}, 40},
        {LINEDIR_FIRST_DIAGONAL, 40, {100, 200, 900, 700}, 40},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        bytes.Base(1, OBJKIND_LINE, 0, CRect(100, 200, 900, 700), 0, 1, "").I32(c.direction).I32(c.width).I32(0).U32(0);
        const auto line = Loaded<CDrawLine>(bytes.Get());
        EXPECT_EQ(c.loaded, line->m_rect) << c.direction << " " << c.width;
        EXPECT_EQ(c.loadedWidth, line->m_nLineWidth);
    }
    // A damaged file: the corner is kept within reach, and a huge width stops the edge
    // at the end of the int range instead of wrapping.
    Bytes far;
    far.Base(1, OBJKIND_LINE, 0, CRect(0, INT_MAX - 10, 900, 0), 0, 1, "").I32(LINEDIR_HORIZONTAL).I32(40).I32(0).U32(0);
    EXPECT_EQ(1000040, Loaded<CDrawLine>(far.Get())->m_rect.bottom);
    Bytes wide;
    wide.Base(1, OBJKIND_LINE, 0, CRect(0, 100, 900, 0), 0, 1, "").I32(LINEDIR_HORIZONTAL).I32(INT_MAX).I32(0).U32(0);
    EXPECT_EQ(INT_MAX, Loaded<CDrawLine>(wide.Get())->m_rect.bottom);
}

TEST(DrawLine, HandlesByDirection)
{
    const CRect r(100, 200, 500, 600);
    struct Case {
        int direction;
        CPoint first;
        CPoint second;
    } cases[] = {
        {LINEDIR_VERTICAL, {300, 200}, {300, 600}},
        {LINEDIR_HORIZONTAL, {100, 400}, {500, 400}},
        {LINEDIR_FIRST_DIAGONAL, {100, 200}, {500, 600}},
        {LINEDIR_OTHER_DIAGONAL, {500, 200}, {100, 600}},
    };
    for (const Case& c : cases) {
        const auto line = MakeLine(r, c.direction);
        EXPECT_EQ(2, line->GetHandleCount());
        EXPECT_EQ(c.first, line->GetHandle(1)) << c.direction;
        EXPECT_EQ(c.second, line->GetHandle(2)) << c.direction;
    }
    EXPECT_EQ(IDC_SIZEWE, MakeLine(r, LINEDIR_HORIZONTAL)->GetHandleCursor(1));
    EXPECT_EQ(IDC_SIZENESW, MakeLine(r, LINEDIR_OTHER_DIAGONAL)->GetHandleCursor(2));
}

TEST(DrawLine, StraightLinesTurnIntoEachOther)
{
    auto line = MakeLine(CRect(0, 0, 30, 1000), LINEDIR_VERTICAL);
    line->Rotate(1, 0, 0, nullptr);
    EXPECT_TRUE(line->IsHorizontal());
    line->Rotate(2, 0, 0, nullptr);
    EXPECT_TRUE(line->IsHorizontal());
}

// The two end points of the drawn line, in either order.
std::pair<CPoint, CPoint> Segment(const CDrawLine& line)
{
    CRect n = line.m_rect;
    n.NormalizeRect();
    std::pair<CPoint, CPoint> s = line.DrawsRising() ? std::pair{CPoint{n.left, n.bottom}, CPoint{n.right, n.top}}
                                                     : std::pair{CPoint{n.left, n.top}, CPoint{n.right, n.bottom}};
    if (std::tie(s.second.x, s.second.y) < std::tie(s.first.x, s.first.y))
        std::swap(s.first, s.second);
    return s;
}

// One quarter turn of a point about (cx, cy), then the label shift d.
CPoint TurnPoint(CPoint p, int cx, int cy, int d) { return {cx + (p.y - cy) - d, cy - (p.x - cx) - d}; }

TEST(DrawLine, QuarterTurnsKeepASlantedLineInEveryStoredForm)
{
    constexpr int W = 8000;
    constexpr int H = 5000;
    const CRect forms[] = {
        {1000, 1000, 3000, 2000}, // both axes in order
        {3000, 1000, 1000, 2000}, // x reversed: a drag to the lower left
        {1000, 2000, 3000, 1000}, // y reversed: a rising drag
        {3000, 2000, 1000, 1000}, // both reversed
    };
    for (bool withLabel : {false, true}) {
        for (const CRect& form : forms) {
            for (int direction : {LINEDIR_FIRST_DIAGONAL, LINEDIR_OTHER_DIAGONAL}) {
                auto line = MakeLine(form, direction);
                const auto start = Segment(*line);
                auto expected = start;
                bool rising = line->DrawsRising();
                // As the document turns the display: the label of the new orientation.
                for (int rotation = 1; rotation <= 4; ++rotation) {
                    const CRect label = rotation % 2 == 0 ? CRect(0, 0, W, H) : CRect(0, 0, H, W);
                    const CPoint c = label.CenterPoint();
                    const int d = withLabel ? (label.Width() - label.Height()) / 2 : 0;
                    line->Rotate(1, c.x, c.y, withLabel ? &label : nullptr);
                    expected = {TurnPoint(expected.first, c.x, c.y, d), TurnPoint(expected.second, c.x, c.y, d)};
                    if (std::tie(expected.second.x, expected.second.y) < std::tie(expected.first.x, expected.first.y))
                        std::swap(expected.first, expected.second);
                    rising = !rising;
                    SCOPED_TRACE(::testing::Message() << "label " << withLabel << ", form " << form.left << ","
                                                      << form.top << ", direction " << direction << ", turn " << rotation);
                    EXPECT_EQ(rising, line->DrawsRising()) << "a quarter turn changes the slope";
                    EXPECT_EQ(expected, Segment(*line));
                }
                EXPECT_EQ(start, Segment(*line)) << "four turns bring the line back";
            }
        }
    }
}

TEST(DrawLine, AFirstDiagonalStoredRightToLeftIsDrawnRising)
{
    const auto line = MakeLine(CRect(34, 0, 0, 25), LINEDIR_FIRST_DIAGONAL, 8);
    EXPECT_TRUE(line->IsRising());
    EXPECT_TRUE(line->DrawsRising());
    auto stored = MakeLine(CRect(0, 0, 34, 25), LINEDIR_OTHER_DIAGONAL, 8);
    EXPECT_EQ(stored->CreateMonoBitmap(nullptr), MakeLine(CRect(34, 0, 0, 25), LINEDIR_FIRST_DIAGONAL, 8)->CreateMonoBitmap(nullptr));
}

// At 600 dpi: 34 x 25 units are 8 x 6 dots, a width of 8 units is 2 dots; the
// band's offsets are 1 dot each way.
TEST(DrawLine, PrinterBitmaps)
{
    EXPECT_EQ(test::BitmapFromText("0010000000\n"
                                   "0111000000\n"
                                   "0111100000\n"
                                   "0011111000\n"
                                   "0001111100\n"
                                   "0000011110\n"
                                   "0000001111\n"
                                   "0000000110\n"),
              MakeLine(CRect(0, 0, 34, 25), LINEDIR_FIRST_DIAGONAL, 8)->CreateMonoBitmap(nullptr));
    EXPECT_EQ(test::BitmapFromText("0000000100\n"
                                   "0000001110\n"
                                   "0000011110\n"
                                   "0001111100\n"
                                   "0011111000\n"
                                   "0111100000\n"
                                   "1111000000\n"
                                   "0110000000\n"),
              MakeLine(CRect(0, 0, 34, 25), LINEDIR_OTHER_DIAGONAL, 8)->CreateMonoBitmap(nullptr));
    // Straight lines are solid bars of the device rectangle.
    const CMonoBitmap bar = MakeLine(CRect(0, 0, 34, 8), LINEDIR_HORIZONTAL, 8)->CreateMonoBitmap(nullptr);
    EXPECT_EQ(test::BitmapFromText("11111111\n11111111\n"), bar);
}

TEST(DrawLine, AZeroLengthSlantedLineDrawsNothing)
{
    auto point = MakeLine(CRect(500, 500, 500, 500), LINEDIR_FIRST_DIAGONAL, 40);
    EXPECT_TRUE(point->CreateMonoBitmap(nullptr).IsEmpty());
    EXPECT_FALSE(point->Intersects(CRect(490, 490, 510, 510)));
    EXPECT_EQ(CRect(500, 500, 500, 500), point->GetRect());
    CDC dc = CDC::CreateMono(20, 20);
    point->DrawForPrint(dc, nullptr, {}, false);
    EXPECT_TRUE(test::InkBounds(dc.GetMonoBitmap()).IsRectEmpty());
}

// Corners from a damaged file further apart than an int reaches.
TEST(DrawLine, ALineBeyondTheArithmeticHasNoBand)
{
    const auto line = MakeLine(CRect(-2000000000, -2000000000, 2000000000, 2000000000), LINEDIR_FIRST_DIAGONAL, 40);
    EXPECT_FALSE(line->Intersects(CRect(0, 0, 1, 1)));
    EXPECT_EQ(line->m_rect, line->GetRect());
}

TEST(DrawLine, HitsFollowTheBand)
{
    const auto falling = MakeLine(CRect(0, 0, 1000, 1000), LINEDIR_FIRST_DIAGONAL, 40);
    EXPECT_TRUE(falling->Intersects(CRect(500, 500, 501, 501)));
    EXPECT_TRUE(falling->Intersects(CRect(510, 500, 511, 501))); // within the half width
    EXPECT_FALSE(falling->Intersects(CRect(100, 900, 101, 901))); // the other diagonal
    EXPECT_FALSE(falling->Intersects(CRect(540, 500, 541, 501)));
    const auto rising = MakeLine(CRect(0, 1000, 1000, 0), LINEDIR_FIRST_DIAGONAL, 40);
    EXPECT_TRUE(rising->Intersects(CRect(100, 900, 101, 901)));
    // A slanted line's rectangle grows by the band: 40 / (2 sqrt 2) ~ 14 each way.
    EXPECT_EQ(CRect(-14, -14, 1014, 1014), falling->GetRect());
}

TEST(DrawLine, DrawingAStraightLineWithTheLineToolChoosesItsDirection)
{
    FakeView view;
    view.toolShape = SHAPE_LINE;
    auto line = MakeLine(CRect(1000, 1000, 1000, 1030), LINEDIR_HORIZONTAL);
    // A drag sends many moves: the first turns the line, the next ones extend it.
    for (int move = 0; move < 2; ++move)
        line->MoveHandleTo(2, {1050, 3000}, 0, &view); // mostly downwards
    EXPECT_TRUE(line->IsVertical());
    EXPECT_EQ(CRect(1000, 1000, 1030, 3000), line->m_rect);
    for (int move = 0; move < 2; ++move)
        line->MoveHandleTo(2, {4000, 1100}, 0, &view); // mostly to the right
    EXPECT_TRUE(line->IsHorizontal());
    EXPECT_EQ(CRect(1000, 1000, 4000, 1030), line->m_rect);

    view.toolShape = SHAPE_SELECT; // sizing later keeps the direction
    line->MoveHandleTo(2, {2000, 5000}, 0, &view);
    EXPECT_TRUE(line->IsHorizontal());
}

TEST(DrawLine, ShiftMakesASlantedLineFortyFiveDegrees)
{
    FakeView view;
    auto line = MakeLine(CRect(0, 0, 1000, 400), LINEDIR_FIRST_DIAGONAL);
    line->MoveHandleTo(2, {1000, 600}, MK_SHIFT, &view); // handle 5: the right edge follows
    EXPECT_EQ(CRect(0, 0, 600, 600), line->m_rect);
    auto other = MakeLine(CRect(0, 0, 1000, 400), LINEDIR_OTHER_DIAGONAL);
    other->MoveHandleTo(2, {0, 700}, MK_SHIFT, &view); // handle 7: the left edge follows
    EXPECT_EQ(CRect(300, 0, 1000, 700), other->m_rect);
}

TEST(DrawLine, TheEditorShowsColoursOnlyForStockShapesAndColourPrinters)
{
    auto line = MakeLine(CRect(100, 100, 500, 150), LINEDIR_HORIZONTAL, 50); // pixels 10..50 x 10..15
    line->m_crColor = RGB(255, 0, 0);
    FakeView view;
    auto draw = [&] {
        CDC dc = CDC::CreateColor(60, 30);
        line->Draw(dc, &view);
        return std::pair{dc.GetPixel(30, 12), dc.GetPixel(30, 16)};
    };
    EXPECT_EQ(std::pair(kBlack, kWhite), draw());
    line->m_dwFlags = OBJFLAG_STOCK;
    EXPECT_EQ(std::pair(RGB(255, 0, 0), kWhite), draw());
    line->m_dwFlags = 0;
    CGMDoc doc;
    test::GiveDriver(doc, {4});
    line->m_pDocument = &doc;
    EXPECT_EQ(std::pair(RGB(255, 0, 0), kWhite), draw());
    line->m_pDocument = nullptr;
}

TEST(DrawLine, CopiesAndShapeText)
{
    auto line = MakeLine(CRect(0, 0, 100, 100), LINEDIR_OTHER_DIAGONAL, 55);
    line->m_crColor = RGB(1, 2, 3);
    line->m_nLineStyle = 2;
    const auto clone = line->Clone();
    EXPECT_TRUE(clone->IsEqual(*line));
    auto* copy = dynamic_cast<CDrawLine*>(clone.get());
    ASSERT_NE(nullptr, copy);
    copy->m_nLineStyle = 0;
    EXPECT_FALSE(copy->IsEqual(*line));

    CDrawLine shape;
    shape.SetRectFromString("4,10,20,30,40,0,25,255");
    EXPECT_EQ(CRect(10, 20, 30, 40), shape.m_rect);
    EXPECT_TRUE(shape.IsVertical());
    EXPECT_EQ(25, shape.m_nLineWidth);
    EXPECT_EQ(RGB(255, 0, 0), shape.m_crColor);
}

} // namespace
} // namespace glyph
