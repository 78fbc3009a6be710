// The value records of the property pages: loading and storing the values a page
// edits, and the sheet's normal form of an object's rectangle.
#include "objects/ObjectAttribs.h"

#include "ObjectTestSupport.h"
#include "document/Document.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

TEST(ObjectAttribsTest, NormalisingASlantedLineKeepsTheWayItIsDrawn)
{
    struct Row {
        CRect stored;
        int direction;
    };
    const Row rows[] = {
        {{1000, 1000, 3000, 2000}, LINEDIR_FIRST_DIAGONAL}, // in order: unchanged
        {{3000, 1000, 1000, 2000}, LINEDIR_FIRST_DIAGONAL}, // x reversed: drawn rising
        {{1000, 2000, 3000, 1000}, LINEDIR_OTHER_DIAGONAL}, // y reversed
        {{3000, 2000, 1000, 1000}, LINEDIR_OTHER_DIAGONAL}, // both reversed: no switch
        {{3000, 1000, 1000, 1030}, LINEDIR_HORIZONTAL},     // straight lines keep their direction
    };
    for (const Row& row : rows) {
        CDrawLine line(row.stored);
        line.m_nDirection = row.direction;
        const bool rising = line.DrawsRising();
        NormalizeObjectRect(line);
        EXPECT_EQ(line.m_rect, CRect(1000, 1000, 3000, row.stored.Normalized().bottom)) << row.direction;
        if (line.IsSlanted())
            EXPECT_EQ(line.DrawsRising(), rising) << row.stored.left << "," << row.stored.top;
        else
            EXPECT_EQ(line.m_nDirection, row.direction);
    }
}

TEST(ObjectAttribsTest, ALineStoresItsLengthAlongItsDirection)
{
    struct Row {
        const char* why;
        int direction;
        CRect rect;
        int length;
        CRect expected;
    };
    const Row rows[] = {
        {"vertical", LINEDIR_VERTICAL, {100, 100, 130, 600}, 1000, {100, 100, 130, 1100}},
        {"horizontal", LINEDIR_HORIZONTAL, {100, 100, 600, 130}, 200, {100, 100, 300, 130}},
        {"falling, same length: corners kept exactly", LINEDIR_FIRST_DIAGONAL, {0, 0, 3001, 4001}, 5001,
         {0, 0, 3001, 4001}},
        {"falling, doubled: left and top stay", LINEDIR_FIRST_DIAGONAL, {0, 0, 3000, 4000}, 10000, {0, 0, 6000, 8000}},
        {"rising, doubled: right and top stay", LINEDIR_OTHER_DIAGONAL, {0, 0, 3000, 4000}, 10000,
         {-3000, 0, 3000, 8000}},
        {"no length: no direction to scale along", LINEDIR_FIRST_DIAGONAL, {500, 500, 500, 500}, 700,
         {500, 500, 500, 500}},
    };
    for (const Row& row : rows) {
        CDrawLine line(row.rect);
        line.m_nDirection = row.direction;
        SHAPEATTRIB attrib;
        attrib.LoadFromLine(line);
        attrib.length = row.length;
        attrib.StoreToLine(line);
        EXPECT_EQ(line.m_rect, row.expected) << row.why;
    }
}

TEST(ObjectAttribsTest, ShapeWidthsBelowOneBecomeOne)
{
    CDrawRect rect(CRect(100, 100, 500, 400));
    rect.m_bFill = 1;
    SHAPEATTRIB attrib;
    attrib.LoadFromRect(rect);
    EXPECT_EQ(attrib.width, 400);
    EXPECT_EQ(attrib.height, 300);
    attrib.width = 0;
    attrib.lineWidth = 0;
    attrib.StoreToRect(rect);
    EXPECT_EQ(rect.m_rect, CRect(100, 100, 101, 400));
    EXPECT_EQ(rect.m_nLineWidth, 1);
}

TEST(ObjectAttribsTest, EanAboveIsStoredAsDefaultWithTheDefaultFont)
{
    CDrawBarcode barcode(CRect(0, 0, 1000, 1000));
    barcode.m_nSymbology = SYM_EAN13;
    barcode.m_nTextPosition = BCTEXT_ABOVE;
    barcode.m_strFaceName = "Arial";
    BARCODEATTRIB attrib;
    attrib.LoadFrom(barcode);
    attrib.StoreTo(barcode);
    EXPECT_EQ(barcode.m_nTextPosition, BCTEXT_LIBRARY);
    EXPECT_EQ(barcode.m_strFaceName, ""); // EAN digits are the library's
}

TEST(ObjectAttribsTest, ATurnedTextTakesItsLineWidthFromItsHeightAndMovesItsTopEdge)
{
    CDrawText text(CRect(1000, 1000, 1500, 5000));
    text.m_nRotation = 1;
    text.m_nTextMode = TEXTMODE_MULTILINE;
    TEXTATTRIB attrib;
    attrib.LoadFrom(text);
    EXPECT_EQ(attrib.lineWidth, 4000);
    attrib.lineWidth = 3000;
    attrib.StoreTo(text);
    EXPECT_EQ(text.m_rect.top, 2000);
}

TEST(ObjectAttribsTest, LoadingAndStoringUnchangedRecordsLeavesTheStoredFormAlone)
{
    // Properties that read as 0 when absent are not written as "0".
    CDrawText text(CRect(1000, 1000, 3000, 1500));
    text.m_nTextMode = TEXTMODE_MULTILINE;
    text.RecalcRect(); // the rectangle a text takes from its content
    const auto before = test::Stored(text);
    TEXTATTRIB t;
    t.LoadFrom(text);
    t.StoreTo(text);
    GENERALATTRIB g;
    g.LoadFrom(text);
    g.StoreTo(text);
    FONTATTRIB f;
    f.LoadFromText(text);
    f.StoreToText(text);
    EXPECT_EQ(test::Stored(text), before);
}

TEST(ObjectAttribsTest, TheGeneralRecordCountsRotationFromTheLabelsDisplayRotation)
{
    CGMDoc doc;
    doc.GetLabelFormat().SetRotation(1);
    auto* rect = doc.AddObject(std::make_unique<CDrawRect>(CRect(1000, 1000, 3000, 2000)));
    rect->m_nRotation = 1;
    GENERALATTRIB g;
    g.LoadFrom(*rect);
    EXPECT_EQ(g.rotation, 0);
    g.rotation = 1;
    g.x = 500;
    g.y = 600;
    g.StoreTo(*rect);
    EXPECT_EQ(rect->m_nRotation, 2);
    // Moved to (500, 600) first, then turned a quarter about that rectangle's centre.
    EXPECT_EQ(rect->m_rect.Normalized(), CRect(1000, 100, 2000, 2100));
}

} // namespace
} // namespace glyph
