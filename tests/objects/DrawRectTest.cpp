/*
 * Checks the rectangle object from end to end: its stored record and round trip, equality over
 * each field, hit testing of outlines, fills and ellipses, shift-dragging, and what it prints.
 * Printing depends on the document's driver, so the tests make a CGMDoc, give it capabilities with
 * test::GiveDriver and point m_pDocument at it. Capability 4 is used for colour and 5 for rounded
 * and elliptic shapes.
 */
#include "ObjectTestSupport.h"

#include "objects/DrawRect.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/support/BitmapText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::Bytes;
using test::FakeView;
using test::Loaded;
using test::Stored;

TEST(DrawRect, StoredForm)
{
    CDrawRect rect(CRect(10, 20, 3000, 4000));
    rect.m_nShape = RECTSHAPE_ROUNDED;
    rect.m_nLineWidth = 45;
    rect.m_nLineStyle = 2;
    rect.m_nShapeOption = 3;
    rect.m_crLineColor = RGB(0, 0, 255);
    rect.m_bFill = 1;
    rect.m_nReserved1 = 7;
    rect.m_nReserved2 = 8;
    rect.m_crFillColor = RGB(0, 255, 0);
    rect.m_sizeCorner = {300, 150};
    Bytes expected;
    expected.Base(0, OBJKIND_RECT, 0, CRect(10, 20, 3000, 4000), 0, 1, "");
    // Colours are stored as COLORREF values with red in the low byte, so RGB(0, 0, 255) is written
    // as 0xFF0000 and RGB(0, 255, 0) as 0x00FF00. The fields follow the base header in the order
    // the test sets them, ending with the corner's cx and then cy.
    expected.I32(1).I32(45).I32(2).I32(3).U32(0xFF0000).I32(1).I32(7).I32(8).U32(0x00FF00).I32(300).I32(150);
    EXPECT_EQ(expected.Get(), Stored(rect));
    // Starting the count at 1 proves that Loaded writes the number of unread bytes; 0 means the
    // record was read exactly.
    std::size_t left = 1;
    const auto loaded = Loaded<CDrawRect>(expected.Get(), &left);
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(loaded->IsEqual(rect));

    // The corner size is one block: half of it ends the load.
    std::vector<std::uint8_t> cut = expected.Get();
    // The last 4 bytes are cy, so cx is still whole; the cause must be endOfFile, not just any
    // archive error.
    cut.resize(cut.size() - 4);
    try {
        Loaded<CDrawRect>(cut);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(CArchiveException::endOfFile, e.GetCause());
    }
}

TEST(DrawRect, EqualityCoversEveryField)
{
    CDrawRect a(CRect(0, 0, 100, 100));
    // Each lambda moves one field away from its default. The unary plus turns each captureless
    // lambda into the same function-pointer type, so all of them fit one initializer list.
    const auto changes = {
        +[](CDrawRect& r) { r.m_nShape = 2; },         +[](CDrawRect& r) { r.m_nLineWidth = 1; },
        +[](CDrawRect& r) { r.m_nLineStyle = 1; },     +[](CDrawRect& r) { r.m_nShapeOption = 1; },
        +[](CDrawRect& r) { r.m_crLineColor = 1; },    +[](CDrawRect& r) { r.m_bFill = 1; },
        +[](CDrawRect& r) { r.m_nReserved1 = 1; },     +[](CDrawRect& r) { r.m_nReserved2 = 1; },
        +[](CDrawRect& r) { r.m_crFillColor = 1; },    +[](CDrawRect& r) { r.m_sizeCorner.cy = 1; },
    };
    int i = 0;
    for (auto change : changes) {
        // A fresh clone for each change keeps the changes from piling up, so a failure names a
        // single field through i.
        auto copy = a.Clone();
        EXPECT_TRUE(copy->IsEqual(a));
        change(static_cast<CDrawRect&>(*copy));
        EXPECT_FALSE(copy->IsEqual(a)) << "change " << i++;
    }
}

TEST(DrawRect, ClicksInsideAnEmptyFramePassThrough)
{
    CGMDoc doc;
    test::GiveDriver(doc, {4}); // colours: fills keep their shape for hits
    CDrawRect frame(CRect(0, 0, 1000, 1000));
    frame.m_pDocument = &doc;
    const CRect middle(500, 500, 501, 501);
    const CRect onOutline(10, 500, 11, 501);
    const CRect corner(20, 20, 21, 21); // inside the box, outside an ellipse
    // Unfilled, the frame is hit only near its outline: a point 10 units in from the left edge
    // hits and the centre misses. Once it is filled, the centre hits too.
    EXPECT_FALSE(frame.Intersects(middle));
    EXPECT_TRUE(frame.Intersects(onOutline));
    frame.m_bFill = 1;
    EXPECT_TRUE(frame.Intersects(middle));

    // As an ellipse, the point 20 units in from the corner lies outside the curve and misses,
    // while the centre still hits.
    frame.m_nShape = RECTSHAPE_ELLIPSE;
    EXPECT_FALSE(frame.Intersects(corner));
    EXPECT_TRUE(frame.Intersects(middle));
    // Without colour a filled shape prints as a plain rectangle, and is hit as one.
    frame.m_pDocument = nullptr;
    EXPECT_TRUE(frame.Intersects(corner));
}

TEST(DrawRect, ShiftMakesASquare)
{
    FakeView view;
    CDrawRect rect(CRect(0, 0, 1000, 2000));
    // Shift keeps the height of 2000 and sets the width to it. This can shrink the drag (3000 wide
    // becomes 2000) or grow it (the left handle at -500 gives 1500, made 2000 by moving the left
    // edge to -1000). The opposite edge stays put.
    rect.MoveHandleTo(5, {3000, 2000}, MK_SHIFT, &view);
    EXPECT_EQ(CRect(0, 0, 2000, 2000), rect.m_rect);
    CDrawRect left(CRect(0, 0, 1000, 2000));
    left.MoveHandleTo(1, {-500, 0}, MK_SHIFT, &view);
    EXPECT_EQ(CRect(-1000, 0, 1000, 2000), left.m_rect);
    CDrawRect plain(CRect(0, 0, 1000, 2000));
    plain.MoveHandleTo(5, {3000, 2000}, 0, &view);
    EXPECT_EQ(CRect(0, 0, 3000, 2000), plain.m_rect);
}

// At 600 dpi: 51 x 34 units are 12 x 8 dots, a width of 5 units is 1 dot and a
// corner of 25 units is 6 dots.
class DrawRectBitmaps : public ::testing::Test {
protected:
    DrawRectBitmaps()
    {
        rect.m_nLineWidth = 5;
        rect.m_sizeCorner = {25, 25};
    }
    // Renders the fixture rectangle as the given shape, and shapes decides whether the driver gets
    // capability 5. The document is local, so m_pDocument is cleared before returning.
    CMonoBitmap Render(int shape, bool shapes)
    {
        CGMDoc doc;
        if (shapes)
            test::GiveDriver(doc, {5});
        rect.m_pDocument = &doc;
        rect.m_nShape = shape;
        CMonoBitmap bitmap = rect.CreateMonoBitmap(nullptr);
        rect.m_pDocument = nullptr;
        return bitmap;
    }
    CDrawRect rect{CRect(0, 0, 51, 34)};
    // The 12 x 8 dot outline, one dot wide, that every shape falls back to without the capability.
    const CMonoBitmap box = test::BitmapFromText("111111111111\n"
                                                 "100000000001\n"
                                                 "100000000001\n"
                                                 "100000000001\n"
                                                 "100000000001\n"
                                                 "100000000001\n"
                                                 "100000000001\n"
                                                 "111111111111\n");
};

TEST_F(DrawRectBitmaps, Box)
{
    EXPECT_EQ(box, Render(RECTSHAPE_RECTANGLE, true));
}

TEST_F(DrawRectBitmaps, RoundedBoxAndEllipseNeedTheShapeCapability)
{
    // With the capability, the rounded box loses its corner dots and the ellipse touches each side
    // only near its middle.
    EXPECT_EQ(test::BitmapFromText("011111111110\n"
                                   "110000000011\n"
                                   "100000000001\n"
                                   "100000000001\n"
                                   "100000000001\n"
                                   "100000000001\n"
                                   "110000000011\n"
                                   "011111111110\n"),
              Render(RECTSHAPE_ROUNDED, true));
    EXPECT_EQ(test::BitmapFromText("000111111000\n"
                                   "011000000110\n"
                                   "110000000011\n"
                                   "100000000001\n"
                                   "100000000001\n"
                                   "110000000011\n"
                                   "011000000110\n"
                                   "000111111000\n"),
              Render(RECTSHAPE_ELLIPSE, true));
    EXPECT_EQ(box, Render(RECTSHAPE_ROUNDED, false)) << "square corners without the capability";
    EXPECT_EQ(box, Render(RECTSHAPE_ELLIPSE, false));
}

TEST(DrawRect, ColoursAndFillsPrintOnlyOnColourPrinters)
{
    CDrawRect rect(CRect(0, 0, 42, 42)); // 10 x 10 dots at 600 dpi
    rect.m_nLineWidth = 9;                 // 2 dots
    rect.m_crLineColor = RGB(0, 0, 255);
    rect.m_bFill = 1;
    rect.m_crFillColor = RGB(255, 0, 0);
    for (bool colours : {false, true}) {
        CGMDoc doc;
        if (colours)
            test::GiveDriver(doc, {4});
        rect.m_pDocument = &doc;
        // The shape is drawn at origin {5, 5}, so its 10 dots cover columns 5 to 14. (5, 10) lies
        // on the 2-dot left line, (10, 10) is inside and (16, 10) is just past it. Without
        // capability 4 the line prints black and the fill does not print.
        CDC dc = CDC::CreateColor(20, 20);
        dc.SetResolution(600, 600);
        rect.DrawForPrint(dc, nullptr, {5, 5}, false);
        EXPECT_EQ(colours ? RGB(0, 0, 255) : kBlack, dc.GetPixel(5, 10)) << colours;
        EXPECT_EQ(colours ? RGB(255, 0, 0) : kWhite, dc.GetPixel(10, 10)) << colours;
        EXPECT_EQ(kWhite, dc.GetPixel(16, 10)) << "the origin moves the shape";
    }
    rect.m_pDocument = nullptr;
}

TEST(DrawRect, ShapeText)
{
    CDrawRect shape;
    // After the leading 5, which is not checked here, come the rectangle, shape 1, line width 25,
    // line colour 255 (red, low byte), fill 1, fill colour 65280 (0x00FF00, green) and the corner
    // 300 x 400.
    shape.SetRectFromString("5,10,20,3000,4000,1,25,255,1,65280,300,400");
    EXPECT_EQ(CRect(10, 20, 3000, 4000), shape.m_rect);
    EXPECT_EQ(RECTSHAPE_ROUNDED, shape.m_nShape);
    EXPECT_EQ(25, shape.m_nLineWidth);
    EXPECT_EQ(RGB(255, 0, 0), shape.m_crLineColor);
    EXPECT_EQ(1, shape.m_bFill);
    EXPECT_EQ(RGB(0, 255, 0), shape.m_crFillColor);
    EXPECT_EQ((CSize{300, 400}), shape.m_sizeCorner);
}

} // namespace
} // namespace glyph
